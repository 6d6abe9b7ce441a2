#pragma once
// What most game tests start from: saved settings in memory, an empty log, fresh
// process-wide values and a new world, stepped with fixed 60 Hz frames.
//
//   class DoorTest : public testsupport::GameWorldTest {};
//   TEST_F(DoorTest, Opens) { ...; run(1.5); EXPECT_TRUE(runUntil([&] { return door.open; }, 5.0)); }
//
// Fixtures that build their world their own way use the free runFor/runUntil.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Application.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "game/shell/Globals.hpp"

namespace testsupport {

constexpr float kFrame = 1.0f / 60.0f;

// Whole frames until at least `seconds` of game time have passed.
inline void runFor(eng::World& world, double seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
    for (int i = 0; i < frames; ++i) world.step(kFrame);
}

// Frames until `pred` holds, at most `maxSeconds` of them; whether it held.
template <class Pred>
bool runUntil(eng::World& world, Pred pred, double maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 60.0); ++i) {
        if (pred()) return true;
        world.step(kFrame);
    }
    return pred();
}

// Log lines containing `text`.
inline int countLines(const std::string& text) {
    int n = 0;
    for (auto& l : eng::Log::lines())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

class GameWorldTest : public ::testing::Test {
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
    void run(double seconds) { runFor(*world, seconds); }
    template <class Pred>
    bool runUntil(Pred pred, double maxSeconds) {
        return testsupport::runUntil(*world, pred, maxSeconds);
    }

    std::unique_ptr<eng::World> world;
};

}  // namespace testsupport
