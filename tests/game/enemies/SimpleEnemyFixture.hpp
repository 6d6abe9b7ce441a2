#pragma once
// A small story level for the scripted enemies: a level object (the enemies' parent)
// with its LevelController, a dormant story controller that only lends its fields
// (player body, flash overlay), a player with a body collider 10 units in front of
// the origin, and fixed 60 Hz frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/GameWorldTest.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/shell/Globals.hpp"

namespace simpleenemy {

constexpr float kFrame = 1.0f / 60.0f;
const eng::Vec3 kPlayerPos{0.0f, 1.0f, 10.0f};

class SimpleEnemyFixture : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        eng::AudioSystem::of(*world).clips().add("shot", 0.2f);

        world->beginLoad();
        auto& gcObj = world->createObject("GameController");
        gcObj.setActive(false);  // dormant: its fields only
        gc = &gcObj.addComponent<sf::GameController>();
        sf::GameController::instance = gc;  // the live mission, as its creation makes it
        flashOverlay = &world->createObject("FlashOverlay");
        flashOverlay->setActive(false);
        gc->falseEffectObj = flashOverlay;

        levelObj = &world->createObject("Level");
        level = &levelObj->addComponent<sf::LevelController>();
        level->gc = gc;
        level->totalEnemiesCount = 10;

        playerObj = &world->createObject("Player");
        playerObj->setTag("Player");
        playerObj->setLayer(11);
        playerObj->transform().setPosition(kPlayerPos);
        playerObj->addComponent<eng::BoxCollider>();
        vitals = &playerObj->addComponent<sf::FPSPlayer>();
        vitals->hitPoints = vitals->maximumHitPoints = 1000.0f;
        gc->fpsPlayer = playerObj;
        world->endLoad(false);
        world->step(kFrame);
    }
    void TearDown() override {
        GameWorldTest::TearDown();
        sf::GameController::instance.reset();
        sf::LevelController::instance.reset();
        eng::Log::clear();
    }


    // Player hit points lost so far.
    float damageTaken() const { return 1000.0f - vitals->hitPoints; }

    // An enemy object under the level at the origin facing the player, with an
    // animator that knows every parameter the enemies use, a muzzle (bullet point
    // with a hidden flash child) and a marker child tagged "sniperEnemy" so its kills
    // count. `fill` adds and sets components before anything wakes.
    template <class Fill>
    eng::GameObject& enemy(Fill fill, eng::GameObject* parent = nullptr) {
        world->beginLoad();
        auto& go = world->createObject("Enemy", parent ? parent : levelObj);
        go.setLayer(13);
        auto& marker = world->createObject("Marker", &go);
        marker.setTag("sniperEnemy");
        auto& a = go.addComponent<eng::Animator>();
        for (const char* b : {"aimPlayer", "crouch", "Run", "walkRightWhileAiming", "walkLeftWhileAiming"})
            a.parameters.push_back({b, eng::AnimParamType::Bool, 0});
        for (const char* t : {"Fire", "dieByBullet", "dieByGrenade1", "dieByGrenade2", "flashed"})
            a.parameters.push_back({t, eng::AnimParamType::Trigger, 0});
        eng::AnimLayerDef layer;
        layer.name = "Base";
        layer.defaultState = "IdleUnAware";
        layer.states.push_back(eng::AnimStateDef{"IdleUnAware", 1.0f, 1.0f, true, "", {}});
        a.layers.push_back(layer);
        anim = &a;
        muzzle = &world->createObject("BulletPoint", &go);
        muzzle->transform().setLocalPosition({0.0f, 1.0f, 0.5f});
        flash = &world->createObject("MuzzleFlash", muzzle);
        flash->setActive(false);
        auto& hitBox = world->createObject("HitBox", &go);
        hitBox.setLayer(2);  // out of the shot's way
        box = &hitBox.addComponent<eng::BoxCollider>();
        fill(go);
        world->endLoad(false);
        world->step(kFrame);
        return go;
    }

    bool trigger(const char* name) const { return anim->GetBool(name); }
    void clearTrigger(const char* name) const { anim->ResetTrigger(name); }
    void faceAway(eng::GameObject& go) { go.transform().setRotation(eng::Quat::euler(0.0f, 180.0f, 0.0f)); }

    sf::GameController* gc = nullptr;
    sf::LevelController* level = nullptr;
    eng::GameObject* levelObj = nullptr;
    eng::GameObject* flashOverlay = nullptr;
    eng::GameObject* playerObj = nullptr;
    sf::FPSPlayer* vitals = nullptr;
    eng::Animator* anim = nullptr;
    eng::GameObject* muzzle = nullptr;
    eng::GameObject* flash = nullptr;
    eng::BoxCollider* box = nullptr;
};

}  // namespace simpleenemy
