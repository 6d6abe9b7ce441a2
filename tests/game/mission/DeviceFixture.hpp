#pragma once
// A small mission for the device tests: the HUD with its bank of nine sounds and the
// buttons the devices switch, a stand-in story controller that records what devices
// report, a level with objectives, and the player's collider.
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
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/UIController.hpp"
#include "game/shell/Globals.hpp"

namespace devtest {

constexpr float kFrame = 1.0f / 60.0f;

// Stand-in story controller: records the calls devices make by name, with the game
// time they came at. Like the real one, a completed objective is marked on the level.
class DeviceTestStory : public sf::GameController {
    ENG_COMPONENT(DeviceTestStory, sf::GameController)
public:
    std::vector<int> completed;
    std::vector<std::pair<std::string, double>> calls;

    void Awake() override {}
    void OnEnable() override {}
    void Start() override {}
    void Update() override {}

    void note(const std::string& what) { calls.emplace_back(what, world().time().time()); }
    void recordComplete(int index) {
        completed.push_back(index);
        note("CompleteObjective");
        if (auto* l = level.get()) l->SetLevelObjectiveStatus(index, true);
    }
    void recordFirstPerson() { note("EnableFirstPerson"); }
    void recordTakeInput() { note("takePlayerInput"); }
    void recordHint() { note("showHintMenu"); }
    void recordHostageDone() { note("setHostageLevelCompleted"); }
    void recordBombButton() { note("showBombBtn"); }
    int count(const std::string& what) const {
        int n = 0;
        for (auto& c : calls) n += c.first == what;
        return n;
    }
    double timeOf(const std::string& what) const {
        for (auto& c : calls)
            if (c.first == what) return c.second;
        return -1;
    }
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Prefs::instance().openInMemory();
        eng::Log::clear();
        sf::Globals::reset();
        world = std::make_unique<eng::World>();
        buildMission();
    }
    void TearDown() override { world.reset(); }

    void run(double seconds) { testsupport::runFor(*world, seconds); }
    // Steps until `done` holds or `limit` seconds pass; the game time it took.
    template <class Pred>
    double runUntil(Pred done, double limit = 30.0) {
        const double start = world->time().time();
        while (!done() && world->time().time() - start < limit) world->step(kFrame);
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
                        &ui.saveGamePopup, &ui.genericPopup})
            *f = &hidden("Widget", hudObj);
        auto& bar = hidden("UnlockBar", hudObj);
        ui.unlockSecurityBar = &bar.addComponent<eng::Slider>();
        ui.increasingOffset = 1.0f;
        hud = &ui;

        auto& storyObj = obj("GameController");
        story = &storyObj.addComponent<DeviceTestStory>();
        sf::GameController::instance = story;
        story->ui = hud;
        ui.gc = story;
        for (int i = 0; i < 3; ++i) story->stage.push_back(&hidden("Stage" + std::to_string(i)));

        // The level, inactive: only its objectives are used.
        auto& levelHolder = hidden("LevelHolder");
        level = &obj("Level", &levelHolder).addComponent<sf::LevelController>();
        for (int i = 1; i <= 4; ++i) level->objectives.push_back({"Objective " + std::to_string(i), i, false});
        story->level = level;

        playerObj = &obj("Player");
        playerObj->setTag("Player");
        player = &playerObj->addComponent<eng::BoxCollider>();
        auto& enemy = obj("Enemy");
        enemy.setTag("Enemy");
        stranger = &enemy.addComponent<eng::BoxCollider>();

        hudObj->setActive(true);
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

    std::unique_ptr<eng::World> world;
    eng::GameObject* hudObj = nullptr;
    sf::UIController* hud = nullptr;
    DeviceTestStory* story = nullptr;
    sf::LevelController* level = nullptr;
    eng::GameObject* playerObj = nullptr;
    eng::BoxCollider* player = nullptr;
    eng::BoxCollider* stranger = nullptr;
};

}  // namespace devtest
