#pragma once
// Shared set-up of the shell tests: a fresh in-memory saved-settings store, a clean
// log and shared values, a world, and a fixed 60 Hz frame step.
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "common/GameWorldTest.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/scene/SceneManager.hpp"

namespace shelltest {

using testsupport::countLines;
using testsupport::kFrame;

class ShellTest : public testsupport::GameWorldTest {
protected:
    // The game's real content, with its scene list.
    eng::SceneManager& useContent() {
        auto& scenes = eng::SceneManager::of(*world);
        std::vector<eng::ContentError> errors;
        bool ok = scenes.setContent(contentRoot(), &errors);
        EXPECT_TRUE(ok) << (errors.empty() ? std::string() : errors.front().text());
        return scenes;
    }
    // Where the content comes from: the game's own, unless a test plays a copy.
    virtual std::string contentRoot() const { return std::string(SF_SOURCE_DIR) + "/content"; }
    // A new process start: a new world on the same saved settings.
    void restartWorld() {
        world.reset();
        eng::Application::resetQuitting();
        sf::Globals::reset();
        world = std::make_unique<eng::World>();
    }
};

// The store right after the first start: the every-start keys plus the first-run values.
inline std::map<std::string, eng::Prefs::Value> firstRunStore() {
    using V = eng::Prefs::Value;
    return {
        {"isManualShoot", V(std::string("YES"))},
        {"grenade", V(std::string("equipped"))},
        {"frsttime", V(1)},
        {"typee", V(1)},
        {"inv_count", V(6)},
        {"lvlSelected", V(1)},
        {"lvlstaus11", V(1)},
        {"lvlstaus21", V(1)},
        {"difficulty", V(1)},
        {"ak0", V(1)},
        {"sn0", V(1)},
        {"akSkin", V(0)},
        {"snipSkin", V(0)},
        {"grenadeAmo", V(7)},
    };
}

// The store once the main menu has started after a first start: the menu also clears
// the checkpoint choice and any pending mission bonus, and the prize wheel offers its
// first free spin ("TotalSpins" 1; "LastSpin", a time, is left to storeWithoutSpinTime).
inline std::map<std::string, eng::Prefs::Value> firstRunMenuStore() {
    using V = eng::Prefs::Value;
    auto store = firstRunStore();
    for (const char* key : {"startFromCheckPoint", "health", "AK47Ammo", "SniperAmmo"}) store[key] = V(0);
    store["TotalSpins"] = V(1);
    return store;
}

// The whole store but the wheel's clock reading, which must be there as a text.
inline std::map<std::string, eng::Prefs::Value> storeWithoutSpinTime(std::map<std::string, eng::Prefs::Value> all) {
    auto it = all.find("LastSpin");
    EXPECT_TRUE(it != all.end() && std::holds_alternative<std::string>(it->second)) << "the wheel's LastSpin";
    if (it != all.end()) all.erase(it);
    return all;
}

}  // namespace shelltest
