// The pre-mission weapon popup, on a small popup built in code.
#include "EconomyFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/services/SimulatedAdMediation.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace econtest {
namespace {

using sf::WeaponPopupController;

// Makes the popup's surroundings for each test: a clean singleton slot and a menu probe, both
// ready before a popup is built. The tests then call the popup's handlers, or switch its object
// off and on, and read the results back from the stored prefs and the widgets.
class WeaponPopupControllerTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The instance is static, so a popup from an earlier test could still be registered here.
        WeaponPopupController::instance.reset();
        menu = &makeMenu();
    }

    // The popup with "no weapon" plus four weapon icons; it wakes (and is enabled) at once.
    WeaponPopupController& makePopup() {
        // The fields are wired in the callback because the popup works out its icon, texts and
        // blocks while waking, before this call returns.
        return make<WeaponPopupController>("WeaponPopup", [&](WeaponPopupController& p) {
            auto* self = &p.gameObject();
            p.startButton = &obj("Start", self).addComponent<eng::Button>();
            p.gunsWarningSign = &obj("Warning", self);
            for (int i = 0; i < 5; ++i) p.gunsIcons.push_back(&obj("Icon" + std::to_string(i), self));
            // Not a child of the popup, so it can be on while the popup is off, which is the state
            // openGunSelector leaves.
            p.gunsSlector = &obj("Carousel");
            p.gunsSlector->setActive(false);
            p.grenadesUnlockBlock = &obj("Unlocked", self);
            p.grandesLockedBlock = &obj("Locked", self);
            p.grenadeQuanityText = &obj("Grenades", self).addComponent<eng::Text>();
            p.flashbangQuantityText = &obj("Flashbangs", self).addComponent<eng::Text>();
            p.mainMenu = menu->controller;
            p.noCashPanel = &obj("NoCash");
            p.noCashPanel->setActive(false);
            p.noVideoEffect = &obj("NoVideo");
        });
    }
    // Later visits: the first-visit defaults were written.
    WeaponPopupController& makeVisitedPopup() {
        // Must be written before the popup is built. With the key missing it would wake as on a
        // first visit, choose weapon 0 and add three grenades.
        put("FirstTime", 0);
        return makePopup();
    }
    // Which icon is on (-1: none, -2: more than one).
    static int iconOn(const WeaponPopupController& p) {
        // The first icon found replaces -1 with its index, and a second turns that into -2, which
        // then stays. With icons 1 and 3 on the value goes -1, 1, -2.
        int found = -1;
        for (int i = 0; i < static_cast<int>(p.gunsIcons.size()); ++i)
            if (on(p.gunsIcons[static_cast<std::size_t>(i)])) found = found == -1 ? i : -2;
        return found;
    }

    MenuProbe* menu = nullptr;
};

// Icon 0 stands for "no weapon", so weapon n lights icon n + 1: weapon 0 shows icon 1 and weapon 2
// shows icon 3.
TEST_F(WeaponPopupControllerTest, TheFirstVisitChoosesTheFirstWeaponAndGivesThreeGrenadesOnce) {
    auto& p = makePopup();
    EXPECT_EQ(WeaponPopupController::instance.get(), &p);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(stored("FirstTime", -1), 0);
    EXPECT_EQ(stored("SelectedGunIndex", -1), 0);
    EXPECT_EQ(stored("Grenades"), 3);
    EXPECT_EQ(p.selectedGunIndex, 0);
    EXPECT_EQ(iconOn(p), 1);
    EXPECT_TRUE(p.startButton->interactable);
    EXPECT_EQ(p.grenadeQuanityText->text, "3");
    EXPECT_EQ(p.flashbangQuantityText->text, "0");

    // Both values differ from the first-visit ones, so a second grant or a second default choice
    // would show up.
    put("Grenades", 1);
    put("SelectedGunIndex", 2);
    // Switching the object off and on stands for a later visit, because enabling the popup reads
    // the prefs again.
    p.gameObject().setActive(false);
    p.gameObject().setActive(true);
    EXPECT_EQ(stored("Grenades"), 1);
    EXPECT_EQ(stored("SelectedGunIndex"), 2);
    EXPECT_EQ(iconOn(p), 3);  // the earlier icon was switched off again
    EXPECT_EQ(p.grenadeQuanityText->text, "1");
}

