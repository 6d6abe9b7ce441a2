#pragma once
// A bare world for the traversal, tutorial, effect and radar components: saved settings
// in memory, an empty log and fixed 60 Hz frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/shell/Globals.hpp"

namespace missiontest {

constexpr float kFrame = 1.0f / 60.0f;

class MissionWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::instance().openInMemory();
        eng::Log::clear();
        eng::Application::resetQuitting();
        sf::Globals::reset();
        world = std::make_unique<eng::World>();
    }
    void TearDown() override { world.reset(); }

    eng::Prefs& prefs() { return eng::Prefs::instance(); }

    void run(double seconds) {
        int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
        for (int i = 0; i < frames; ++i) world->step(kFrame);
    }

    eng::GameObject& obj(const std::string& name, eng::GameObject* parent = nullptr) {
        return world->createObject(name, parent);
    }
    // A trigger-entering collider on an object with the given tag.
    eng::Collider& collider(const std::string& tag, const std::string& name = "Body") {
        auto& go = obj(name);
        go.setTag(tag);
        return go.addComponent<eng::BoxCollider>();
    }

    std::unique_ptr<eng::World> world;
};

}  // namespace missiontest
