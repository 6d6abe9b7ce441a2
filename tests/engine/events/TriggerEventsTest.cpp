// A trigger volume that calls scene operations when something walks in: who counts as
// entering, and that `once` calls on the first entry only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Value.hpp"
#include "engine/core/World.hpp"
#include "engine/events/TriggerEvents.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

using namespace eng;

namespace {

constexpr float kFrame = 0.02f;

// The order of the members matters: volume is created in world and events is added to volume, so
// each needs the one before it. The listeners capture this, so a Range must stay where it was
// built.
struct Range {
    World world;
    GameObject& volume = world.createObject("Range");
    TriggerEvents& events = volume.addComponent<TriggerEvents>();
    std::vector<std::string> entered, left;

    Range() {
        auto& box = volume.addComponent<BoxCollider>();
        box.isTrigger = true;
        // Centred on the volume's origin, the box reaches from -2 to 2 on x, so x = 0 is inside,
        // while -6 and 6 are well clear.
        box.size = {4, 4, 4};
        events.tag = "Player";
        auto name = [](const Value& v) {
            GameObject* go = valueToObject(v);
            return go ? go->name() : std::string("<none>");
        };
        events.onEnter.addListener([this, name](const Value& v) { entered.push_back(name(v)); });
        events.onExit.addListener([this, name](const Value& v) { left.push_back(name(v)); });
    }
    // The object is placed at x = -6 before it gets its collider, so it starts outside the volume.
    // Being kinematic, it moves only when at() moves it.
    GameObject& mover(const char* name, const char* tag, bool trigger = false) {
        GameObject& go = world.createObject(name);
        go.setTag(tag);
        go.transform().setPosition({-6, 0, 0});
        go.addComponent<BoxCollider>().isTrigger = trigger;
        go.addComponent<Rigidbody>().isKinematic = true;
        return go;
    }
    // Jumps straight to x, then steps the world twice so that the change of overlap is handled
    // before the caller reads the lists.
    void at(GameObject& go, float x) {
        go.transform().setPosition({x, 0, 0});
        world.step(kFrame);
        world.step(kFrame);
    }
};

TEST(TriggerEvents, ThePlayerWalkingInIsPassedToTheCalls) {
    Range r;
    GameObject& player = r.mover("Player", "Player");
    GameObject& crate = r.mover("Crate", "Untagged");
    // Sensor has the right tag but is a trigger, and Crate is solid but has the wrong tag, so each
    // tests one condition alone.
    GameObject& sensor = r.mover("Sensor", "Player", true);
    r.at(player, 0);
    EXPECT_EQ(r.entered, std::vector<std::string>{"Player"});
    r.at(player, 6);
    EXPECT_EQ(r.left, std::vector<std::string>{"Player"});
    r.at(player, 0);
    EXPECT_EQ(r.entered.size(), 2u) << "without once every entry calls";
    r.at(crate, 0);
    r.at(sensor, 0.5f);
    EXPECT_EQ(r.entered.size(), 2u) << "an untagged body or a trigger counted";
}

TEST(TriggerEvents, OnceCallsOnTheFirstEntryOnly) {
    Range r;
    r.events.once = true;
    GameObject& player = r.mover("Player", "Player");
    // The path enters three times and leaves twice, yet entered must hold a single name.
    for (float x : {0.0f, 6.0f, 0.0f, 6.0f, 0.0f}) r.at(player, x);
    EXPECT_EQ(r.entered, std::vector<std::string>{"Player"});
    EXPECT_TRUE(r.events.fired);
}

}  // namespace
