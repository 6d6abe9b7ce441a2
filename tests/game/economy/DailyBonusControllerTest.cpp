// The prize wheel's pointer: where it comes to rest, how many turns it makes, how it
// slows down, and its hand-over to the wheel screen.
#include <cmath>
#include <set>

#include "EconomyFixture.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "game/economy/DailyBonusController.hpp"

namespace econtest {
namespace {

using sf::BonusItem;
using sf::DailyBonusController;

// Signed difference a - b folded into [-180, 180).
float angleDelta(float a, float b) {
    // Adding 540, a full turn plus a half, centres the fold on zero: for 10 and 350, -340 + 540 =
    // 200, and 200 - 180 gives 20. Exactly half a turn comes out as -180.
    float d = std::fmod(a - b + 540.0f, 360.0f);
    // fmod keeps the sign of its first argument, so a difference below -540 would otherwise fall
    // outside the range.
    if (d < 0) d += 360.0f;
    return d - 180.0f;
}

class DailyBonusControllerTest : public EconomyTest {
protected:
    // The load bracket lets the sectors, the arrow and its start angle be set before the
    // controller wakes, as with scene data.
    DailyBonusController& makeWheel(std::vector<BonusItem> sectors, float startAngle) {
        world->beginLoad();
        auto& wheel = obj("Wheel");
        auto& c = wheel.addComponent<DailyBonusController>();
        c.BonusItems = std::move(sectors);
        arrow = &obj("Arrow", &wheel);
        arrow->transform().setLocalEulerAngles({0, 0, startAngle});
        c.Arrow = arrow;
        world->endLoad(false);
        return c;
    }
    float z() const { return arrow->transform().localEulerAngles().z; }
    // Steps until the pointer stops; returns the angle turned in all (unwrapped) and
    // the per-frame turn of each frame.
    float spin(DailyBonusController& c, std::vector<float>* perFrame = nullptr) {
        // The angle read back wraps at 360, so whole turns are recovered by adding up the frame
        // steps. This holds only while the pointer turns less than half a turn per frame.
        float total = 0;
        float last = z();
        // Gives up after 7200 frames, two minutes at 60 Hz, so a pointer that never stops fails
        // the check below instead of hanging the test.
        for (int i = 0; i < 60 * 120 && c.isSpinning(); ++i) {
            step();
            const float d = angleDelta(z(), last);
            total += d;
            if (perFrame) perFrame->push_back(d);
            last = z();
        }
        EXPECT_FALSE(c.isSpinning());
        return total;
    }

