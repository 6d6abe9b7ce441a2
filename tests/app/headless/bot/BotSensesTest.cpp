// What the bot sees of the world: opponents are found by their "EnemyHead" child.
#include <gtest/gtest.h>

#include "app/headless/bot/BotSenses.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"

namespace {

// A dead simple enemy stays standing with its hit boxes switched off: the bot must not
// keep firing at it, while a live one beside it still counts.
TEST(BotSensesTest, AnOpponentWhoseHeadTakesNoHitsIsNotSeen) {
    eng::World world;
    auto opponent = [&](const char* name, float x) -> eng::Collider& {
        eng::GameObject& body = world.createObject(name);
        body.transform().setPosition({x, 0.9f, 10});
        eng::GameObject& head = world.createObject("Head", &body);
        head.setTag("EnemyHead");
        head.transform().setPosition({x, 1.7f, 10});
        return head.addComponent<eng::SphereCollider>();
    };
    opponent("Alive", -2);
    eng::Collider& deadHead = opponent("Dead", 2);
    world.step(0.02f);

    sfbot::Senses senses(world);
    senses.refresh();
    ASSERT_EQ(senses.enemies().size(), 2u);

    deadHead.setEnabled(false);
    senses.refresh();
    ASSERT_EQ(senses.enemies().size(), 1u);
    EXPECT_EQ(senses.enemies()[0].object->name(), "Alive");
}

}  // namespace
