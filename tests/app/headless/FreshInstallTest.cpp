// A fresh install played from the boot scene: what the free-spin timer saves.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/headless/Runner.hpp"
#include "engine/core/Reflect.hpp"

using nlohmann::json;

namespace {

// "LastSpin" is the time of the first start as a signed 64-bit number in decimal: the
// UTC time in 100 ns ticks since 0001-01-01 with the top bit set to mark a local time,
// so it reads negative. The runner's clock starts at 2024-01-01 00:00 (in UTC) and
// follows the session's unscaled time.
TEST(FreshInstall, LastSpinIsTheStartTimeInTheLocalMarkedTickEncoding) {
    sfapp::RunnerOptions o;
    o.contentDir = std::string(SF_SOURCE_DIR) + "/content";
    o.script = json{{"steps", {{{"until", {{"scene", "MainMenu"}}}, {"timeout", 10}}, {{"frames", 2}}}}};
    const auto r = sfapp::Runner(o).run();
    ASSERT_EQ(r.exitCode, 0) << r.reason;
    const json& prefs = r.output["prefs"];
    ASSERT_TRUE(prefs.contains("LastSpin")) << prefs.dump();
    ASSERT_EQ(prefs["LastSpin"]["kind"], "text");
    const std::string text = prefs["LastSpin"]["value"].get<std::string>();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], '-') << "the local mark is the sign bit: " << text;
    const auto bits = static_cast<std::uint64_t>(std::stoll(text));
    EXPECT_EQ(bits >> 62, 2u) << "local mark set, UTC mark clear: " << text;
    constexpr std::uint64_t kStartTicks = 638396640000000000ull;  // 2024-01-01 00:00 UTC
    constexpr std::uint64_t kTicksPerSecond = 10000000ull;
    const std::uint64_t ticks = bits & 0x3FFFFFFFFFFFFFFFull;
    EXPECT_GE(ticks, kStartTicks) << text;
    EXPECT_LE(ticks, kStartTicks + 10 * kTicksPerSecond) << "within the boot scene's first seconds: " << text;
}

}  // namespace
