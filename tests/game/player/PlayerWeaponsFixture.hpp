#pragma once
// A small player rig for the inventory and pickup tests: the player root with its
// vitals and input record, a camera, the weapon holder with its inventory and one
// weapon object per slot, plus helpers for pickups, clips and frames.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/mission/InputControl.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "game/shell/Globals.hpp"

namespace invtest {

constexpr float kFrame = 1.0f / 60.0f;

// Saved key of the weapon in slot i.
inline std::string keyOf(int i) { return "wpn" + std::to_string(i); }

class PlayerWeaponsFixture : public ::testing::Test {
public:
    void SetUp() override {
        eng::Prefs::instance().openInMemory();
        eng::Log::clear();
        sf::Globals::reset();
        world = std::make_unique<eng::World>();
        for (const char* clip : {"switch", "pickup", "full"}) eng::AudioSystem::of(*world).clips().add(clip, 0.3f);
    }
    void TearDown() override { world.reset(); }

    static void own(int slot) { sf::GameConfiguration::SetStringGameKeyValue(keyOf(slot), "equipped"); }

    // The player with `slots` weapons. Ownership comes from the saved keys, so call
    // own() first; the inventory sets itself up in begin().
    void buildPlayer(int slots) {
        player = &world->createObject("Player");
        player->setTag("Player");
        vitals = &player->addComponent<sf::FPSPlayer>();
        input = &player->addComponent<sf::InputControl>();
        camera = &world->createObject("Camera", player);
        camera->transform().setLocalPosition({0, 1.6f, 0});
        // Built switched off, so the inventory wakes (and sets itself up) once the
        // test has filled in its fields: see begin().
        holder = &world->createObject("Weapons", camera);
        holder->setActive(false);
        inv = &holder->addComponent<sf::PlayerWeapons>();
        inv->changesnd = "switch";
        inv->input = input;
        inv->player = vitals;
        inv->cameraObj = camera;
        weapons.clear();
        for (int i = 0; i < slots; ++i) {
            eng::GameObject& go = world->createObject("Weapon" + std::to_string(i), holder);
            auto& w = go.addComponent<sf::WeaponBehavior>();
            w.weaponKey = keyOf(i);
            w.bulletsLeft = w.bulletsPerClip;  // no automatic reload in the middle of a test
            inv->weaponOrder.push_back(&go);
            weapons.push_back(&w);
        }
    }

    // One throwable added to the set (slot index returned); owned and with `ammo`.
    int addGrenade(int ammo, bool owned = true) {
        int slot = static_cast<int>(inv->weaponOrder.size());
        eng::GameObject& go = world->createObject("Grenade" + std::to_string(slot), holder);
        auto& w = go.addComponent<sf::WeaponBehavior>();
        w.weaponKey = keyOf(slot);
        w.doReload = false;
        w.cycleSelect = false;
        w.fireOnRelease = true;
        w.ammo = ammo;
        if (owned) own(slot);
        inv->weaponOrder.push_back(&go);
        inv->grenadeOrder.push_back(&go);
        weapons.push_back(&w);
        return slot;
    }

    // A weapon animator with the states the inventory plays, on the weapon's object.
    eng::Animator& giveAnimator(int slot) {
        auto& a = inv->weaponOrder[static_cast<std::size_t>(slot)]->addComponent<eng::Animator>();
        eng::AnimLayerDef layer;
        layer.name = "Base";
        for (const char* s : {"Idle", "Ready", "Switch", "SwitchReverse", "IdleForward", "SprintBack", "Neutral"}) {
            eng::AnimStateDef st;
            st.name = s;
            st.length = 10;
            layer.states.push_back(st);
        }
        a.layers = {layer};
        a.rebuild();
        weapons[static_cast<std::size_t>(slot)]->weaponAnimator = &a;
        return a;
    }

    // A pickup object tagged "Usable" at `pos` with a child collider object (what the
    // use ray hits) and the component T.
    template <class T>
    T& makePickup(const std::string& name, eng::Vec3 pos = {0, 0, 3}) {
        eng::GameObject& go = world->createObject(name);
        go.setTag("Usable");
        go.transform().setPosition(pos);
        world->createObject("Collider", &go);
        return go.addComponent<T>();
    }
    // The use targeting's delivery: "PickUpItem" up the hierarchy of the hit object.
    void tap(eng::Component& pickupComp) {
        eng::GameObject* hit = pickupComp.gameObject().findChild("Collider");
        hit->sendMessageUpwards("PickUpItem", eng::Value(player));
    }
    // A new process start on the same saved settings.
    void restartWorld() {
        world.reset();
        sf::Globals::reset();
        world = std::make_unique<eng::World>();
        for (const char* clip : {"switch", "pickup", "full"}) eng::AudioSystem::of(*world).clips().add(clip, 0.3f);
    }

    // Switches the weapon holder on (the inventory's creation) and runs one frame.
    void begin() {
        holder->setActive(true);
        world->step(kFrame);
    }

    void run(double seconds) { testsupport::runFor(*world, seconds); }
    // Past the first two seconds, when switches animate and the per-frame rules run.
    void settle() { run(2.1); }
    double now() const { return world->time().time(); }

    bool active(int slot) const { return inv->weaponOrder[static_cast<std::size_t>(slot)]->activeSelf(); }
    int activeCount() const {
        int n = 0;
        for (auto& go : inv->weaponOrder) n += go && go->activeSelf();
        return n;
    }
    int started(const std::string& clip) { return eng::AudioSystem::of(*world).recorder()->countStarted(clip); }
    const eng::AudioVoice* lastVoice(const std::string& clip) {
        auto& all = eng::AudioSystem::of(*world).recorder()->started;
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->clip == clip) return &*it;
        return nullptr;
    }
    // Runs one frame so pending destroys finish; true when the object is gone.
    bool gone(const eng::Ref<eng::GameObject>& go) {
        world->step(kFrame);
        return !go;
    }

    std::unique_ptr<eng::World> world;
    eng::GameObject* player = nullptr;
    eng::GameObject* camera = nullptr;
    eng::GameObject* holder = nullptr;
    sf::FPSPlayer* vitals = nullptr;
    sf::InputControl* input = nullptr;
    sf::PlayerWeapons* inv = nullptr;
    std::vector<sf::WeaponBehavior*> weapons;
};

}  // namespace invtest
