#pragma once
// A folder of the running test's own under the system temp folder: its name holds
// the suite, the test and the process id, so tests that write files never meet
// under a parallel ctest. Made empty at construction, removed at destruction.
//
//   test::TestFolder dir;
//   std::ofstream(dir / "manifest.json") << "...";
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace test {

class TestFolder {
public:
    // `tag` tells apart two folders of one test.
    explicit TestFolder(const std::string& tag = {}) {
        std::string name = "sf";
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("-") + info->test_suite_name() + "." + info->name();
        if (!tag.empty()) name += "-" + tag;
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised test names
        path_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_, ec);
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace test
