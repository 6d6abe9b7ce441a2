// The prize wheel screen: the free spin and its 23-hour countdown, paid spins, the
// prizes, and a wheel whose sectors cannot be drawn from. Built in code with the real
// main menu controller and popup, the free-spin timer on a manual clock.
#include <memory>

#include "EconomyFixture.hpp"
#include "engine/services/ManualClock.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/DailyBonusController.hpp"
#include "game/economy/DailySpinManager.hpp"
#include "game/economy/DailySpinUIController.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/MainMenuController.hpp"

namespace econtest {
namespace {

using eng::TimeSpan;
using sf::BonusItem;
using sf::DailySpinUIController;
using sf::GameConfiguration;

// Eight sectors of 12.5 %, prize codes 1..8, 45 degrees apart.
std::vector<BonusItem> eightSectors() {
    std::vector<BonusItem> items;
    // The chances add up to 8 * 12.5 = 100, exactly the whole, which the wheel still accepts. The
    // angles run from 0 for code 1 to 315 for code 8.
    for (int i = 1; i <= 8; ++i) items.push_back({i, 12.5f, 45.0f * static_cast<float>(i - 1)});
    return items;
}

// Holds plain pointers to the objects of the world made by the last build, so they are valid until
// that world is destroyed. A test that replaces the world must call build again before it uses
// them.
class DailySpinUIControllerTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The static flag may still be set from an earlier test, and a manager that finds it set
        // removes itself.
        sf::DailySpinManager::isCreated = false;
        clock = std::make_shared<eng::ManualClock>(*eng::DateTime::fromCivil(2025, 6, 1, 9, 30, 0));
        eng::Clock::setCurrent(clock);
    }
    void TearDown() override {
        EconomyTest::TearDown();
        eng::Clock::useSystem();
    }

    // The menu scene: the surviving timer and wallet, the main menu with its popup and
    // cash counter, and the wheel screen.
    void build(std::vector<BonusItem> sectors = eightSectors()) {
        // Saved settings such as cash or the spin count must be written before build is called,
        // since the step at its end already lets the managers and the screen read them.
        manager = &obj("DailySpinManager").addComponent<sf::DailySpinManager>();
        obj("StoreManager").addComponent<sf::StoreManager>();
        auto& popupObj = obj("GenericPopup");
        popup = &popupObj.addComponent<sf::GenericPopUp>();
        // The popup starts switched off, so a test that finds it active knows that something has
        // shown it.
        popupObj.setActive(false);
        menu = &obj("MainMenu").addComponent<sf::MainMenuController>();
        menu->genericPopup = &popupObj;
        menu->totalDollarsText = &obj("Cash").addComponent<eng::Text>();

        // The screen's references are all assigned between beginLoad and endLoad, and the world is
        // stepped just after that, so the controller does not run a frame with half of its fields
        // set.
        world->beginLoad();
        auto& screen = obj("DailySpin");
        auto& wheel = obj("Wheel", &screen);
        bonus = &wheel.addComponent<sf::DailyBonusController>();
        bonus->BonusItems = std::move(sectors);
        arrow = &obj("Arrow", &wheel);
        bonus->Arrow = arrow;
        ui = &screen.addComponent<DailySpinUIController>();
        ui->refBonus = bonus;
        ui->playBtn = play = &obj("Play", &screen).addComponent<eng::Button>();
        ui->buyspinBtn = buy = &obj("Buy", &screen).addComponent<eng::Button>();
        back = &obj("Back", &screen).addComponent<eng::Button>();
        ui->backSpin = &back->gameObject();
        ui->rewardPanel = rewardPanel = &obj("RewardPanel", &screen);
        ui->ClaimPanel = claimPanel = &obj("ClaimPanel", &screen);
        ui->BuyPanel = buyPanel = &obj("BuyPanel", &screen);
        ui->FreeSpinPanel = freePanel = &obj("FreeSpinPanel", &screen);
        // With the four panels hidden at first, a panel found active was opened by the screen.
        for (auto* p : {rewardPanel, claimPanel, buyPanel, freePanel}) p->setActive(false);
        ui->rewardText2 = rewardText = &obj("RewardText", rewardPanel).addComponent<eng::Text>();
        ui->RemaingingSpins = remaining = &obj("Remaining", &screen).addComponent<eng::Text>();
        ui->HR = hr = &obj("HR", buyPanel).addComponent<eng::Text>();
        ui->Min = mn = &obj("Min", buyPanel).addComponent<eng::Text>();
        ui->Sec = sec = &obj("Sec", buyPanel).addComponent<eng::Text>();
        world->endLoad(false);
        step();
    }
    // Runs until the pointer stops and the prize is shown.
    bool spinToTheEnd() {
        // An open reward panel marks the end of a spin. If it is still open from an earlier spin,
        // the loop does not run and the answer is true at once, so rewardOK has to close it before
        // a second spin in the same world is awaited. After 3600 steps without a prize the answer
        // is false.
        for (int i = 0; i < 60 * 60 && !rewardPanel->activeSelf(); ++i) step();
        return rewardPanel->activeSelf();
    }
    // The order is play, buy, back, which the expected lists in the tests follow.
    std::vector<bool> pressable() const { return {play->interactable, buy->interactable, back->interactable}; }
    std::vector<std::string> countdown() const { return {hr->text, mn->text, sec->text}; }
    static int cash() { return stored(GameConfiguration::cash_key); }
    void lastSpinAgo(TimeSpan ago) { prefs().setString("LastSpin", (clock->now() - ago).toBinaryText(*clock)); }

