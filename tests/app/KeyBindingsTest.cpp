/*
 * Checks how key bindings are built, looked up, saved and merged from JSON. Most tests start from
 * the built-in defaults, parse a text or file over them, and look at the result through
 * actionsFor, binding or toJson. Parsing is a merge: what the text names replaces the current
 * value and the rest stays. It is also all or nothing, so a rejected text must leave the bindings
 * as they were. A player's own file goes through loadUserFile, which takes less from the file than
 * parse does.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>
#include <string>

#include "app/platform/KeyBindings.hpp"
#include "engine/core/Reflect.hpp"

using namespace app;

TEST(KeyBindings, DefaultsCoverTheGameControls) {
    KeyBindings k = KeyBindings::defaults();
    // Key names are spelled in mixed case on purpose ("a", "mouse right"), as lookup must ignore
    // case.
    struct Case {
        const char* key;
        Action action;
    } cases[] = {
        {"W", Action::MoveForward}, {"a", Action::MoveLeft},   {"S", Action::MoveBack},
        {"D", Action::MoveRight},   {"Mouse Left", Action::Fire}, {"mouse right", Action::Zoom},
        {"R", Action::Reload},      {"Space", Action::Jump},   {"C", Action::Crouch},
        {"Left Shift", Action::Run}, {"G", Action::Grenade},   {"F", Action::Flashbang},
        {"E", Action::Use},         {"Escape", Action::Pause}, {"F11", Action::Fullscreen},
        {"F3", Action::Overlay},    {"Q", Action::SwitchWeapon}, {"H", Action::Hint},
        {"Tab", Action::Objectives}, {"T", Action::AutoAim},
    };
    for (const auto& c : cases) {
        auto acts = k.actionsFor(c.key);
        // Exactly one action per key: a default key that drove two would fail here. The assert
        // also guards the acts[0] below.
        ASSERT_EQ(acts.size(), 1u) << c.key;
        EXPECT_EQ(acts[0], c.action) << c.key;
    }
    EXPECT_TRUE(k.actionsFor("P").empty());
}

TEST(KeyBindings, JsonRoundTripKeepsEverything) {
    KeyBindings k = KeyBindings::defaults();
    k.mouseSensitivity = 2.5f;
    k.invertY = true;
    k.lookWidget = "LookPad";
    k.binding(Action::Fire).keys = {"Mouse Left", "Return"};
    // Not started from defaults(), so a value missing from the written JSON cannot be hidden by a
    // matching default.
    KeyBindings back;
    std::string err;
    ASSERT_TRUE(back.parse(k.toJson(), "round trip", err)) << err;
    // Comparing the whole text also covers the bindings that are not checked one by one, such as
    // the second key given to Fire.
    EXPECT_EQ(back.toJson(), k.toJson());
    EXPECT_FLOAT_EQ(back.mouseSensitivity, 2.5f);
    EXPECT_TRUE(back.invertY);
    EXPECT_EQ(back.lookWidget, "LookPad");
}

TEST(KeyBindings, FileOverridesOnlyWhatItNames) {
    KeyBindings k = KeyBindings::defaults();
    std::string err;
    // Each action names just one of its two lists, to show that the merge works per list and not
    // per action.
    ASSERT_TRUE(k.parse(R"({"actions": {"Jump": {"keys": ["J"]}, "Fire": {"widgets": ["BigRedButton"]}}})",
                        "user.json", err))
        << err;
    // A named list replaces the old one and is not added to it, so Space no longer jumps.
    EXPECT_TRUE(k.actionsFor("Space").empty());
    ASSERT_EQ(k.actionsFor("j").size(), 1u);
    EXPECT_EQ(k.binding(Action::Jump).widgets, std::vector<std::string>{"JumpButton"});  // kept
    EXPECT_EQ(k.binding(Action::Fire).keys, std::vector<std::string>{"Mouse Left"});    // kept
    EXPECT_EQ(k.binding(Action::Fire).widgets, std::vector<std::string>{"BigRedButton"});
    EXPECT_FLOAT_EQ(k.mouseSensitivity, 1.0f);
}

TEST(KeyBindings, OneKeyMayDriveSeveralActions) {
    KeyBindings k = KeyBindings::defaults();
    std::string err;
    // Giving W to Run does not take it from MoveForward; a lookup returns both.
    ASSERT_TRUE(k.parse(R"({"actions": {"Run": {"keys": ["W"]}}})", "x", err)) << err;
    auto acts = k.actionsFor("w");
    ASSERT_EQ(acts.size(), 2u);
    // The order of the result is pinned too: MoveForward comes before Run.
    EXPECT_EQ(acts[0], Action::MoveForward);
    EXPECT_EQ(acts[1], Action::Run);
}

TEST(KeyBindings, BadFilesAreRejectedWholeWithThePlaceNamed) {
    // Each message has the form file, place, reason. The place is a dotted path with list
    // positions counted from 0, so the second key of Fire is actions.Fire.keys[1].
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"{", "bind.json: not valid JSON"},
        {"[]", "bind.json: top level: expected an object"},
        {R"({"actions": {"Shoot": {"keys": ["X"]}}})", "bind.json: actions.Shoot: unknown action"},
        {R"({"actions": {"Fire": {"keys": ["X", "NoSuchKey"]}}})",
         "bind.json: actions.Fire.keys[1]: unknown key 'NoSuchKey'"},
        {R"({"actions": {"Fire": {"keys": "X"}}})", "bind.json: actions.Fire.keys: expected a list of texts"},
        {R"({"actions": {"Fire": {"keys": [3]}}})", "bind.json: actions.Fire.keys[0]: expected a text"},
        {R"({"actions": {"Fire": {"buttons": []}}})", "bind.json: actions.Fire.buttons: unknown field"},
        {R"({"actions": {"Fire": {"widgets": [""]}}})", "bind.json: actions.Fire.widgets[0]: empty name"},
        {R"({"actions": {"Fire": ["X"]}})", "bind.json: actions.Fire: expected an object"},
        {R"({"mouseSensitivity": -1})", "bind.json: mouseSensitivity: expected a number above 0"},
        {R"({"mouseSensitivity": "fast"})", "bind.json: mouseSensitivity: expected a number"},
        {R"({"invertY": 1})", "bind.json: invertY: expected true or false"},
        {R"({"lookWidget": 5})", "bind.json: lookWidget: expected a text"},
        {R"({"sensitivity": 1})", "bind.json: sensitivity: unknown setting"},
    };
    for (const auto& c : cases) {
        KeyBindings k = KeyBindings::defaults();
        // The full text serves as a snapshot: any setting or binding changed by a failed parse
        // would show up in the comparison.
        const std::string before = k.toJson();
        std::string err;
        EXPECT_FALSE(k.parse(c.json, "bind.json", err));
        // A substring match, so the parser may add detail to the message, such as where the JSON
        // broke off.
        EXPECT_NE(err.find(c.error), std::string::npos) << c.json << "\n got: " << err;
        EXPECT_EQ(k.toJson(), before) << c.json;  // nothing applied
    }
}

TEST(KeyBindings, PartlyValidFileChangesNothing) {
    KeyBindings k = KeyBindings::defaults();
    std::string err;
    // invertY and Jump are valid by themselves; the unknown action "Nope" must keep both from
    // being applied.
    EXPECT_FALSE(k.parse(R"({"invertY": true, "actions": {"Jump": {"keys": ["J"]}, "Nope": {}}})", "f", err));
    EXPECT_FALSE(k.invertY);
    EXPECT_FALSE(k.actionsFor("Space").empty());
}

TEST(KeyBindings, MissingFileIsAnError) {
    KeyBindings k;
    std::string err;
    EXPECT_FALSE(k.loadFile("/nonexistent/keys.json", err));
    EXPECT_NE(err.find("/nonexistent/keys.json"), std::string::npos);
}

TEST(KeyBindings, ShippedDefaultsFileMatchesTheBuiltInOnes) {
    // An environment variable, when set, wins over the compiled-in path of the same name, so the
    // test can run against another source folder.
    const char* root = std::getenv("SF_SOURCE_DIR");
    std::string dir = root ? root : SF_SOURCE_DIR;
    KeyBindings fromFile;
    std::string err;
    ASSERT_TRUE(fromFile.loadFile(dir + "/content/desktop/keybindings.json", err)) << err;
    // The defaults exist twice, in code and in the shipped file. Changing one without the other
    // fails here.
    EXPECT_EQ(fromFile.toJson(), KeyBindings::defaults().toJson());
}

TEST(KeyBindings, KeyNamesAreNormalised) {
    // Outer blanks go, inner runs of blanks shrink to one, and letters become lower case.
    EXPECT_EQ(KeyBindings::normalise("  Left   Shift "), "left shift");
    EXPECT_EQ(KeyBindings::normalise("ESCAPE"), "escape");
    EXPECT_TRUE(KeyBindings::isKnownKey("left shift"));
    // Accepted in mixed case as well, so callers need not normalise a name before asking.
    EXPECT_TRUE(KeyBindings::isKnownKey("Mouse Middle"));
    EXPECT_FALSE(KeyBindings::isKnownKey("Mouse Fourth"));
    EXPECT_FALSE(KeyBindings::isKnownKey(""));
}

// The player's copy in the data folder is written once, on the first run. One saved by an
// older version names fewer on-screen buttons per action; its keys and settings count, but
// the buttons a key presses are the game's, or E would never press a device button added since.
TEST(KeyBindings, PlayersOwnFileKeepsItsKeysButNotAnOldButtonList) {
    // The process id keeps test runs that happen at the same time out of each other's folder.
    const std::string dir = ::testing::TempDir() + "keybindings-user-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/keybindings.json";
    {
        // The inner block closes the stream, which flushes the text to disk before loadUserFile
        // reads it.
        std::ofstream out(file);
        out << R"({"mouseSensitivity": 2.5, "invertY": true, "lookWidget": "OldPad",
                   "actions": {"Use": {"keys": ["E"], "widgets": ["PickButton"]},
                               "Jump": {"keys": ["J"], "widgets": ["OldJump"]}}})";
    }
    KeyBindings k = KeyBindings::defaults();
    std::string err;
    ASSERT_TRUE(k.loadUserFile(file, err)) << err;
    // Both button lists and the look widget in the file differ from the defaults and must be
    // ignored, while the keys and the two settings below are taken over.
    EXPECT_EQ(k.binding(Action::Use).widgets, KeyBindings::defaults().binding(Action::Use).widgets);
    EXPECT_EQ(k.binding(Action::Jump).widgets, KeyBindings::defaults().binding(Action::Jump).widgets);
    EXPECT_EQ(k.lookWidget, KeyBindings::defaults().lookWidget);
    EXPECT_EQ(k.binding(Action::Jump).keys, std::vector<std::string>{"J"});
    EXPECT_TRUE(k.actionsFor("Space").empty());
    EXPECT_FLOAT_EQ(k.mouseSensitivity, 2.5f);
    EXPECT_TRUE(k.invertY);

    // A broken copy changes nothing, and says which file.
    { std::ofstream(file) << R"({"actions": {"Jump": {"keys": ["NoSuchKey"]}}})"; }
    // A fresh object, because k already carries the player's keys and could not show that nothing
    // changed.
    KeyBindings again = KeyBindings::defaults();
    EXPECT_FALSE(again.loadUserFile(file, err));
    EXPECT_NE(err.find(file), std::string::npos);
    EXPECT_EQ(again.toJson(), KeyBindings::defaults().toJson());
    std::filesystem::remove_all(dir);
}
