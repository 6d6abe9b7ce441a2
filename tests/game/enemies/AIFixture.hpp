#pragma once
// Small soldier worlds: a baked 80 x 80 floor around the origin, the "NPC Manager" with
// its registry, a player body with its lean collider, and soldiers made in code.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavigationSystem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/enemies/AI.hpp"
#include "game/enemies/NPCAttack.hpp"
#include "game/enemies/NPCRegistry.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/shell/Globals.hpp"

namespace aitest {

constexpr float kFrame = 1.0f / 60.0f;

class AIFixture : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        auto& mgr = world->createObject("NPC Manager");
        registry = &mgr.addComponent<sf::NPCRegistry>();
    }

    void bakeFloor() {
        std::vector<eng::Vec3> verts;
        std::vector<int> tris;
        eng::appendBox(verts, tris, {0, -0.1f, 0}, {80, 0.2f, 80});
        auto r = world->system<eng::NavigationSystem>().build(verts, tris, eng::NavSettings{});
        ASSERT_TRUE(r.ok()) << r.error;
    }

    // The player's body (layer 11, capsule 2 high) with its feet at `feet`, a lean
    // object (layer 20) above it, and a walker that only holds the flags soldiers read.
    eng::GameObject& makePlayer(eng::Vec3 feet) {
        auto& go = world->createObject("Player");
        go.setLayer(11);
        go.setTag("Player");
        go.transform().setPosition(feet + eng::Vec3{0, 1, 0});
        auto& capsule = go.addComponent<eng::CapsuleCollider>();
        capsule.radius = 0.5f;
        capsule.height = 2.0f;
        walker = &go.addComponent<sf::FPSRigidBodyWalker>();
        walker->setEnabled(false);
        auto& lean = world->createObject("Lean", &go);
        lean.setLayer(20);
        lean.transform().setLocalPosition({0.75f, 0.6f, 0});
        auto& leanCol = lean.addComponent<eng::SphereCollider>();
        leanCol.radius = 0.3f;
        walker->leanCol = &leanCol;
        player = &go;
        return go;
    }

    void movePlayer(eng::Vec3 feet) { player->transform().setPosition(feet + eng::Vec3{0, 1, 0}); }

    // A soldier facing +z: agent (pivot 1 above its feet), capsule on layer 13, weapon,
    // damage receiver and brain standing watch. `tune` runs before it wakes; without
    // `activate` it stays asleep (a template).
    sf::AI& makeSoldier(eng::Vec3 feet = {}, int faction = 2, const std::function<void(sf::AI&)>& tune = {},
                        bool activate = true) {
        auto& go = world->createObject("Soldier");
        go.setActive(false);
        go.setLayer(13);
        go.transform().setPosition(feet + eng::Vec3{0, 1, 0});
        auto& agent = go.addComponent<eng::NavMeshAgent>();
        agent.baseOffset = 1.0f;
        agent.updateRotation = true;
        agent.avoidanceQuality = 0;
        auto& capsule = go.addComponent<eng::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 2.0f;
        auto& cd = go.addComponent<sf::CharacterDamage>();
        auto& weapon = go.addComponent<sf::NPCAttack>();
        auto& ai = go.addComponent<sf::AI>();
        cd.AIComponent = &ai;
        weapon.AIComponent = &ai;
        ai.factionNum = faction;
        ai.standWatch = true;
        if (tune) tune(ai);
        go.setActive(activate);
        return ai;
    }

    // A layer-0 box (scenery that blocks sight and shots).
    eng::GameObject& wall(eng::Vec3 centre, eng::Vec3 size) {
        auto& go = world->createObject("Wall");
        go.transform().setPosition(centre);
        go.addComponent<eng::BoxCollider>().size = size;
        return go;
    }

    void run(float seconds, float step = kFrame) {
        int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i) world->step(step);
    }
    // Steps until `done` holds or `seconds` pass; true when it held.
    bool runUntil(const std::function<bool()>& done, float seconds, float step = kFrame) {
        int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            world->step(step);
        }
        return done();
    }
    float now() const { return static_cast<float>(world->time().time()); }

    sf::NPCRegistry* registry = nullptr;
    eng::GameObject* player = nullptr;
    sf::FPSRigidBodyWalker* walker = nullptr;
};

}  // namespace aitest