TEST_F(WeaponPopupControllerTest, TheChosenWeaponDecidesTheIconTheStartButtonAndTheWarning) {
    struct Case {
        int selected;  // -1: key absent
        int level;
        int icon;
        bool startable;
        bool warning;
    };
    // The warning depends on the weapon and the level: weapon 0 is fine at level 2 and warned
    // about at 3, weapon 1 is fine at 8 and warned about at 9. Weapon 7 would need icon 8, which
    // does not exist, so no icon is lit but the start button still works.
    const Case cases[] = {
        {-1, 1, 0, false, true}, {0, 2, 1, true, false}, {0, 3, 1, true, true},  {1, 3, 2, true, false},
        {1, 8, 2, true, false},  {1, 9, 2, true, true},  {0, 9, 1, true, true},  {2, 9, 3, true, false},
        {3, 20, 4, true, false}, {7, 1, -1, true, false},
    };
    // One popup serves all rows, so each row also checks that the icon and warning of the row
    // before are cleared.
    auto& p = makeVisitedPopup();
    for (const auto& c : cases) {
        SCOPED_TRACE("weapon " + std::to_string(c.selected) + " level " + std::to_string(c.level));
        if (c.selected < 0)
            prefs().deleteKey("SelectedGunIndex");
        else
            put("SelectedGunIndex", c.selected);
        // The level has to be set before the popup is enabled again, since the warning is decided
        // then.
        sf::Globals::currentLevelNumber = c.level;
        p.gameObject().setActive(false);
        p.gameObject().setActive(true);
        EXPECT_EQ(p.selectedGunIndex, c.selected);
        EXPECT_EQ(iconOn(p), c.icon);
        EXPECT_EQ(p.startButton->interactable, c.startable);
        EXPECT_EQ(on(p.gunsWarningSign), c.warning);
    }
}

TEST_F(WeaponPopupControllerTest, GrenadeBlockIsLockedOnlyWhileLevelsClearedIsNegative) {
    put("Grenades", 4);
    put("Flashbang", 2);
    put("LevelsCleared", -1);
    auto& p = makeVisitedPopup();
    EXPECT_TRUE(on(p.grandesLockedBlock));
    EXPECT_FALSE(on(p.grenadesUnlockBlock));
    // While the block is locked the count is not written to the text, although four grenades are
    // stored.
    EXPECT_EQ(p.grenadeQuanityText->text, "");
    // 0 is the boundary: no cleared level is needed, only a value that is not negative.
    for (int cleared : {0, 5}) {
        put("LevelsCleared", cleared);
        p.checkGunStats();
        EXPECT_FALSE(on(p.grandesLockedBlock));
        EXPECT_TRUE(on(p.grenadesUnlockBlock));
        EXPECT_EQ(p.grenadeQuanityText->text, "4");
        EXPECT_EQ(p.flashbangQuantityText->text, "2");
    }
}

TEST_F(WeaponPopupControllerTest, ThrowablesCostSixHundredWeaponCashAndNeverTouchTheMenuCash) {
    struct Case {
        bool flash;
        int dollars;
        bool bought;
    };
    // 600 is exactly enough and leaves 0, 599 is refused and stays 599, and 1000 leaves 400.
    const Case cases[] = {{false, 600, true}, {false, 599, false}, {true, 1000, true}, {true, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flash ? "flashbang" : "grenade") + " with " + std::to_string(c.dollars));
        // SetUp runs once for the whole table, so each row repeats it by hand. The menu has to be
        // remade after the world is replaced and before the popup, which takes its controller.
        prefs().deleteAll();
        world = std::make_unique<eng::World>();
        WeaponPopupController::instance.reset();
        menu = &makeMenu();
        // The two counts differ, so a purchase credited to the wrong kind would be noticed.
        put("Grenades", 2);
        put("Flashbang", 5);
        put("cashKey", 3000);
        auto& p = makeVisitedPopup();
        menu->updateDollarsText();  // the top bar as the menu shows it
        // Written after the popup woke, so the handler has to read the balance at the moment of
        // the click.
        put("Dollars", c.dollars);
        if (c.flash)
            p.buyFlashbangOnClick();
        else
            p.buyGrenadeOnClick();
        // A refused purchase counts as a click too.
        EXPECT_EQ(menu->clicks(), 1);
        EXPECT_EQ(stored("Dollars"), c.bought ? c.dollars - 600 : c.dollars);
        EXPECT_EQ(stored("Grenades"), 2 + (c.bought && !c.flash ? 1 : 0));
        EXPECT_EQ(stored("Flashbang"), 5 + (c.bought && c.flash ? 1 : 0));
        EXPECT_EQ(p.grenadeQuanityText->text, std::to_string(stored("Grenades")));
        EXPECT_EQ(p.flashbangQuantityText->text, std::to_string(stored("Flashbang")));
        EXPECT_EQ(on(p.noCashPanel), !c.bought);
        EXPECT_EQ(menu->spendBursts(), c.bought ? 1 : 0);
        EXPECT_EQ(stored("cashKey"), 3000);
        EXPECT_EQ(menu->shownCash(), 3000);
    }
}

