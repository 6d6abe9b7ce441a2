/*
 * Pins down which values the Prefs store keeps, the JSON text it writes and how it recovers from
 * damaged files. Most tests put a file on disk, open a store on it and compare what it holds.
 * Changes stay in memory and mark the store dirty until a flush succeeds, and a flush keeps the
 * earlier file as ".bak". When the main file is unusable, open moves it to ".corrupt-N" and tries
 * the backup, so one table of damaged texts is run both without a backup and with one.
 */
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <limits>
#include <random>

#include "PrefsTestUtil.hpp"
#include "engine/core/Reflect.hpp"

namespace {
using namespace prefs_test;
using eng::Prefs;
using Values = std::map<std::string, Prefs::Value>;

// NaN is unequal to itself under ==, so the tests check it through sameValues or its text form.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Values that a text format easily loses: integer limits, extreme and special floats, and strings
// with quotes, control characters or a zero byte. "nul" passes its length 3, because a plain C
// string would stop after the "a". The "unicode" literal is split before its "e", because a hex
// escape takes in every hex digit that follows it. An empty key is a valid key too.
Values awkwardValues() {
    return {
        {"zero", 0},
        {"neg", -1},
        {"min", INT32_MIN},
        {"max", INT32_MAX},
        {"tenth", 0.1f},
        {"third", 1.0f / 3.0f},
        {"negzero", -0.0f},
        {"denorm", std::numeric_limits<float>::denorm_min()},
        {"fltmin", FLT_MIN},
        {"fltmax", FLT_MAX},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"big", 16777216.0f},
        {"nan", kNaN},
        {"inf", kInf},
        {"-inf", -kInf},
        {"empty", std::string()},
        {"unicode", std::string("Gr\xC3\xBC\xC3\x9F" "e \xE2\x98\x83 \xF0\x9F\x8E\xAF")},
        {"quotes", std::string("say \"hi\" \\ back\\slash / {\"kind\": \"int\"}")},
        {"controls", std::string("line1\nline2\r\ttab\x01\x1f")},
        {"nul", std::string("a\0b", 3)},
        {"", std::string("empty key")},
        {"key \"with\" quotes\nand newline \xE2\x82\xAC", 7},
        {"lvlstaus11", 1},
    };
}

// The values are read by a new store, so what is compared came from the file. Loading is not a
// change, so the store is clean afterwards.
TEST_F(PrefsFileTest, EveryKindRoundTripsExactlyThroughTheFile) {
    const Values values = awkwardValues();
    saveValues(values);
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_TRUE(sameValues(p.all(), values));
    EXPECT_FALSE(p.dirty());
    // -0.0f == 0.0f is true, so only the sign bit shows that the minus survived. The default of
    // 1.0f is positive, so a lost key would fail here as well.
    EXPECT_TRUE(std::signbit(p.getFloat("negzero", 1.0f)));
    EXPECT_EQ(p.getInt("min"), INT32_MIN);
    EXPECT_EQ(p.getString("nul"), std::string("a\0b", 3));
    // The same values always give the same bytes.
    EXPECT_EQ(readText(file), Prefs::serialize(p.all()));
}

