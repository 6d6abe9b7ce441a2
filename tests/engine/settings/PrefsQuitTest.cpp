/*
 * Checks that pausing and quitting a World save the process-wide Prefs store, by reading its file
 * through separate stores, and finally puts the shared store back in memory so that later tests do
 * not write to this folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/settings/Prefs.hpp"
#include "common/TestFolder.hpp"

using namespace eng;
namespace fs = std::filesystem;

TEST(PrefsQuitTest, QuitAndPauseFlushTheGameStore) {
    const test::TestFolder folder;
    const fs::path dir = folder.path();
    std::string file = (dir / "prefs.json").string();
    Prefs& p = Prefs::instance();
    p.open(file);
    {
        World w;
        p.setInt("cashKey", 250);
        w.pause(true);
        Prefs other;
        other.open(file);
        EXPECT_EQ(other.getInt("cashKey"), 250);
        p.setString("typee", "story");
        w.quit();
    }
    Prefs reread;
    reread.open(file);
    EXPECT_EQ(reread.getString("typee"), "story");
    p.openInMemory();
}
