/*
 * Drives the simulated and null analytics backends and reads back what they leave in the log they
 * are built on. Events are recorded whether or not they were sent, and the sent flag tells the two
 * apart, while properties and settings stay out of the event list but still appear as log entries.
 * Each test builds the log first, makes its calls, then relies on call order to index the results.
 */
#include <gtest/gtest.h>

#include "engine/core/Reflect.hpp"
#include "engine/services/NullAnalytics.hpp"
#include "engine/services/SimulatedAnalytics.hpp"

using namespace eng;

namespace {

TEST(AnalyticsServiceTest, SimulatedBackendSendsEveryKindOfEvent) {
    ServiceLog log;
    SimulatedAnalytics analytics(log);
    analytics.logEvent("pause_clicked");
    analytics.logEvent("level_complete", "level", 7);
    analytics.logEngineEvent("IAP VISIT : pack1");
    analytics.setUserProperty("sign_up_method", "Google");
    analytics.setVisitSettings(10, 1800);

    const auto& events = log.analyticsEvents();
    ASSERT_EQ(events.size(), 3u) << "properties and settings are not events";
    EXPECT_EQ(events[0], (nlohmann::json{{"channel", "analytics"}, {"name", "pause_clicked"}, {"sent", true}, {"t", 0.0}}));
    EXPECT_EQ(events[1]["param"], "level");
    EXPECT_EQ(events[1]["value"], 7);
    EXPECT_EQ(events[2]["channel"], "engine");
    EXPECT_EQ(events[2]["name"], "IAP VISIT : pack1");
    EXPECT_EQ(analytics.sent().size(), 3u);
    EXPECT_EQ(analytics.userProperties().at("sign_up_method"), "Google");
    EXPECT_FLOAT_EQ(analytics.idleTimeoutSeconds(), 1800);

    // entriesFor("analytics") also returns the property and settings calls, so five entries stand
    // against three events, still in call order.
    std::vector<std::string> calls;
    for (const auto& e : log.entriesFor("analytics")) calls.push_back(e["call"]);
    EXPECT_EQ(calls, (std::vector<std::string>{"event", "event", "engineEvent", "userProperty", "visitSettings"}));
}

TEST(AnalyticsServiceTest, DisabledCollectionAndTheNullBackendDropButRecord) {
    ServiceLog log;
    SimulatedAnalytics sim(log);
    sim.setCollectionEnabled(false);
    sim.logEvent("while_off");
    sim.setCollectionEnabled(true);
    sim.logEvent("while_on");
    NullAnalytics none(log);
    none.logEvent("nowhere", "n", 1);
    none.logEngineEvent("nowhere either");

    ASSERT_EQ(log.analyticsEvents().size(), 4u);
    EXPECT_FALSE(log.analyticsEvents()[0]["sent"]);
    EXPECT_TRUE(log.analyticsEvents()[1]["sent"]);
    EXPECT_FALSE(log.analyticsEvents()[2]["sent"]);
    EXPECT_FALSE(log.analyticsEvents()[3]["sent"]);
    // The event logged while collection was off is in the log but not in sent().
    EXPECT_EQ(sim.sent().size(), 1u);
    EXPECT_EQ(log.recordedEvents().back()["backend"], "null");
}

}  // namespace
