// The shipped HUD of each mode as the desktop draws it after keyboard and mouse input
// (content/desktop/hud.json's layout), and after a touch: every text readable, none
// over another, the health figure in its corner, and in the desktop layout no wording
// that asks for a tap on a control it leaves out. Missions are reached through the
// menu, as a player does.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/platform/DesktopInput.hpp"
#include "app/render/DesktopHud.hpp"
#include "app/render/Font.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/mission/TutorialController.hpp"
#include "game/shell/GameConfiguration.hpp"
#include "tests/game/shell/StoryLevelFixture.hpp"

namespace {

using app::DrawnText;
using shelltest::kFrame;

class DesktopHudLayoutTest : public shelltest::StoryLevelTest {
protected:
    app::DesktopLayout layout;
    app::Font font;

    void SetUp() override {
        StoryLevelTest::SetUp();
        std::ifstream in(std::string(SF_SOURCE_DIR) + "/content/desktop/hud.json");
        std::string err;
        ASSERT_TRUE(layout.load(nlohmann::json::parse(in), err)) << err;
        ASSERT_FALSE(layout.touchOnly.empty());
        ASSERT_TRUE(font.loadFile(app::defaultUiFontPath(), err)) << err;
    }

    // Level n of level mode's first mission from the menu's grid, past its briefing.
    void startLevel(int n) {
        reachMenu();
        for (int k = 1; k <= 15; ++k) sf::GameConfiguration::SetIntegerGameKeyValue("lvlstaus1" + std::to_string(k), 1);
        openLevelPage(1);
        for (int page = 0; page < (n - 1) / 8; ++page) {
            press("/Canvas/UIRoot/LevelSelectionScreen/NextButton");
            run(0.2);
        }
        press(std::string(kGrid) + "LevelButton" + std::to_string((n - 1) % 8 + 1));
        waitForGameplay();
        world->step(kFrame);
        tap("/LevelMode/HUD/Briefing/StartMissionButton");
        ASSERT_EQ(world->time().timeScale, 1.0f);
    }

