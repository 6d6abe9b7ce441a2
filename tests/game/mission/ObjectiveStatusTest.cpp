// The persistent objective flag holder.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/mission/ObjectiveStatus.hpp"

namespace {

// These tests show that an object holding the objective flags outlives a scene unload that
// destroys ordinary objects, with its flag values intact.
TEST(ObjectiveStatusTest, StartsWithFiveClearFlagsAndSurvivesSceneChanges) {
    auto world = std::make_unique<eng::World>();
    auto& holder = world->createObject("ObjectiveStatus");
    auto& status = holder.addComponent<sf::ObjectiveStatus>();
    auto& scenery = world->createObject("Scenery");
    EXPECT_EQ(status.status, std::vector<bool>(5, false));
    EXPECT_TRUE(holder.survivesSceneChange());

    status.status[3] = true;
    // A tracking reference, because the plain `scenery` reference cannot reveal that its object is
    // gone.
    eng::Ref<eng::GameObject> sceneryRef = &scenery;
    world->unloadSceneObjects();
    EXPECT_FALSE(sceneryRef);
    ASSERT_NE(world->find("/ObjectiveStatus"), nullptr);
    EXPECT_TRUE(status.status[3]);
}

TEST(ObjectiveStatusTest, HolderUnderAParentKeepsTheWholeBranch) {
    auto world = std::make_unique<eng::World>();
    auto& root = world->createObject("Managers");
    // Only the child carries the component, yet its parent must survive too or the path would
    // break.
    world->createObject("Holder", &root).addComponent<sf::ObjectiveStatus>();
    world->unloadSceneObjects();
    EXPECT_NE(world->find("/Managers/Holder"), nullptr);
}

}  // namespace
