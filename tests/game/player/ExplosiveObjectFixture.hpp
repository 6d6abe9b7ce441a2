/*
 * Sets up a world for blast tests and gives them makers for the things a blast can meet. Set-up
 * clears the shared controller and pool references, registers two sounds and prepares a sleeping
 * explosion effect; the makers then place objects and return the component a test will hit or
 * measure. A test places its objects, steps one frame, damages an explosive and runs the clock.
 * The outcome is read from hit points, from the effect object becoming active and from the count
 * of started sounds.
 */
#pragma once
// Small worlds for blasts: explosives, mines and grenades among characters, the
// player, props, walls and loose physics bodies. Everything stands on the x-z plane
// at height 1 (no ground), so only what a test places can shield or be hit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/enemies/AI.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/AppleFall.hpp"
#include "game/player/BreakableObject.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/ExplosiveObject.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/KelObjectPool.hpp"
#include "game/player/LocationDamage.hpp"
#include "game/player/MineExplosion.hpp"
#include "game/player/WeaponEffects.hpp"
#include "game/shell/Globals.hpp"

namespace blasttest {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kHeight = 1.0f;
constexpr float kToughHitPoints = 1000.0f;  // enough that no blast kills

class BlastFixture : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        // These references are static and outlive a world, so one left by an earlier test would
        // otherwise be seen by this one.
        sf::GameController::instance.reset();
        sf::UIController::instanse.reset();
        sf::KelObjectPool::instance.reset();
        // The length matters: the test of a spent barrel's removal waits for this one-second sound
        // to end.
        eng::AudioSystem::of(*world).clips().add("boom", 1.0f);
        eng::AudioSystem::of(*world).clips().add("beep", 0.1f);
        auto& fxObj = world->createObject("Effects");
        effects = &fxObj.addComponent<sf::WeaponEffects>();
        auto& blastFx = world->createObject("ExplosionFx");
        blastFx.addComponent<eng::ParticleSystem>();
        // Put to sleep before it is handed over, so that finding it active later means a blast has
        // shown it.
        blastFx.setActive(false);
        effects->explosion = &blastFx;
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        sf::KelObjectPool::instance.reset();
    }

    static eng::Vec3 at(float x, float z) { return {x, kHeight, z}; }

    // A barrel: a sphere on the world layer with the explosive and its sound.
    sf::ExplosiveObject& barrel(eng::Vec3 pos, const std::string& name = "Barrel") {
        auto& go = world->createObject(name);
        go.transform().setPosition(pos);
        go.addComponent<eng::SphereCollider>().radius = 0.4f;
        go.addComponent<eng::Renderer>();
        auto& src = go.addComponent<eng::AudioSource>();
        // Keeps the barrel silent until it detonates; the count of started sounds then equals the
        // number of blasts.
        src.playOnAwake = false;
        src.clip = "boom";
        return go.addComponent<sf::ExplosiveObject>();
    }

    // A character on layer 13 whose root collider carries its damage receiver.
    sf::CharacterDamage& character(eng::Vec3 pos, const std::string& name = "Soldier") {
        auto& go = world->createObject(name);
        go.setLayer(13);
        go.transform().setPosition(pos);
        auto& cap = go.addComponent<eng::CapsuleCollider>();
        cap.radius = 0.3f;
        cap.height = 1.8f;
        auto& cd = go.addComponent<sf::CharacterDamage>();
        // Both values are set so that the current health and the remembered full health agree.
        cd.hitPoints = cd.initialHitPoints = kToughHitPoints;
        return cd;
    }

    // The player: tagged, on layer 11, a capsule and the vitals on one object.
    sf::FPSPlayer& player(eng::Vec3 pos) {
        auto& go = world->createObject("Player");
        go.setTag("Player");
        go.setLayer(11);
        go.transform().setPosition(pos);
        auto& cap = go.addComponent<eng::CapsuleCollider>();
        cap.radius = 0.4f;
        cap.height = 1.8f;
        auto& p = go.addComponent<sf::FPSPlayer>();
        p.hitPoints = kToughHitPoints;
        return p;
    }

    eng::GameObject& wall(eng::Vec3 pos, eng::Vec3 size) {
        auto& go = world->createObject("Wall");
        go.transform().setPosition(pos);
        go.addComponent<eng::BoxCollider>().size = size;
        return go;
    }

    eng::Rigidbody& crate(eng::Vec3 pos, float mass) {
        auto& go = world->createObject("Crate");
        go.transform().setPosition(pos);
        go.addComponent<eng::BoxCollider>().size = {0.5f, 0.5f, 0.5f};
        auto& rb = go.addComponent<eng::Rigidbody>();
        rb.mass = mass;
        // There is no ground to hold the crate up, so gravity would add a fall to the velocity
        // that the push gives it.
        rb.useGravity = false;
        return rb;
    }

    // Counts starts, not sounds still playing, so a clip that has ended is still included.
    int played(const std::string& clip) { return eng::AudioSystem::of(*world).recorder()->countStarted(clip); }
    eng::GameObject* blastEffect() const { return effects->explosion.get(); }

    sf::WeaponEffects* effects = nullptr;
};

}  // namespace blasttest
