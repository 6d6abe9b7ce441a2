#pragma once
// A bare world for the traversal, tutorial, effect and radar components: saved settings
// in memory, an empty log and fixed 60 Hz frames.
#include <string>

#include "common/GameWorldTest.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collider.hpp"

namespace missiontest {

using testsupport::kFrame;

class MissionWorldTest : public testsupport::GameWorldTest {
protected:
    eng::GameObject& obj(const std::string& name, eng::GameObject* parent = nullptr) {
        return world->createObject(name, parent);
    }
    // A trigger-entering collider on an object with the given tag.
    eng::Collider& collider(const std::string& tag, const std::string& name = "Body") {
        auto& go = obj(name);
        go.setTag(tag);
        return go.addComponent<eng::BoxCollider>();
    }
};

}  // namespace missiontest