TEST_F(WeaponPopupControllerTest, AddGrenadeGivesThrowablesWithoutCharging) {
    put("Dollars", 100);
    auto& p = makeVisitedPopup();
    p.AddGrenade(false, 4);
    p.AddGrenade(true, 2);
    EXPECT_EQ(stored("Grenades"), 4);
    EXPECT_EQ(stored("Flashbang"), 2);
    EXPECT_EQ(p.grenadeQuanityText->text, "4");
    EXPECT_EQ(p.flashbangQuantityText->text, "2");
    EXPECT_EQ(stored("Dollars"), 100);
    // The spend effect plays once for each gift, even though nothing is charged.
    EXPECT_EQ(menu->spendBursts(), 2);
    // A negative gift cannot take the count below 0.
    p.AddGrenade(false, -10);
    // 4 - 10 would be -6, so the stored count stops at 0.
    EXPECT_EQ(stored("Grenades"), 0);
}

TEST_F(WeaponPopupControllerTest, TheGrenadeVideoPaysItsRewardOnlyWhenTheVideoReportsIt) {
    auto& p = makeVisitedPopup();
    p.WatchVideo(false);  // no integration manager: nothing
    EXPECT_TRUE(sentEvents().empty());

    eng::Services::instance().simulatedAds()->setSettings([] {
        eng::SimulatedAdSettings s;
        s.rewardedAvailable = false;
        return s;
    }());
    startedManager();
    // Taken as the baseline, so the checks below see only what the popup itself adds.
    const auto atStart = sentEvents();  // the manager's own start-up events
    p.WatchVideo(true);
    run(6.0);
    // With no video available even the click event is left out, and the reward key is never
    // created.
    EXPECT_FALSE(prefs().hasKey("DamageGrenade"));
    EXPECT_EQ(sentEvents(), atStart);

    eng::Services::instance().simulatedAds()->setSettings(eng::SimulatedAdSettings{});
    p.WatchVideo(false);
    auto expected = atStart;
    expected.push_back("grenade_add_video_clicked");
    // The event goes out at the click, long before the video has finished.
    EXPECT_EQ(sentEvents(), expected);
    // The reward is still missing 4 s after the click and has arrived by 6 s, so the popup is
    // destroyed between the two.
    run(4.0);
    EXPECT_FALSE(prefs().hasKey("DamageGrenade"));
    // The reward still arrives after the popup has gone.
    world->destroy(&p.gameObject());
    run(2.0);
    EXPECT_EQ(stored("DamageGrenade"), 3);
    // The video pays into its own key and leaves the ordinary grenade count alone.
    EXPECT_EQ(stored("Grenades"), 0);
}

TEST_F(WeaponPopupControllerTest, OpeningTheCarouselAndClearingTheVideoEffect) {
    auto& p = makeVisitedPopup();
    p.OffEffect();
    EXPECT_FALSE(on(p.noVideoEffect));
    p.openGunSelector();
    EXPECT_FALSE(p.gameObject().activeSelf());
    EXPECT_TRUE(on(p.gunsSlector));
    EXPECT_EQ(menu->clicks(), 1);
}

TEST_F(WeaponPopupControllerTest, APopupWithoutWidgetsOrMenuStillKeepsTheCounts) {
    put("Dollars", 700);
    // No field is wired, and FirstTime is missing, so waking still gives the three first-visit
    // grenades.
    auto& p = make<WeaponPopupController>("Bare", [](WeaponPopupController&) {});
    p.buyGrenadeOnClick();
    p.buyFlashbangOnClick();  // short now: no panel to show
    p.openGunSelector();
    // The grenade takes 700 down to 100 and raises the count from 3 to 4. The flashbang then finds
    // only 100 and is refused.
    EXPECT_EQ(stored("Dollars"), 100);
    EXPECT_EQ(stored("Grenades"), 4);
    EXPECT_EQ(stored("Flashbang"), 0);
}

TEST_F(WeaponPopupControllerTest, BlocksWiredToThePopupItselfAreReportedNotRecursedInto) {
    // Each block switch turned the popup off and on, which checked the stats again,
    // without end. Now the second entry is refused with a log line naming the popup.
    put("LevelsCleared", 1);
    // Cleared before the popup wakes, because the message may be logged during waking.
    eng::Log::clear();
    auto& p = make<WeaponPopupController>("SelfWired", [](WeaponPopupController& w) {
        // One block is switched on and the other off in the same check, so sharing the popup's
        // object makes the check toggle the popup itself.
        w.grandesLockedBlock = &w.gameObject();
        w.grenadesUnlockBlock = &w.gameObject();
    });
    step();
    EXPECT_TRUE(eng::Log::contains("WeaponPopupController on /SelfWired: a block or icon switches the popup itself"));
    p.checkGunStats();  // still usable afterwards
    // The first-visit grant was made once, despite the refused second entry and the extra check.
    EXPECT_EQ(stored("Grenades"), 3);
}

}  // namespace
}  // namespace econtest