// Random 32-bit patterns are read as floats, which covers far more exponents than hand-picked
// numbers. The fixed seed repeats the same 20,000 patterns on each run, so a failure can be
// reproduced. NaNs are skipped because the file stores them as the single word "nan", which cannot
// keep their differing bits.
TEST(PrefsFormat, FloatsRoundTripBitForBit) {
    std::mt19937 rng(1234);
    Values values;
    for (int i = 0; i < 20000; ++i) {
        std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (!std::isnan(f)) values["f" + std::to_string(i)] = f;
    }
    std::string error;
    Values back = Prefs::parse(Prefs::serialize(values), error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(sameValues(back, values));
}

// The exact text is compared, so a change in spacing, order or number style fails here. Values is
// a std::map, so keys come out sorted: "b" is given first but "a" is written first. 0.1f becomes
// 0.1 and not a longer expansion, and 3.0f keeps its ".0". NaN and infinity are written as strings
// because JSON numbers cannot express them.
TEST(PrefsFormat, FileTextIsTheDocumentedLayout) {
    Values values{{"b", 0.1f}, {"a", -5}, {"c", std::string("x\"y")}, {"d", kNaN}, {"e", -kInf}, {"f", 3.0f}};
    EXPECT_EQ(Prefs::serialize(values),
              "{\n"
              "  \"format\": \"strikeforce-prefs\",\n"
              "  \"version\": 1,\n"
              "  \"values\": {\n"
              "    \"a\": {\"kind\": \"int\", \"value\": -5},\n"
              "    \"b\": {\"kind\": \"float\", \"value\": 0.1},\n"
              "    \"c\": {\"kind\": \"text\", \"value\": \"x\\\"y\"},\n"
              "    \"d\": {\"kind\": \"float\", \"value\": \"nan\"},\n"
              "    \"e\": {\"kind\": \"float\", \"value\": \"-inf\"},\n"
              "    \"f\": {\"kind\": \"float\", \"value\": 3.0}\n"
              "  }\n"
              "}\n");
    // An empty store is still a whole document, unlike an empty file, which is treated as corrupt.
    EXPECT_EQ(Prefs::serialize({}),
              "{\n  \"format\": \"strikeforce-prefs\",\n  \"version\": 1,\n  \"values\": {}\n}\n");
}

// The kind decides the type, so a float may be written as 2. 1e-60 is below the smallest float,
// about 1.4e-45, and becomes 0 instead of an error. At the other end 1e39 is refused, as the
// corrupt cases show.
TEST(PrefsFormat, HandWrittenNumbersAreAcceptedWhenTheyFit) {
    std::string error;
    Values v = Prefs::parse(R"({"format":"strikeforce-prefs","version":1,"values":{
        "f":{"kind":"float","value":2},"g":{"kind":"float","value":1e-60},"i":{"kind":"int","value":-0}}})",
                            error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(std::get<float>(v.at("f")), 2.0f);
    EXPECT_EQ(std::get<float>(v.at("g")), 0.0f);
    EXPECT_EQ(std::get<std::int32_t>(v.at("i")), 0);
}

// Kinds are not converted. The text "7" read as an int gives the caller's default of -1, just as a
// missing key would. The defaults differ from the stored values, so a conversion would show up.
TEST(PrefsValues, ReadingAnotherKindGivesTheReadersAbsentValue) {
    Prefs p;
    p.setInt("n", 5);
    p.setFloat("f", 1.5f);
    p.setString("s", "7");
    EXPECT_EQ(p.getFloat("n", -2.5f), -2.5f);
    EXPECT_EQ(p.getString("n", "null"), "null");
    EXPECT_EQ(p.getInt("f", 9), 9);
    EXPECT_EQ(p.getString("f", "null"), "null");
    EXPECT_EQ(p.getInt("s", -1), -1);
    EXPECT_EQ(p.getFloat("s", 4.0f), 4.0f);
    EXPECT_EQ(p.getInt("missing", 3), 3);
    EXPECT_EQ(p.getString("missing"), "");
    EXPECT_EQ(p.kindOf("n"), Prefs::Kind::Int);
    EXPECT_EQ(p.kindOf("f"), Prefs::Kind::Float);
    EXPECT_EQ(p.kindOf("s"), Prefs::Kind::Text);
    EXPECT_EQ(p.kindOf("missing"), std::nullopt);
    // Writing another kind replaces the key.
    p.setString("n", "five");
    // A key has one kind at a time: once text is stored, the earlier 5 is gone and an int read
    // gives -7.
    EXPECT_EQ(p.kindOf("n"), Prefs::Kind::Text);
    EXPECT_EQ(p.getInt("n", -7), -7);
}

// Deletions must reach the file and not just memory. A flush after deleteAll writes a document
// without values, so the old keys do not return on the next open.
TEST_F(PrefsFileTest, DeleteAndPresenceSurviveReopen) {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    p.setInt("a", 1);
    p.setInt("b", 2);
    p.setString("c", "x");
    EXPECT_TRUE(p.hasKey("a"));
    p.deleteKey("a");
    EXPECT_FALSE(p.hasKey("a"));
    EXPECT_EQ(p.getInt("a", -1), -1);
    ASSERT_TRUE(p.flush());
    Values back = reopen();
    EXPECT_TRUE(sameValues(back, {{"b", 2}, {"c", std::string("x")}}));

    p.deleteAll();
    EXPECT_FALSE(p.hasKey("b"));
    ASSERT_TRUE(p.flush());
    EXPECT_TRUE(reopen().empty());
}