    // Owned by the world: stale once the world is reset, until makeWheel sets it again.
    eng::GameObject* arrow = nullptr;
};

TEST_F(DailyBonusControllerTest, PointerComesToRestOnTheDrawnSectorWhateverItsStartAngle) {
    for (float start : {0.0f, 90.0f, 200.0f, 359.0f}) {
        for (float sectorAngle : {0.0f, 45.0f, 135.0f, 300.0f}) {
            SCOPED_TRACE("start " + std::to_string(start) + " sector " + std::to_string(sectorAngle));
            // Destroys the old world before the new one is built; the assignment alone would have
            // both alive for a moment.
            world.reset();
            world = std::make_unique<eng::World>();
            // A single sector with the full chance of 100 makes the draw certain.
            auto& c = makeWheel({{4, 100, sectorAngle}}, start);
            ASSERT_TRUE(c.ChoiceRandom(false));
            EXPECT_EQ(c.id, 4);
            EXPECT_EQ(c.BonusGanado, 0);
            EXPECT_FALSE(c.isRegularSpin);
            const float turned = spin(c);
            EXPECT_NEAR(angleDelta(z(), sectorAngle), 0.0f, 0.05f);
            // Several whole turns plus the way from the start to the sector.
            const float turns = (turned - angleDelta(sectorAngle, start)) / 360.0f;
            // From 90 to 45 the short way is -45, so a pointer that turned 1755 gives (1755 + 45)
            // / 360 = 5. Only wholeness matters here; the number of turns is tested next.
            EXPECT_NEAR(turns, std::round(turns), 0.01f);
        }
    }
}

TEST_F(DailyBonusControllerTest, PointerMakesFiveToEightWholeTurnsAndSlowsDown) {
    std::set<int> turnCounts;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        world.reset();
        world = std::make_unique<eng::World>();
        // Seeded before the draw, so each pass is repeatable.
        world->random().setSeed(seed);
        auto& c = makeWheel({{1, 50, 0}, {2, 50, 180}}, 0);
        ASSERT_TRUE(c.ChoiceRandom(true));
        std::vector<float> perFrame;
        const float turned = spin(c, &perFrame);
        // BonusGanado is the index of the drawn sector, not its id. The pointer starts at 0, so
        // five turns to the sector at 180 add up to 1980, and (1980 - 180) / 360 = 5.
        const float sector = c.BonusItems[static_cast<std::size_t>(c.BonusGanado)].Angle;
        const int turns = static_cast<int>(std::lround((turned - sector) / 360.0f));
        EXPECT_GE(turns, 5);
        EXPECT_LE(turns, 8);
        turnCounts.insert(turns);
        // Fast at first, slow at the end, never backwards.
        ASSERT_GT(perFrame.size(), 100u);
        // The size check above keeps the two 20-frame windows apart and the unsigned subtraction
        // from wrapping.
        float early = 0, late = 0;
        for (std::size_t i = 0; i < 20; ++i) early += perFrame[i];
        for (std::size_t i = perFrame.size() - 20; i < perFrame.size(); ++i) late += perFrame[i];
        EXPECT_GT(early, 4 * late);
        for (float d : perFrame) EXPECT_GE(d, 0.0f);
    }
    // Each count has to turn up at least once over the 40 seeds, not merely stay in range.
    EXPECT_EQ(turnCounts, (std::set<int>{5, 6, 7, 8}));
}

TEST_F(DailyBonusControllerTest, PausedGameHoldsThePointer) {
    auto& c = makeWheel({{1, 100, 90}}, 0);
    step();
    ASSERT_TRUE(c.ChoiceRandom(true));
    step(10);
    world->time().timeScale = 0;
    const float held = z();
    step(120);
    EXPECT_FLOAT_EQ(z(), held);
    EXPECT_TRUE(c.isSpinning());
    world->time().timeScale = 1;
    // Resumes in mid-spin, so the returned total would cover only the remainder and is ignored.
    spin(c);
    EXPECT_NEAR(angleDelta(z(), 90.0f), 0.0f, 0.05f);
}

TEST_F(DailyBonusControllerTest, NoSectorsOrTooLikelySectorsStartNothing) {
    // The second list adds up to 110, more than the whole of 100.
    for (auto sectors : {std::vector<BonusItem>{}, std::vector<BonusItem>{{1, 80, 0}, {2, 30, 90}}}) {
        world.reset();
        world = std::make_unique<eng::World>();
        auto& c = makeWheel(sectors, 10);
        // A marker value: a refused spin must leave the previous result untouched.
        c.id = 42;
        EXPECT_FALSE(c.ChoiceRandom(true));
        EXPECT_FALSE(c.isSpinning());
        EXPECT_EQ(c.id, 42);
        step(60);
        EXPECT_NEAR(angleDelta(z(), 10.0f), 0.0f, 0.01f);
    }
}

TEST_F(DailyBonusControllerTest, SceneDataWithChancesAboveTheWholeIsReported) {
    // Validated on its own, outside any world; 70 + 40 = 110 must yield exactly one error, which
    // mentions the limit.
    DailyBonusController c;
    c.BonusItems = {{1, 70, 0}, {2, 40, 90}};
    auto errors = DailyBonusController::staticType().validate(c);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("100"), std::string::npos);
}

}  // namespace
}  // namespace econtest