    bool touchLayout = false;  // what faults() looks at: the phone's layout, else the desktop's
    std::vector<DrawnText> desktopTexts() { return app::drawnTexts(*world, 720, font, layout, false); }
    std::vector<DrawnText> shownTexts() { return app::drawnTexts(*world, 720, font, layout, touchLayout); }
    // Two boxes closer than `gap` pixels read as one: a figure touching the next is misread.
    static bool overlap(const DrawnText& a, const DrawnText& b, float gap = 3) {
        return a.x0 < b.x1 + gap && b.x0 < a.x1 + gap && a.y0 < b.y1 + gap && b.y0 < a.y1 + gap;
    }
    // The pictures and bars the desktop draws (not the full-screen layers, nor see-through
    // ones), each with its screen box (pixels, y down).
    std::vector<std::pair<const eng::GameObject*, DrawnText>> drawnImages() {
        std::vector<std::pair<const eng::GameObject*, DrawnText>> out;
        for (const auto& item : eng::UiSystem::of(*world).drawList()) {
            auto* img = dynamic_cast<eng::Image*>(item.graphic);
            if (!img || item.alpha <= 0 || img->color.a * item.alpha < 0.05f) continue;
            if (layout.leavesOut(img->gameObject(), touchLayout)) continue;
            DrawnText d{img->gameObject().path(), "", 1e9f, 1e9f, -1e9f, -1e9f};
            const eng::Vec2 lo = item.rect.min, hi = item.rect.max();
            for (eng::Vec2 p : {lo, hi, eng::Vec2{lo.x, hi.y}, eng::Vec2{hi.x, lo.y}}) {
                const eng::Vec2 q = item.toScreen.apply(p);
                d.x0 = std::min(d.x0, q.x);
                d.x1 = std::max(d.x1, q.x);
                d.y0 = std::min(d.y0, 720 - q.y);
                d.y1 = std::max(d.y1, 720 - q.y);
            }
            if ((d.x1 - d.x0) * (d.y1 - d.y0) > 1280 * 720 / 4) continue;
            out.emplace_back(&img->gameObject(), d);
        }
        return out;
    }
    static std::string describe(const DrawnText& t) {
        std::ostringstream s;
        s << t.path << " \"" << t.text << "\" [" << t.x0 << "," << t.y0 << " - " << t.x1 << "," << t.y1 << "]";
        return s.str();
    }
    // What a player reads wrong in the layout looked at, one line each; empty when all is well.
    std::vector<std::string> layoutFaults(const std::string& hpPath) {
        std::vector<std::string> out;
        const auto texts = shownTexts();
        const auto images = drawnImages();
        bool health = false;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const DrawnText& t = texts[i];
            if (t.x0 < 0 || t.y0 < 0 || t.x1 > 1280 || t.y1 > 720) out.push_back("off screen: " + describe(t));
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (overlap(t, texts[j])) out.push_back("overlap: " + describe(t) + " / " + describe(texts[j]));
            // A text on a picture or bar other than its own button's reads as a mistake.
            const eng::GameObject* textObject = world->find(t.path);
            for (const auto& [imageObject, box] : images) {
                bool own = false;
                for (const eng::GameObject* o = textObject; o && !own; o = o->parent()) own = o == imageObject;
                if (!own && overlap(t, box, 0)) out.push_back("over a picture: " + describe(t) + " / " + box.path);
            }
            for (const char* touchWord : {"TAP ", "Tap ", "DRAG", "drag ", "STICK", "the stick"})
                if (!touchLayout && t.text.find(touchWord) != std::string::npos)
                    out.push_back("touch wording: " + describe(t));
            if (t.path == hpPath && !t.text.empty() && std::isdigit(static_cast<unsigned char>(t.text[0])))
                health = true;
        }
        if (!health) out.push_back("no health figure at " + hpPath);
        return out;
    }
    // The desktop layout's faults, then the phone layout's (the same HUD after a touch).
    std::vector<std::string> faults(const std::string& hpPath) {
        touchLayout = false;
        auto out = layoutFaults(hpPath);
        touchLayout = true;
        for (const auto& f : layoutFaults(hpPath)) out.push_back("touch layout: " + f);
        touchLayout = false;
        return out;
    }
    int drawnHints() {
        int n = 0;
        for (const auto& t : desktopTexts())
            if (t.path.find("/Controls/Tip") != std::string::npos) ++n;
        return n;
    }
};

constexpr const char* kStoryHp = "/StoryMode/HUD/Controls/HPText";
constexpr const char* kLevelHp = "/LevelMode/HUD/Controls/HPText";

// The story missions: the compound, the hostage cannery, and the bomb depot with the
// charge planted and its countdown running, where the health figure must stay.
TEST_F(DesktopHudLayoutTest, StoryMissionsReadCleanly) {
    for (int level : {3, 1, 2}) {
        SCOPED_TRACE("story level object " + std::to_string(level));
        restartWorld();
        startStoryLevel(level);
        run(2.5);
        EXPECT_EQ(faults(kStoryHp), std::vector<std::string>{});
        // The grenade count keeps a caption with its key where the desktop leaves GRENADE out.
        auto captioned = [&](bool touch) {
            for (const auto& t : app::drawnTexts(*world, 720, font, layout, touch))
                if (t.path == std::string(kControls) + "GrenadeKeyCaption") return true;
            return false;
        };
        EXPECT_TRUE(captioned(false));
        EXPECT_FALSE(captioned(true)) << "the phone's GRENADE button says it";
    }
    clearGuards();
    ASSERT_TRUE(walk({{-2.5f, -16.5f}, {-2.0f, -9}, {-4.5f, 2}, {-5, 14}, {-6.5f, 23}}));
    run(0.1);
    tap(std::string(kControls) + "BombButton");
    run(1.0);
    ASSERT_TRUE(shown(std::string(kHud) + "Timer")) << "the bomb countdown runs";
    EXPECT_EQ(faults(kStoryHp), std::vector<std::string>{});
}