// Setting the value already stored, or deleting a key that is not there, leaves the store clean.
TEST_F(PrefsFileTest, OnlyRealChangesMakeTheStoreDirty) {
    saveValues({{"i", 1}, {"f", 0.0f}, {"s", std::string("x")}, {"n", kNaN}});
    Prefs p;
    ASSERT_TRUE(p.open(file));
    p.setInt("i", 1);
    p.setString("s", "x");
    // A plain == inside setFloat would see a change here, since NaN never equals itself, and would
    // make the store dirty.
    p.setFloat("n", kNaN);
    p.deleteKey("absent");
    EXPECT_FALSE(p.dirty());
    p.setFloat("f", -0.0f);  // a different float, though it compares equal
    EXPECT_TRUE(p.dirty());
    ASSERT_TRUE(p.flush());
    EXPECT_FALSE(p.dirty());
    EXPECT_TRUE(std::signbit(std::get<float>(reopen().at("f"))));
    p.deleteAll();
    EXPECT_TRUE(p.dirty());
}

// The path lies two folders deep and neither folder exists. Opening logs nothing, and flushing an
// unchanged store succeeds without creating anything. Only the flush after setInt makes the
// folders and the file.
TEST_F(PrefsFileTest, MissingFileStartsFreshAndWritesNothingUntilChanged) {
    file = (dir / "not" / "yet" / "prefs.json").string();
    Prefs p;
    EXPECT_TRUE(p.open(file));
    EXPECT_TRUE(p.all().empty());
    EXPECT_EQ(p.path(), file);
    EXPECT_TRUE(eng::Log::lines().empty());
    EXPECT_TRUE(p.flush());
    EXPECT_FALSE(fs::exists(dir / "not"));
    p.setInt("x", 3);
    ASSERT_TRUE(p.flush());  // creates the folders
    EXPECT_EQ(reopen().size(), 1u);
    EXPECT_FALSE(fs::exists(file + ".bak"));  // there was no earlier file to keep
}

// The backup is one save behind: after saving 1, 2 and 3 the main file holds 3 and ".bak" holds 2.
// The temporary names used during a save must be gone afterwards.
TEST_F(PrefsFileTest, FlushKeepsThePreviousFileAsBackup) {
    saveValues({{"v", 1}});
    const std::string first = readText(file);
    saveValues({{"v", 2}});
    EXPECT_EQ(readText(file + ".bak"), first);
    saveValues({{"v", 3}});
    EXPECT_EQ(std::get<std::int32_t>(reopen().at("v")), 3);
    std::string error;
    EXPECT_TRUE(sameValues(Prefs::parse(readText(file + ".bak"), error), {{"v", 2}}));
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    EXPECT_FALSE(fs::exists(file + ".bak.tmp"));
}

// The text alone is kMaxFileBytes long, so the JSON around it takes the document over the limit.
// The refused flush leaves the store dirty and the old file as it was. Writing it would be worse,
// because open rejects a file above the limit, as the "too large" case shows.
TEST_F(PrefsFileTest, OversizedSaveIsRefusedAndTheOldFileKept) {
    saveValues({{"v", 1}});
    const std::string before = readText(file);
    Prefs p;
    ASSERT_TRUE(p.open(file));
    p.setString("huge", std::string(Prefs::kMaxFileBytes, 'x'));
    EXPECT_FALSE(p.flush());
    EXPECT_TRUE(p.dirty());
    EXPECT_EQ(readText(file), before);
    EXPECT_TRUE(eng::Log::contains(file));
}

struct CorruptCase {
    const char* name;
    std::string text;
    const char* reason;  // part of the logged reason
};

// Puts a values member inside a valid header, so a case is broken only by what it passes in or by
// how it cuts or pads the result.
std::string withValues(const std::string& values) {
    return R"({"format": "strikeforce-prefs", "version": 1, "values": )" + values + "}";
}

