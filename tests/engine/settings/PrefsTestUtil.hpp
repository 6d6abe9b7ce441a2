/*
 * Gives each settings test its own empty folder and the means to check what reached the disk. A
 * test calls saveValues to write the file and reopen to load it through a fresh store, then
 * compares the maps with sameValues.
 */
#pragma once
// Shared by the settings tests: a scratch folder per test and whole-file helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/settings/Prefs.hpp"

namespace prefs_test {
namespace fs = std::filesystem;

// Returns an empty string when the file cannot be opened. Binary mode keeps the bytes exact for
// comparison.
inline std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Equal values with floats compared by bits (so -0 differs from 0 and NaN equals NaN).
inline bool sameValues(const std::map<std::string, eng::Prefs::Value>& a,
                       const std::map<std::string, eng::Prefs::Value>& b) {
    // Equal sizes are what allow the loop to advance both iterators while testing only one for the
    // end.
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
        if (auto* fa = std::get_if<float>(&ia->second)) {
            float fb = std::get<float>(ib->second);
            if (std::isnan(*fa) ? !std::isnan(fb) : std::memcmp(fa, &fb, sizeof fb) != 0) return false;
        } else if (ia->second != ib->second) {
            return false;
        }
    }
    return true;
}

class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() /
              ("sf_prefs_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "prefs.json").string();
        eng::Log::clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A store opened at `file` holding exactly `values`, flushed to disk.
    void saveValues(const std::map<std::string, eng::Prefs::Value>& values) {
        eng::Prefs p;
        // A failed ASSERT here leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(p.open(file));
        p.deleteAll();
        for (auto& [k, v] : values) {
            if (auto* i = std::get_if<std::int32_t>(&v)) p.setInt(k, *i);
            else if (auto* f = std::get_if<float>(&v)) p.setFloat(k, *f);
            else p.setString(k, std::get<std::string>(v));
        }
        ASSERT_TRUE(p.flush());
    }
    std::map<std::string, eng::Prefs::Value> reopen() {
        eng::Prefs p;
        // The result of open is ignored, so a failed load shows up as an empty map.
        p.open(file);
        return p.all();
    }

    fs::path dir;
    std::string file;
};

}  // namespace prefs_test