// The tutorial levels show their hints over the HUD (the warehouse's AUTO hint sat on
// the ammunition figures); in the desktop layout they speak of keys and the mouse,
// while the HUD's own texts keep the phone's wording.
TEST_F(DesktopHudLayoutTest, LevelModeHintsReadCleanlyAndSpeakOfTheDesktop) {
    struct Case {
        int level;
        std::string tip;        // a tutorial hint it shows at the start
        std::string phone;      // that hint's own text
        std::string desktop;    // what the desktop draws for it
    };
    const std::vector<Case> cases = {
        {1, "TipFire", "TAP FIRE TO SHOOT", "CLICK TO SHOOT"},
        {2, "TipStick", "DRAG THE STICK TO MOVE", "PRESS W A S D TO MOVE"},
        {3, "TipAuto", "AUTO FIRES WHEN THE SIGHT IS ON AN ENEMY", "PRESS T: AUTO FIRES WHEN THE SIGHT IS ON AN ENEMY"},
        {4, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        restartWorld();
        startLevel(c.level);
        run(0.5);
        EXPECT_EQ(faults(kLevelHp), std::vector<std::string>{});
        if (c.tip.empty()) continue;
        const std::string path = "/LevelMode/HUD/Controls/" + c.tip;
        ASSERT_TRUE(shown(path));
        EXPECT_EQ(text(path), c.phone) << "the HUD's text is left as the game wrote it";
        bool drawn = false;
        for (const auto& t : desktopTexts())
            if (t.path == path) {
                drawn = true;
                EXPECT_EQ(t.text, c.desktop);
            }
        EXPECT_TRUE(drawn) << c.tip;
        for (const auto& t : app::drawnTexts(*world, 720, font, layout, true)) {
            if (t.path != path) continue;
            EXPECT_EQ(t.text, c.phone) << "the phone layout draws the phone's wording";
        }
    }
    // Level 2's stick hint gives way to the run hint at the first drag; both read cleanly.
    restartWorld();
    startLevel(2);
    const int finger = touchDown("/LevelMode/HUD/Controls/Joystick");
    slide(finger, {0, 90}, 10);
    lift(finger);
    EXPECT_EQ(drawnHints(), 1);
    EXPECT_EQ(faults(kLevelHp), std::vector<std::string>{});
}

// The warehouse level's AUTO hint names the T key on the desktop, where AUTO is not
// drawn; T presses AUTO, which switches automatic fire on and takes the hint away.
TEST_F(DesktopHudLayoutTest, TheAutoKeyPressesTheHiddenAutoButton) {
    startLevel(3);
    const std::string tip = "/LevelMode/HUD/Controls/TipAuto";
    ASSERT_TRUE(shown(tip));
    app::DesktopInput input(app::KeyBindings::defaults());
    auto key = [&](bool down) {
        app::InputEvent e;
        e.type = down ? app::InputEventType::KeyDown : app::InputEventType::KeyUp;
        e.key = "T";
        input.handle(e, *world);
        for (int i = 0; i < 2; ++i) {
            input.update(*world);
            world->step(kFrame);
        }
    };
    key(true);
    key(false);
    EXPECT_FALSE(shown(tip)) << "the tutorial saw AUTO pressed";
}

// Walking the bomb mission's yard with the stick sounds a footstep a stride on the desktop;
// standing still sounds none.
TEST_F(DesktopHudLayoutTest, FootstepsFollowTheStickOnTheGround) {
    app::DesktopHud hud;
    std::ifstream in(std::string(SF_SOURCE_DIR) + "/content/desktop/hud.json");
    std::string err;
    ASSERT_TRUE(hud.load(nlohmann::json::parse(in).at("feel"), err)) << err;
    startStoryLevel(2);
    clearGuards();
    int steps = 0;
    auto listen = [&] {
        hud.update(*world, kFrame);
        if (hud.shown().footstep) ++steps;
        return false;
    };
    for (int i = 0; i < 120; ++i) {
        world->step(kFrame);
        listen();
    }
    EXPECT_EQ(steps, 0) << "standing at the gate";
    const eng::Vec3 from = body()->transform().position();
    ASSERT_TRUE(walk({{-2.5f, -16.5f}, {-2.0f, -9}, {-4.5f, 2}}, listen));
    const float walked = flatDistance(from, body()->transform().position());
    ASSERT_GT(walked, 10.0f);
    EXPECT_GE(steps, static_cast<int>(walked / hud.tuning().runStride) - 1) << walked << " m walked";
    EXPECT_LE(steps, static_cast<int>(walked * 1.6f / hud.tuning().stepStride) + 1) << walked << " m walked";
}

}  // namespace