// One bad entry spoils the whole file. 2147483648 and -2147483649 are each one step outside the
// 32-bit range. The twenty-digit number does not fit 64 bits either, so the JSON library reads it
// as floating point and the reason becomes "not an integer". 1e39 is above the largest float,
// about 3.4e38. The last row is valid JSON padded with spaces, so only its size is wrong.
const CorruptCase kCorrupt[] = {
    {"empty", "", "empty file"},
    {"not json", "hello", "not valid JSON"},
    {"truncated", withValues(R"({"a": {"kind": "int", "value": 1}})").substr(0, 40), "not valid JSON"},
    {"invalid utf8", withValues("{\"a\": {\"kind\": \"text\", \"value\": \"\xff\"}}"), "not valid JSON"},
    {"top level array", "[1, 2]", "top level"},
    {"wrong marker", R"({"format": "other", "version": 1, "values": {}})", "format marker"},
    {"no marker", R"({"version": 1, "values": {}})", "format marker"},
    {"newer version", R"({"format": "strikeforce-prefs", "version": 2, "values": {}})", "unsupported version 2"},
    {"text version", R"({"format": "strikeforce-prefs", "version": "1", "values": {}})", "version"},
    {"values array", withValues("[]"), "\"values\""},
    {"unknown member", R"({"format": "strikeforce-prefs", "version": 1, "values": {}, "x": 0})",
     "unknown member \"x\""},
    {"entry not object", withValues(R"({"a": 5})"), "entry \"a\""},
    {"entry no kind", withValues(R"({"a": {"value": 5}})"), "entry \"a\""},
    {"entry extra member", withValues(R"({"a": {"kind": "int", "value": 5, "x": 1}})"), "entry \"a\""},
    {"unknown kind", withValues(R"({"a": {"kind": "bool", "value": true}})"), "unknown kind \"bool\""},
    {"int too big", withValues(R"({"a": {"kind": "int", "value": 2147483648}})"), "outside the 32-bit range"},
    {"int too small", withValues(R"({"a": {"kind": "int", "value": -2147483649}})"), "outside the 32-bit range"},
    {"int beyond 64 bits", withValues(R"({"a": {"kind": "int", "value": 99999999999999999999}})"), "not an integer"},
    {"int fraction", withValues(R"({"a": {"kind": "int", "value": 1.5}})"), "not an integer"},
    {"int as text", withValues(R"({"a": {"kind": "int", "value": "1"}})"), "not an integer"},
    {"float word", withValues(R"({"a": {"kind": "float", "value": "abc"}})"), "not a number"},
    {"float out of range", withValues(R"({"a": {"kind": "float", "value": 1e39}})"), "outside the float range"},
    {"text number", withValues(R"({"a": {"kind": "text", "value": 5}})"), "not a string"},
    {"too large", withValues("{}") + std::string(Prefs::kMaxFileBytes, ' '), "larger than 8 MiB"},
};

