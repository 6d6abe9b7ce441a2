// The prize wheel's weighted draw: sorting by chance, picking by a uniform value, and
// refusing chances that add up to more than 1.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.hpp"
#include "game/economy/ProbabilityController.hpp"

namespace {

using sf::BonusItem;
using sf::ProbabilityController;

TEST(ProbabilityControllerTest, UniformValuePicksTheSectorWhoseShareItFallsIn) {
    struct Case {
        std::vector<float> p;
        float uniform;
        int index;
    };
    const Case cases[] = {
        {{0.5f, 0.3f, 0.2f}, 0.0f, 0},  {{0.5f, 0.3f, 0.2f}, 0.5f, 0},  {{0.5f, 0.3f, 0.2f}, 0.51f, 1},
        {{0.5f, 0.3f, 0.2f}, 0.8f, 1},  {{0.5f, 0.3f, 0.2f}, 0.81f, 2}, {{0.5f, 0.3f, 0.2f}, 1.0f, 2},
        // 90 % in all: the value is scaled by 0.9, so nothing falls past the last sector.
        {{0.5f, 0.4f}, 0.55f, 0},       {{0.5f, 0.4f}, 0.56f, 1},       {{0.5f, 0.4f}, 1.0f, 1},
        {{1.0f}, 0.3f, 0},              {{0.0f, 0.25f}, 0.0f, 0},       {{0.0f, 0.25f}, 0.01f, 1},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(ProbabilityController::GetRandom(c.p, c.uniform, &error), c.index)
            << "value " << c.uniform << " over " << c.p.size() << " sectors";
        EXPECT_EQ(error, "");
    }
}

TEST(ProbabilityControllerTest, ARoundingRemainderNeverLandsOnASectorWithNoChance) {
    // 40 + 35 + 25 % sum to 1 in single precision, yet taking them off again one by one
    // leaves a hair more than the last share: the value 1.0 runs past every sector.
    struct Case {
        std::vector<float> p;
        int index;
    };
    const Case cases[] = {
        {{0.4f, 0.35f, 0.25f, 0.0f}, 2},
        {{0.4f, 0.35f, 0.25f, 0.0f, 0.0f}, 2},
        {{0.4f, 0.4f, 0.2f, 0.0f}, 2},
        {{0.4f, 0.35f, 0.25f}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p.size());
        EXPECT_EQ(ProbabilityController::GetRandom(c.p, 1.0f), c.index);
    }
    // Through the wheel's own draw: the 0 % prize stays out whatever the value.
    std::vector<BonusItem> items{{9, 0, 300}, {1, 40, 0}, {2, 35, 90}, {3, 25, 180}};
    eng::Random rng(17);
    for (int i = 0; i < 20000; ++i) {
        const int index = ProbabilityController::ChoiceRandom(items, rng);
        ASSERT_GE(index, 0);
        ASSERT_NE(items[static_cast<std::size_t>(index)].ID, 9);
    }
}

TEST(ProbabilityControllerTest, ChancesAboveOneOrNoSectorsAreRefused) {
    std::string error;
    EXPECT_EQ(ProbabilityController::GetRandom({0.6f, 0.5f}, 0.1f, &error), -1);
    EXPECT_EQ(error, "Overall probability is greater than 1");
    error.clear();
    EXPECT_EQ(ProbabilityController::GetRandom({}, 0.1f, &error), -1);
    EXPECT_FALSE(error.empty());
    // Ten sectors of 10 % add up to a hair above 1 in binary: still a valid wheel.
    error.clear();
    EXPECT_EQ(ProbabilityController::GetRandom(std::vector<float>(10, 0.1f), 1.0f, &error), 9);
    EXPECT_EQ(error, "");
    eng::Random rng(3);
    std::vector<BonusItem> items{{1, 70, 0}, {2, 40, 90}};
    error.clear();
    EXPECT_EQ(ProbabilityController::ChoiceRandom(items, rng, &error), -1);
    EXPECT_EQ(error, "Overall probability is greater than 1");
}

TEST(ProbabilityControllerTest, ChoiceSortsTheSectorsLargestChanceFirstAndDrawsInThatOrder) {
    std::vector<BonusItem> items{{7, 20, 240}, {3, 50, 0}, {5, 30, 120}};
    eng::Random rng(11);
    std::map<int, int> drawnIds;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        int index = ProbabilityController::ChoiceRandom(items, rng);
        ASSERT_GE(index, 0);
        ++drawnIds[items[static_cast<std::size_t>(index)].ID];
    }
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].ID, 3);
    EXPECT_EQ(items[1].ID, 5);
    EXPECT_EQ(items[2].ID, 7);
    EXPECT_FLOAT_EQ(items[2].Percent(), 0.2f);
    // Each sector comes up about as often as its chance says.
    EXPECT_NEAR(drawnIds[3] / double(draws), 0.5, 0.02);
    EXPECT_NEAR(drawnIds[5] / double(draws), 0.3, 0.02);
    EXPECT_NEAR(drawnIds[7] / double(draws), 0.2, 0.02);
}

TEST(ProbabilityControllerTest, ChancesBelowOneAreScaledUpToTheWholeWheel) {
    std::vector<BonusItem> items{{1, 45, 0}, {2, 45, 180}};  // 90 % in all
    eng::Random rng(5);
    int first = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        int index = ProbabilityController::ChoiceRandom(items, rng);
        ASSERT_TRUE(index == 0 || index == 1);
        first += index == 0;
    }
    EXPECT_NEAR(first / double(draws), 0.5, 0.02);
}

}  // namespace
