#pragma once
// A small mission for the device tests: the HUD with its bank of nine sounds and the
// buttons and panels the devices switch, the story controller, a level with
// objectives, and the player's collider.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/GameWorldTest.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/UIController.hpp"
#include "game/shell/Globals.hpp"

namespace devtest {

using testsupport::kFrame;

class DeviceTest : public testsupport::GameWorldTest {
protected:
    void SetUp() override {
        GameWorldTest::SetUp();
        buildMission();
    }

    // Steps until `done` holds or `limit` seconds of frames pass; the game time it took.
    template <class Pred>
    double runUntil(Pred done, double limit = 30.0) {
        const double start = world->time().time();
        GameWorldTest::runUntil(done, limit);
        return world->time().time() - start;
    }

    eng::GameObject& obj(const std::string& name, eng::GameObject* parent = nullptr) {
        return world->createObject(name, parent);
    }
    eng::GameObject& hidden(const std::string& name, eng::GameObject* parent = nullptr) {
        auto& go = obj(name, parent);
        go.setActive(false);
        return go;
    }

    void buildMission() {
        // The HUD: sounds 0..8 (2 gate opening, 3 gate closing, 5 simple door, 6 hacking,
        // 7 typing, 8 alarm), off until a device switches them on.
        hudObj = &hidden("HUD");
        for (int i = 0; i < 9; ++i) {
            auto& a = hudObj->addComponent<eng::AudioSource>();
            a.playOnAwake = false;
            if (i >= 2) a.setEnabled(false);
        }
        auto& ui = hudObj->addComponent<sf::UIController>();
        for (auto* f : {&ui.btn_UnLockSecurity, &ui.btn_openDoorBtn, &ui.btn_typing, &ui.btn_alarmOff,
                        &ui.saveGamePopup, &ui.genericPopup, &ui.hintMenuParent, &ui.timerObj,
                        &ui.hostageLevelCompleteParent})
            *f = &hidden("Widget", hudObj);
        ui.hudParent = &obj("HudParent", hudObj);
        ui.bombBtn = &hidden("BombButton", hudObj).addComponent<eng::Button>();
        auto& bar = hidden("UnlockBar", hudObj);
        ui.unlockSecurityBar = &bar.addComponent<eng::Slider>();
        ui.increasingOffset = 1.0f;
        hud = &ui;

        // The level, inactive: only its objectives are used.
        auto& levelHolder = hidden("LevelHolder");
        level = &obj("Level", &levelHolder).addComponent<sf::LevelController>();
        for (int i = 1; i <= 4; ++i) level->objectives.push_back({"Objective " + std::to_string(i), i, false});

        // The story controller with no level objects to pick from: it keeps the level
        // handed to it. Its creation freezes the mission for the briefing; the devices
        // are tested running.
        auto& storyObj = hidden("GameController");
        story = &storyObj.addComponent<sf::GameController>();
        sf::GameController::instance = story;
        story->ui = hud;
        story->level = level;
        ui.gc = story;
        for (int i = 0; i < 3; ++i) story->stage.push_back(&hidden("Stage" + std::to_string(i)));
        storyObj.setActive(true);
        world->time().timeScale = 1.0f;

        playerObj = &obj("Player");
        playerObj->setTag("Player");
        player = &playerObj->addComponent<eng::BoxCollider>();
        auto& enemy = obj("Enemy");
        enemy.setTag("Enemy");
        stranger = &enemy.addComponent<eng::BoxCollider>();

        hudObj->setActive(true);
        eng::Log::clear();
    }

    // The level's completed objectives (1-based), in objective order.
    std::vector<int> completedObjectives() const {
        std::vector<int> done;
        for (const auto& o : level->objectives)
            if (o.objectiveStatus) done.push_back(o.objectiveIndex);
        return done;
    }

    // Loads one object carrying `type` with `fields` from a scene document; the errors
    // (all of them, one per line) go to `errors`. Null when the scene is refused.
    eng::Component* loadOne(const std::string& type, const nlohmann::json& fields, std::string& errors) {
        nlohmann::json doc = {{"name", "Gameplay"},
                              {"objects", {{{"name", "Device"}, {"components", {{{"type", type}, {"fields", fields}}}}}}}};
        eng::ContentStore store;
        std::vector<eng::ContentError> errs;
        bool ok = eng::SceneInstantiator(*world, store).instantiateScene(doc, "scenes/devices.json", nullptr, errs);
        for (auto& e : errs) errors += e.text() + "\n";
        if (!ok) return nullptr;
        world->endLoad();
        auto* go = world->find("/Device");
        const auto* info = eng::TypeRegistry::find(type);
        return go && info ? go->getComponent(*info) : nullptr;
    }

    bool hudSound(int index) const {
        auto sources = hudObj->getComponents<eng::AudioSource>();
        return static_cast<std::size_t>(index) < sources.size() && sources[static_cast<std::size_t>(index)]->enabled();
    }
    static bool shown(const eng::Ref<eng::GameObject>& go) { return go && go->activeSelf(); }
    static bool logged(const std::string& line) {
        for (auto& l : eng::Log::lines())
            if (l == line) return true;
        return false;
    }
    static int loggedCount(const std::string& line) {
        int n = 0;
        for (auto& l : eng::Log::lines()) n += l == line;
        return n;
    }

    eng::GameObject* hudObj = nullptr;
    sf::UIController* hud = nullptr;
    sf::GameController* story = nullptr;
    sf::LevelController* level = nullptr;
    eng::GameObject* playerObj = nullptr;
    eng::BoxCollider* player = nullptr;
    eng::BoxCollider* stranger = nullptr;
};

}  // namespace devtest