// There is no backup in this test, so open returns false and the store is empty. The file is
// moved, not copied: its old name is free and the text is unchanged under the new one.
TEST_F(PrefsFileTest, CorruptFileIsLoggedKeptAsideAndStartsFresh) {
    for (const auto& c : kCorrupt) {
        SCOPED_TRACE(c.name);
        // The log is cleared in each round so that front() is the first line about this case.
        eng::Log::clear();
        writeText(file, c.text);
        Prefs p;
        EXPECT_FALSE(p.open(file));
        EXPECT_TRUE(p.all().empty());
        ASSERT_FALSE(eng::Log::lines().empty());
        const std::string& line = eng::Log::lines().front();
        EXPECT_NE(line.find(file), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(readText(file + ".corrupt-1"), c.text);
        // What the game tells the player at start.
        EXPECT_EQ(p.setAsideFile(), file + ".corrupt-1");
        EXPECT_FALSE(p.startedFromBackup());
        // Frees the name again, so that each round can expect the number 1.
        fs::remove(file + ".corrupt-1");
    }
}

TEST_F(PrefsFileTest, OpenTellsWhatWasSetAsideAndCanSaveProbesTheFolder) {
    // Two saves are needed, because the first has no earlier file to turn into a backup. Now
    // ".bak" holds 1, ready for the damaged file below.
    saveValues({{"v", 1}});
    saveValues({{"v", 2}});
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_TRUE(p.setAsideFile().empty());
    std::string why;
    EXPECT_TRUE(p.canSave(why)) << why;
    for (auto& e : fs::directory_iterator(dir))  // the probe leaves nothing behind
        EXPECT_TRUE(e.path().filename() == "prefs.json" || e.path().filename() == "prefs.json.bak") << e.path();
    writeText(file, "{ damaged");
    // The same store is opened again and again, and each open must renew these answers. The
    // missing file that follows has to clear both the name and the backup flag left by this
    // damaged one.
    ASSERT_TRUE(p.open(file));
    EXPECT_EQ(p.setAsideFile(), file + ".corrupt-1");
    EXPECT_TRUE(p.startedFromBackup());
    ASSERT_TRUE(p.open(file + ".other"));  // a missing file is a fresh start, not a problem
    EXPECT_TRUE(p.setAsideFile().empty());
    EXPECT_FALSE(p.startedFromBackup());
    // A folder that cannot be made: its parent is a file (root may write anywhere else).
    writeText((dir / "blocker").string(), "");
    ASSERT_TRUE(p.open((dir / "blocker" / "prefs.json").string()));  // nothing there: a fresh start
    EXPECT_TRUE(p.setAsideFile().empty());
    EXPECT_FALSE(p.canSave(why));
    EXPECT_NE(why.find("cannot create the folder"), std::string::npos) << why;
    p.openInMemory();
    // A store in memory has no folder to probe, so saving counts as possible.
    EXPECT_TRUE(p.canSave(why));
}

// The backup holds the first save, so the values recovered are "v" = 1 and "s", not the later "v"
// = 2.
TEST_F(PrefsFileTest, CorruptFileFallsBackToTheBackupAndRepairsOnFlush) {
    saveValues({{"v", 1}, {"s", std::string("old")}});
    saveValues({{"v", 2}});
    const std::string bak = readText(file + ".bak");
    // The files set aside are not removed between rounds, so each gets the next number. The case
    // at index 0 ends up in ".corrupt-1" and the one at index 1 in ".corrupt-2", which the loop at
    // the end relies on.
    for (const auto& c : kCorrupt) {
        SCOPED_TRACE(c.name);
        eng::Log::clear();
        writeText(file, c.text);
        Prefs p;
        EXPECT_TRUE(p.open(file));
        EXPECT_TRUE(sameValues(p.all(), {{"v", 1}, {"s", std::string("old")}}));
        EXPECT_TRUE(eng::Log::contains("backup"));
        // The recovered values are not in a main file yet, so the store must be dirty straight
        // after open. Otherwise the flush would have nothing to do and the main file would stay
        // missing.
        EXPECT_TRUE(p.dirty());
        ASSERT_TRUE(p.flush());  // puts a good main file back, leaves the backup alone
        EXPECT_EQ(readText(file + ".bak"), bak);
        // The same values give the same bytes, so the repaired main file equals the backup it came
        // from.
        EXPECT_EQ(readText(file), bak);
    }
    // Every corrupt file was kept, none overwritten.
    for (std::size_t n = 1; n <= std::size(kCorrupt); ++n)
        EXPECT_EQ(readText(file + ".corrupt-" + std::to_string(n)), kCorrupt[n - 1].text);
}

TEST_F(PrefsFileTest, EveryTruncationOfAGoodFileFallsBackToTheBackup) {
    saveValues({{"old", 1}});
    saveValues(awkwardValues());
    const std::string good = readText(file);
    // The loop bound depends on this last byte. For a file of 100 bytes it tries lengths 0 to 98,
    // because 99 would drop only the newline and still parse.
    ASSERT_EQ(good.back(), '\n');
    // Cutting only the final newline still leaves a whole document.
    for (std::size_t len = 0; len + 1 < good.size(); ++len) {
        writeText(file, good.substr(0, len));
        eng::Log::clear();
        Prefs p;
        ASSERT_TRUE(p.open(file)) << len;
        ASSERT_TRUE(sameValues(p.all(), {{"old", 1}})) << len;
        // Without this the folder would gain one more file for each length tried.
        fs::remove(file + ".corrupt-1");
    }
}

// A missing main file is a fresh start only when there is no backup either. Here the state of the
// save before last comes back, so "v" is 1.
TEST_F(PrefsFileTest, MissingMainFileUsesTheBackup) {
    saveValues({{"v", 1}});
    saveValues({{"v", 2}});
    fs::remove(file);
    Prefs p;
    EXPECT_TRUE(p.open(file));
    EXPECT_EQ(p.getInt("v"), 1);
}

// With both files damaged nothing can be recovered: open fails, the store starts empty and the log
// names the backup too. The store still works, and its next flush writes a good main file.
TEST_F(PrefsFileTest, CorruptBackupIsReportedAndIgnored) {
    writeText(file, "{");
    writeText(file + ".bak", "}");
    Prefs p;
    EXPECT_FALSE(p.open(file));
    EXPECT_TRUE(p.all().empty());
    EXPECT_TRUE(eng::Log::contains(file + ".bak"));
    p.setInt("v", 1);
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(readText(file + ".bak"), "}");  // only a good main file replaces the backup
    EXPECT_EQ(reopen().size(), 1u);
}

// Moving the folder aside frees the path, which lets the later flush create a regular file there.
TEST_F(PrefsFileTest, UnreadablePathIsKeptAsideLikeACorruptFile) {
    fs::create_directories(file);  // a folder where the file should be
    Prefs p;
    EXPECT_FALSE(p.open(file));
    EXPECT_TRUE(eng::Log::contains("not a regular file"));
    EXPECT_TRUE(fs::is_directory(file + ".corrupt-1"));
    p.setInt("v", 4);
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(std::get<std::int32_t>(reopen().at("v")), 4);
}

// Opening does not merge: the unsaved "other" is dropped. openInMemory drops the values and the
// path, so the last flush succeeds without touching the file, which still holds 1.
TEST_F(PrefsFileTest, OpenReplacesWhatTheStoreHeld) {
    saveValues({{"v", 1}});
    Prefs p;
    p.setInt("other", 5);
    ASSERT_TRUE(p.open(file));
    EXPECT_TRUE(sameValues(p.all(), {{"v", 1}}));
    p.openInMemory();
    EXPECT_TRUE(p.all().empty());
    EXPECT_EQ(p.path(), "");
    p.setInt("v", 9);
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(std::get<std::int32_t>(reopen().at("v")), 1);
}

// The empty path holds only if no earlier test in the process left the shared store open on a
// file. Tests that use instance() therefore end with openInMemory, as this one does.
TEST(PrefsInstance, IsOneInMemoryStoreUntilOpened) {
    Prefs& a = Prefs::instance();
    EXPECT_EQ(&a, &Prefs::instance());
    EXPECT_EQ(a.path(), "");
    a.setInt("probe", 1);
    EXPECT_TRUE(a.flush());
    EXPECT_EQ(Prefs::instance().getInt("probe"), 1);
    a.openInMemory();
}

TEST(PrefsPath, DefaultPathFollowsTheXdgDataHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied before the loop, because setenv may invalidate what getenv returned.
    // Afterwards the pointers serve only to tell a set variable from an unset one.
    std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    struct Case {
        const char* xdg;  // nullptr = unset
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/strikeforce/prefs.json"},
        {nullptr, "/home/p", "/home/p/.local/share/strikeforce/prefs.json"},
        {"", "/home/p", "/home/p/.local/share/strikeforce/prefs.json"},
        {"relative/dir", "/home/p", "/home/p/.local/share/strikeforce/prefs.json"},
    };
    // An empty or relative XDG_DATA_HOME is ignored like an unset one, so "relative/dir" gives the
    // path below HOME and not one that depends on the working directory.
    for (const auto& c : cases) {
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1);
        else ::unsetenv("XDG_DATA_HOME");
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(Prefs::defaultPath(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment is shared by the whole process. A variable that was unset before is unset
    // again, not left as an empty string.
    if (savedXdg) ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    if (savedHome) ::setenv("HOME", home.c_str(), 1);
}

}  // namespace
