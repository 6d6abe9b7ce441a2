// The log keeps every line and writes them all to its file; the terminal gets only
// the lines at or above its level.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/TestFolder.hpp"
#include "engine/core/Log.hpp"

using eng::Log;

TEST(LogTest, TheFileGetsEveryLineAndTheTerminalOnlyItsLevel) {
    const test::TestFolder dir;
    const std::string file = dir.file("game.log");
    Log::clear();
    ASSERT_TRUE(Log::setFile(file));
    Log::setEchoLevel(Log::Level::Warning);
    ::testing::internal::CaptureStderr();
    Log::write("hp= 500");
    Log::warning("prefs: prefs.json is corrupt");
    Log::error("desktop: no window");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    Log::setEcho(false);
    ASSERT_TRUE(Log::setFile(""));
    EXPECT_EQ(terminal, "prefs: prefs.json is corrupt\ndesktop: no window\n");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "hp= 500\nprefs: prefs.json is corrupt\ndesktop: no window\n");
    EXPECT_EQ(Log::lines().size(), 3u);
    // A file that cannot be made leaves the log working without one.
    EXPECT_FALSE(Log::setFile(dir.file("no/such/folder/game.log")));
    Log::write("still kept");
    EXPECT_TRUE(Log::contains("still kept"));
    Log::clear();
}
