// Cuts a flush at every file operation, either as a crash (the process stops right
// there) or as a failing call, and checks what a fresh start then finds on disk.
#include <set>
#include <vector>

#include "PrefsTestUtil.hpp"
#include "engine/core/Reflect.hpp"

namespace {
using namespace prefs_test;
using eng::Prefs;
using Values = std::map<std::string, Prefs::Value>;

struct Crash {};

// Real file operations that record each call and can crash or fail the n-th one.
class CutOps : public Prefs::FileOps {
public:
    enum class Mode { None, CrashBefore, CrashMidWrite, Fail, Dribble };
    Mode mode = Mode::None;
    std::size_t at = 0;
    std::vector<std::string> calls;

    int create(const std::string& p) override {
        return step("create " + name(p), [&] { return track(FileOps::create(p)); });
    }
    int openDir(const std::string& p) override {
        return step("openDir", [&] { return track(FileOps::openDir(p)); });
    }
    long write(int fd, const char* d, std::size_t n) override {
        if (mode == Mode::Dribble) return FileOps::write(fd, d, 1);  // short writes only
        if (mode == Mode::CrashMidWrite && calls.size() == at) {
            FileOps::write(fd, d, n / 2);
            die();
        }
        return step("write", [&] { return FileOps::write(fd, d, n); });
    }
    int sync(int fd) override { return step("sync " + kind(fd), [&] { return FileOps::sync(fd); }); }
    int close(int fd) override {
        return step("close " + kind(fd), [&] {
            dirFds.erase(fd);
            open.erase(fd);
            return FileOps::close(fd);
        });
    }
    int rename(const std::string& a, const std::string& b) override {
        return step("rename " + name(a) + " " + name(b), [&] { return FileOps::rename(a, b); });
    }
    int link(const std::string& a, const std::string& b) override {
        return step("link " + name(a) + " " + name(b), [&] { return FileOps::link(a, b); });
    }
    int remove(const std::string& p) override {
        return step("remove " + name(p), [&] { return FileOps::remove(p); });
    }

private:
    template <class F>
    auto step(std::string what, F real) -> decltype(real()) {
        if (calls.size() == at && mode == Mode::CrashBefore) die();
        bool fail = calls.size() == at && mode == Mode::Fail;
        calls.push_back(std::move(what));
        if (fail) {
            errno = EIO;
            return -1;
        }
        return real();
    }
    int track(int fd) {
        if (fd >= 0) open.insert(fd);
        if (fd >= 0 && calls.back() == "openDir") dirFds.insert(fd);
        return fd;
    }
    std::string kind(int fd) const { return dirFds.count(fd) ? "dir" : "file"; }
    static std::string name(const std::string& p) { return fs::path(p).filename().string(); }
    [[noreturn]] void die() {
        for (int fd : open) FileOps::close(fd);  // the kernel closes a dead process's files
        open.clear();
        throw Crash{};
    }
    std::set<int> open, dirFds;
};

class PrefsDurability : public PrefsFileTest {
protected:
    const Values older{{"gen", 0}};
    const Values oldValues{{"gen", 1}, {"name", std::string("old")}, {"gone", 1.5f}};
    const Values newValues{{"gen", 2}, {"name", std::string("new \"state\"\n")}, {"added", -0.0f}};

    // Disk: "<path>" holds oldValues, "<path>.bak" holds older. Returns a store opened on
    // it with newValues pending.
    std::unique_ptr<Prefs> pendingNew() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        saveValues(older);
        saveValues(oldValues);
        auto p = std::make_unique<Prefs>();
        EXPECT_TRUE(p->open(file));
        p->deleteAll();
        p->setInt("gen", 2);
        p->setString("name", "new \"state\"\n");
        p->setFloat("added", -0.0f);
        eng::Log::clear();
        return p;
    }

    // The calls of an uncut flush, and the index of the swap that makes new values current.
    std::vector<std::string> cleanRun(std::size_t& swap) {
        auto p = pendingNew();
        CutOps ops;
        ops.at = SIZE_MAX;
        p->setFileOps(&ops);
        EXPECT_TRUE(p->flush());
        swap = 0;
        while (swap < ops.calls.size() && ops.calls[swap] != "rename prefs.json.tmp prefs.json") ++swap;
        EXPECT_LT(swap, ops.calls.size());
        return ops.calls;
    }