    std::shared_ptr<eng::ManualClock> clock;
    sf::DailySpinManager* manager = nullptr;
    sf::MainMenuController* menu = nullptr;
    sf::GenericPopUp* popup = nullptr;
    sf::DailyBonusController* bonus = nullptr;
    DailySpinUIController* ui = nullptr;
    eng::GameObject* arrow = nullptr;
    eng::Button *play = nullptr, *buy = nullptr, *back = nullptr;
    eng::GameObject *rewardPanel = nullptr, *claimPanel = nullptr, *buyPanel = nullptr, *freePanel = nullptr;
    eng::Text *rewardText = nullptr, *remaining = nullptr, *hr = nullptr, *mn = nullptr, *sec = nullptr;
};

TEST_F(DailySpinUIControllerTest, FreshInstallGetsAFreeSpinAndThenTheCountdownToTheNext) {
    build();
    EXPECT_EQ(stored("TotalSpins"), 1);
    EXPECT_EQ(remaining->text, "Remaining Spins  1");
    EXPECT_TRUE(freePanel->activeSelf());
    EXPECT_FALSE(buyPanel->activeSelf());
    // While the free spin is on offer the countdown shows zeros. The colons belong to the minute
    // and second texts themselves.
    EXPECT_EQ(countdown(), (std::vector<std::string>{"00", ":00", ":00"}));

    ui->ButtonPressed("Play");
    EXPECT_TRUE(ui->isFreeSpin);
    EXPECT_TRUE(bonus->isSpinning());
    // All three buttons are locked while the pointer turns and released together with the prize.
    EXPECT_EQ(pressable(), (std::vector<bool>{false, false, false}));
    step(30);
    EXPECT_FALSE(rewardPanel->activeSelf());
    ASSERT_TRUE(spinToTheEnd());
    EXPECT_EQ(rewardText->text, DailySpinUIController::rewardText(bonus->id));
    EXPECT_EQ(pressable(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(stored("DailyLoginDay"), 2);  // the free spin advances the login day
    // The fresh install's one saved spin is not used up by this free spin, which advances the
    // login day instead.
    EXPECT_EQ(stored("TotalSpins"), 1);
    // The draw is random here, so the expected cash depends on the code drawn. Codes 3, 5 and 8
    // pay cash, the others leave it at 0.
    EXPECT_EQ(cash(), 0 + (bonus->id == 3 ? 2000 : bonus->id == 5 ? 3000 : bonus->id == 8 ? 1500 : 0));

    // The clock moves on between the prize and OK, so the saved time can show that pressing OK
    // sets it anew.
    clock->advance(TimeSpan::fromSeconds(20));
    ui->rewardOK();
    EXPECT_FALSE(rewardPanel->activeSelf());
    EXPECT_TRUE(claimPanel->activeSelf());
    eng::DateTime last;
    std::string err;
    ASSERT_TRUE(eng::DateTime::fromBinaryText(prefs().getString("LastSpin"), *clock, last, err)) << err;
    EXPECT_EQ(last, clock->now());
    EXPECT_EQ(prefs().getString("SpinAvailable"), "true");
    EXPECT_FALSE(manager->isSpinAvailable);
    step();
    EXPECT_FALSE(freePanel->activeSelf());
    EXPECT_TRUE(buyPanel->activeSelf());
    // Each part is counted down by itself from 23, 59 and 60, so with no time elapsed the seconds
    // read 60. After 1 h 2 min 3 s the parts are 23 - 1 = 22, 59 - 2 = 57 and 60 - 3 = 57.
    EXPECT_EQ(countdown(), (std::vector<std::string>{"23", ":59", ":60"}));
    clock->advance(TimeSpan::fromSeconds(3600 + 2 * 60 + 3));
    step();
    EXPECT_EQ(countdown(), (std::vector<std::string>{"22", ":57", ":57"}));
    ui->ClaimPanelOff();
    EXPECT_FALSE(claimPanel->activeSelf());
}

TEST_F(DailySpinUIControllerTest, PaidSpinNeedsAThousandMenuCash) {
    struct Case {
        int cash;
        bool spins;
        int after;
    };
    // The price of 1000 is inclusive: exactly 1000 buys a spin and leaves 0, while 999 is refused
    // and kept.
    const Case cases[] = {{999, false, 999}, {1000, true, 0}, {5000, true, 4000}, {0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        // Each case is a fresh install: no world, no settings, and both static flags cleared so
        // that the new managers can register.
        world.reset();
        prefs().deleteAll();
        sf::StoreManager::isCreated = false;
        sf::DailySpinManager::isCreated = false;
        world = std::make_unique<eng::World>();
        put(GameConfiguration::cash_key, c.cash);
        build();
        ui->ButtonPressed("buySpin");
        EXPECT_FALSE(ui->isFreeSpin);
        EXPECT_EQ(bonus->isSpinning(), c.spins);
        EXPECT_EQ(cash(), c.after);
        // The warning popup and the spin exclude each other, so one flag of the case decides both
        // checks.
        EXPECT_EQ(popup->gameObject().activeSelf(), !c.spins);
        if (!c.spins) {
            EXPECT_EQ(popup->shownTitle(), "Warning");
            EXPECT_EQ(popup->shownMessage(), "Sorry ! \n You are out of Cash now.");
            EXPECT_EQ(popup->shownButton(), "OK");
            EXPECT_EQ(popup->action, "ok");
            // A refusal leaves the buttons pressable, and the loop moves on because there is no
            // prize to wait for.
            EXPECT_EQ(pressable(), (std::vector<bool>{true, true, true}));
            continue;
        }
        // The menu's cash text changes as soon as the spin is paid for, before any prize is known.
        EXPECT_EQ(menu->totalDollarsText->text, std::to_string(c.after));
        EXPECT_EQ(pressable(), (std::vector<bool>{false, false, false}));
        // This is the time written when the timer first started. The minute added before rewardOK
        // makes a rewritten time differ from it.
        const std::string lastSpin = prefs().getString("LastSpin");
        ASSERT_TRUE(spinToTheEnd());
        EXPECT_EQ(stored("DailyLoginDay", 1), 1);  // only the free spin counts a day
        clock->advance(TimeSpan::fromMinutes(1));
        ui->rewardOK();
        EXPECT_EQ(prefs().getString("LastSpin"), lastSpin);  // a paid spin leaves the free-spin timer alone
    }
}

TEST_F(DailySpinUIControllerTest, SpinOfferPopupStartsAPaidSpinWhenAccepted) {
    put(GameConfiguration::cash_key, 1500);
    build();
    // The flag is set to the opposite of what is about to happen, to show that a paid spin through
    // the popup neither depends on it nor changes it.
    ui->isFreeSpin = true;
    // This call just asks. The spin and its charge wait for PopUpAction, which closes the popup
    // and runs the stored "playSpin", taking 1000 of the 1500.
    ui->PurchaseSpingByPlay();
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popup->shownTitle(), "No spin available");
    EXPECT_EQ(popup->shownMessage(), "Do you want to Spin for 1000 Cash?");
    EXPECT_EQ(popup->shownButton(), "YES");
    EXPECT_EQ(popup->action, "playSpin");
    EXPECT_FALSE(bonus->isSpinning());
    popup->PopUpAction();
    EXPECT_FALSE(popup->gameObject().activeSelf());
    EXPECT_TRUE(bonus->isSpinning());
    EXPECT_EQ(cash(), 500);
    EXPECT_TRUE(ui->isFreeSpin);  // kept from before
}

TEST_F(DailySpinUIControllerTest, EachPrizeCodePaysItsPrizeAndShowsItsText) {
    struct Case {
        int id;
        const char* text;
        std::string key;
        int after;  // of key
    };
    // Every case starts with 100 cash and 2 health kits, so code 3 gives 100 + 2000 = 2100 and
    // code 6 gives 2 + 3 = 5. Codes 0 and 9 lie outside the prize range and must leave the text
    // and the settings as they were.
    const Case cases[] = {
        {1, "You have unlocked shotgun", "shotgun", 1},
        {2, "you have unlocked Sniper", "amSniper", 1},
        {3, "you have got 2000 Cash", "cashKey", 2100},
        {4, "You have unlocked MP5", "mp5", 1},
        {5, "you have got 3000 Cash", "cashKey", 3100},
        {6, "You have got 3 free health kits", "inv_count", 5},
        {7, "You have got 1 free health kit", "inv_count", 3},
        {8, "you have got 1500 Cash", "cashKey", 1600},
        {0, "previous", "cashKey", 100},
        {9, "previous", "inv_count", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        world.reset();
        prefs().deleteAll();
        sf::StoreManager::isCreated = false;
        sf::DailySpinManager::isCreated = false;
        world = std::make_unique<eng::World>();
        put("cashKey", 100);
        put("inv_count", 2);
        build();
        // These marker texts show which labels a prize rewrites. An unknown code keeps "previous",
        // and a prize that is not cash keeps the menu at "old".
        rewardText->text = "previous";
        menu->totalDollarsText->text = "old";
        ui->showRewardPopUp(c.id);
        EXPECT_EQ(rewardText->text, c.text);
        EXPECT_EQ(stored(c.key), c.after);
        // The panel opens for the unknown codes as well.
        EXPECT_TRUE(rewardPanel->activeSelf());
        const bool cashPrize = c.id == 3 || c.id == 5 || c.id == 8;
        EXPECT_EQ(menu->totalDollarsText->text, cashPrize ? std::to_string(c.after) : "old");
        for (const char* other : {"shotgun", "amSniper", "mp5"}) {
            // The weapon that was won is skipped and the others must still be locked, so a prize
            // cannot unlock more than its own.
            if (c.key != other) {
                EXPECT_EQ(stored(other), 0) << other;
            }
        }
    }
}

TEST_F(DailySpinUIControllerTest, WheelWhoseChancesExceedTheWholeStartsNoSpinAndChargesNothing) {
    put(GameConfiguration::cash_key, 5000);
    // The chances add up to 60 + 50 = 110, more than the whole, so the wheel refuses to draw. With
    // 5000 cash the price is no obstacle, which leaves the refused draw as the reason why nothing
    // starts.
    build({{1, 60, 0}, {3, 50, 180}});
    for (const char* action : {"Play", "buySpin"}) {
        SCOPED_TRACE(action);
        ui->ButtonPressed(action);
        EXPECT_FALSE(bonus->isSpinning());
        EXPECT_EQ(pressable(), (std::vector<bool>{true, true, true}));
    }
    EXPECT_EQ(cash(), 5000);
    EXPECT_TRUE(eng::Log::contains("Overall probability is greater than 1"));
    // Ten more seconds' worth of steps at 60 a second would bring up a prize that had been
    // scheduled in spite of the refusal.
    step(600);
    EXPECT_FALSE(rewardPanel->activeSelf());
}

TEST_F(DailySpinUIControllerTest, NoSavedSpinsLeftMakesThePlayButtonUnpressable) {
    put("TotalSpins", 0);
    build();
    // Saved spins limit just the play button. A player with none left can still buy.
    EXPECT_FALSE(play->interactable);
    EXPECT_TRUE(buy->interactable);
    EXPECT_EQ(remaining->text, "Remaining Spins  0");
}

TEST_F(DailySpinUIControllerTest, FreeSpinUsesASavedSpinOnlyWhenTheScreenCountsSome) {
    struct Case {
        int spinsAvailable;
        bool freeSpin;
        int totalAfter, dayAfter, spinsAvailableAfter;
    };
    // The saved total starts at 3. A free spin either uses one saved spin (row two, 3 to 2) or,
    // when the screen counts none, advances the login day (row one, 1 to 2), never both. Paid
    // spins do neither, and the screen's own count is unchanged in all four rows.
    const Case cases[] = {
        {0, true, 3, 2, 0},
        {2, true, 2, 1, 2},
        {2, false, 3, 1, 2},
        {0, false, 3, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.spinsAvailable) + (c.freeSpin ? " free" : " paid"));
        world.reset();
        prefs().deleteAll();
        sf::StoreManager::isCreated = false;
        sf::DailySpinManager::isCreated = false;
        world = std::make_unique<eng::World>();
        put("TotalSpins", 3);
        build();
        ui->spinsAvailable = c.spinsAvailable;
        // The end of a spin is called directly, without turning the wheel. Code 7 pays one health
        // kit, so the kit count is 1 in each case whatever happens to the spins.
        ui->spinComplete(7, c.freeSpin);
        EXPECT_EQ(stored("TotalSpins"), c.totalAfter);
        EXPECT_EQ(stored("DailyLoginDay", 1), c.dayAfter);
        EXPECT_EQ(ui->spinsAvailable, c.spinsAvailableAfter);
        EXPECT_EQ(remaining->text, "Remaining Spins  " + std::to_string(c.totalAfter));
        EXPECT_EQ(stored("inv_count"), 1);
    }
}

// The next start of the game: a new process with the saved settings kept.
class DailySpinRestartTest : public DailySpinUIControllerTest {
protected:
    // The clearing of the two flags stands for the new process, because statics would otherwise
    // carry over. The settings and the clock are left alone, so the cash and the time of the last
    // spin are still there after the build.
    void restart() {
        world.reset();
        sf::StoreManager::isCreated = false;
        sf::DailySpinManager::isCreated = false;
        world = std::make_unique<eng::World>();
        build({{3, 100, 0}});
    }
};

TEST_F(DailySpinRestartTest, TheFreePrizeIsPaidOnceEvenWhenThePlayerLeavesBeforePressingOk) {
    build({{3, 100, 0}});  // every spin pays 2000 menu cash
    ui->ButtonPressed("Play");
    ASSERT_TRUE(spinToTheEnd());
    EXPECT_EQ(cash(), 2000);
    // The offer is withdrawn when the prize is paid, not when OK is pressed. Otherwise leaving at
    // this point would allow a second free prize.
    EXPECT_FALSE(manager->isSpinAvailable);
    // The reward panel is still open; the free spin's handler reached again starts nothing.
    ui->ButtonPressed("Play");
    EXPECT_FALSE(bonus->isSpinning());
    // The extra steps give a second spin time to pay, so the unchanged 2000 shows that none was
    // started.
    step(600);
    EXPECT_EQ(cash(), 2000);

    // The game is closed without pressing OK and started again an hour later.
    clock->advance(TimeSpan::fromHours(1));
    restart();
    EXPECT_FALSE(manager->isSpinAvailable);
    EXPECT_FALSE(freePanel->activeSelf());
    EXPECT_TRUE(buyPanel->activeSelf());
    // The handler is called directly although the screen shows the buy panel, so the refusal has
    // to come from the handler and not from a hidden button.
    ui->ButtonPressed("Play");
    EXPECT_FALSE(bonus->isSpinning());
    EXPECT_EQ(cash(), 2000);

    // 23 hours after the prize the next start offers the free spin again.
    clock->advance(TimeSpan::fromHours(22));
    restart();
    EXPECT_TRUE(manager->isSpinAvailable);
    ui->ButtonPressed("Play");
    ASSERT_TRUE(spinToTheEnd());
    // The cash is kept across both restarts, so two free prizes make 2 * 2000 = 4000.
    EXPECT_EQ(cash(), 4000);
}

TEST_F(DailySpinUIControllerTest, APaidSpinThroughTheOfferPopupLeavesTheFreeSpinTimerAlone) {
    build();
    ui->ButtonPressed("Play");
    ASSERT_TRUE(spinToTheEnd());
    // OK sets the free spin's time and also closes the reward panel, which the second spinToTheEnd
    // needs in order to wait for a new prize.
    ui->rewardOK();
    const std::string freeSpinTime = prefs().getString("LastSpin");
    // Half an hour passes so that a timer touched by the paid spin would hold a different time.
    // The cash is then set to exactly one price, whatever the first spin paid.
    clock->advance(TimeSpan::fromMinutes(30));
    put(GameConfiguration::cash_key, 1000);
    ui->PurchaseSpingByPlay();
    popup->PopUpAction();
    ASSERT_TRUE(bonus->isSpinning());
    EXPECT_TRUE(ui->isFreeSpin);  // kept from the free spin
    ASSERT_TRUE(spinToTheEnd());
    ui->rewardOK();
    // The flag still says free during the paid spin, yet the saved time is unchanged, so rewardOK
    // cannot be going by that flag alone.
    EXPECT_EQ(prefs().getString("LastSpin"), freeSpinTime);
}

TEST_F(DailySpinUIControllerTest, ASpinAlreadyTurningOrAWheelSwitchedOffChargesNothingMore) {
    put(GameConfiguration::cash_key, 3000);
    build({{3, 100, 0}});
    ui->ButtonPressed("buySpin");
    ASSERT_TRUE(bonus->isSpinning());
    // One price is taken from 3000. The two calls below come while the pointer turns and must not
    // take another.
    EXPECT_EQ(cash(), 2000);
    // Reached again while the pointer turns (the offer popup's action, a call by name).
    ui->ButtonPressed("buySpin");
    ui->checkAndSpin();
    EXPECT_EQ(cash(), 2000);
    ASSERT_TRUE(spinToTheEnd());
    step(600);
    // 2000 left plus one prize of 2000 gives 4000. A second spin running alongside would have paid
    // again within the extra steps, and the sequence count of 0 shows that none is still waiting.
    EXPECT_EQ(cash(), 4000);  // one prize for the one spin paid
    EXPECT_EQ(bonus->runningSequenceCount(), 0);

    // A switched-off wheel cannot turn, so the price must not be taken and the buttons must not
    // stay locked waiting for a prize that will not come.
    bonus->gameObject().setActive(false);
    ui->ButtonPressed("buySpin");
    EXPECT_EQ(cash(), 4000);
    EXPECT_EQ(pressable(), (std::vector<bool>{true, true, true}));
}

TEST_F(DailySpinUIControllerTest, BackSwitchesTheWheelScreenOff) {
    build();
    ui->BackSpin();
    // activeSelf reads an object's own switch, so the back button has been switched off itself and
    // is not just hidden along with the screen.
    EXPECT_FALSE(back->gameObject().activeSelf());
    EXPECT_FALSE(ui->gameObject().activeSelf());
}

}  // namespace
}  // namespace econtest