    // What a fresh start finds must be exactly one of the two states, with no corruption.
    void expectState(const Values& want) {
        Prefs q;
        EXPECT_TRUE(q.open(file));
        EXPECT_TRUE(sameValues(q.all(), want));
        EXPECT_TRUE(eng::Log::lines().empty());  // a good main file, nothing to report
        std::string error;
        Values bak = Prefs::parse(readText(file + ".bak"), error);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(sameValues(bak, older) || sameValues(bak, oldValues));
        // A later flush works whatever an interrupted one left behind.
        q.setInt("gen", 3);
        ASSERT_TRUE(q.flush());
        EXPECT_EQ(std::get<std::int32_t>(reopen().at("gen")), 3);
    }
};

TEST_F(PrefsDurability, FlushSyncsTheDataBeforeTheSwapAndTheFolderAfterIt) {
    std::size_t swap = 0;
    const std::vector<std::string> expected{
        "create prefs.json.tmp",  "write",
        "sync file",              "close file",
        "remove prefs.json.bak.tmp", "link prefs.json prefs.json.bak.tmp",
        "rename prefs.json.bak.tmp prefs.json.bak", "remove prefs.json.bak.tmp",
        "rename prefs.json.tmp prefs.json",
        "openDir",                "sync dir",
        "close dir",
    };
    EXPECT_EQ(cleanRun(swap), expected);
    EXPECT_TRUE(sameValues(reopen(), newValues));
    std::string error;
    EXPECT_TRUE(sameValues(Prefs::parse(readText(file + ".bak"), error), oldValues));
}

TEST_F(PrefsDurability, CrashAtAnyStepLeavesTheOldOrTheNewStateWhole) {
    std::size_t swap = 0;
    const auto calls = cleanRun(swap);
    for (std::size_t k = 0; k <= calls.size(); ++k) {
        SCOPED_TRACE("crash before call " + std::to_string(k) + " (" + (k < calls.size() ? calls[k] : "end") + ")");
        auto p = pendingNew();
        CutOps ops;
        ops.mode = CutOps::Mode::CrashBefore;
        ops.at = k;
        p->setFileOps(&ops);
        if (k < calls.size()) EXPECT_THROW(p->flush(), Crash);
        else EXPECT_TRUE(p->flush());
        expectState(k <= swap ? oldValues : newValues);
    }
}

TEST_F(PrefsDurability, CrashHalfwayThroughTheWriteKeepsTheOldState) {
    auto p = pendingNew();
    CutOps ops;
    ops.mode = CutOps::Mode::CrashMidWrite;
    ops.at = 1;  // the write after the temp file was created
    p->setFileOps(&ops);
    EXPECT_THROW(p->flush(), Crash);
    EXPECT_GT(fs::file_size(file + ".tmp"), 0u);  // the torn temp file is there but unused
    expectState(oldValues);
}

TEST_F(PrefsDurability, FailingStepBeforeTheSwapReturnsFalseAndLeavesTheFileUntouched) {
    std::size_t swap = 0;
    const auto calls = cleanRun(swap);
    for (std::size_t k = 0; k < calls.size(); ++k) {
        SCOPED_TRACE("fail call " + std::to_string(k) + " (" + calls[k] + ")");
        auto p = pendingNew();
        const std::string before = readText(file);
        CutOps ops;
        ops.mode = CutOps::Mode::Fail;
        ops.at = k;
        p->setFileOps(&ops);
        const bool ok = p->flush();
        const bool beforeSwap = k <= swap;
        // Only the swap and what precedes it decide the outcome; a failed backup refresh
        // or folder sync is logged and the save still counts.
        const bool mustFail = beforeSwap && calls[k].find("bak") == std::string::npos;
        EXPECT_EQ(ok, !mustFail);
        EXPECT_EQ(p->dirty(), mustFail);
        if (mustFail) {
            EXPECT_EQ(readText(file), before);
            EXPECT_FALSE(fs::exists(file + ".tmp"));
            EXPECT_TRUE(eng::Log::contains(file));
            EXPECT_TRUE(eng::Log::contains("Input/output error"));
            p->setFileOps(nullptr);  // the retry with working files succeeds
            ASSERT_TRUE(p->flush());
        }
        // Only clean-up calls may fail silently.
        if (calls[k].rfind("remove", 0) != 0 && calls[k] != "close dir") {
            EXPECT_FALSE(eng::Log::lines().empty());
        }
        EXPECT_TRUE(sameValues(reopen(), newValues));
        EXPECT_FALSE(fs::exists(file + ".bak.tmp"));
    }
}

TEST_F(PrefsDurability, ShortWritesAreCompleted) {
    auto p = pendingNew();
    CutOps ops;
    ops.mode = CutOps::Mode::Dribble;
    p->setFileOps(&ops);
    ASSERT_TRUE(p->flush());
    EXPECT_TRUE(sameValues(reopen(), newValues));
}

}  // namespace
