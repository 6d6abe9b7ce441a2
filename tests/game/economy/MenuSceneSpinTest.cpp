// The prize wheel and the pack store of the game's own main menu scene, reached the way
// the player reaches them: through the menu controller and the screens' buttons.
#include <cmath>

#include "EconomyFixture.hpp"
#include "engine/core/Transform.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "game/economy/DailyBonusController.hpp"
#include "game/economy/DailySpinManager.hpp"
#include "game/economy/DailySpinUIController.hpp"
#include "game/economy/Store.hpp"

namespace econtest {
namespace {

// Loads the game's real content from the boot scene, waits for the main menu and plays the prize
// wheel there through buttons and menu calls. Each test calls loadMenu first, because menu() and
// the screen lookups need the live scene. Payouts are checked by taking a Winnings snapshot before
// a spin, reading the drawn prize from the wheel afterwards and comparing the saved values with
// after(). Since the prize is drawn at random, expected results are worked out from its code.
// Screen positions come from the UI draw list, so the checks on pointer and labels follow what is
// really drawn.
class MenuSceneSpinTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // This and the flag below are static, so values left by an earlier test in the same
        // process would otherwise carry over into this one.
        sf::MainMenuController::instance.reset();
        sf::DailySpinManager::isCreated = false;
    }
    eng::SceneManager& scenes() { return eng::SceneManager::of(*world); }
    void loadMenu() {
        std::vector<eng::ContentError> errors;
        ASSERT_TRUE(scenes().setContent(std::string(SF_SOURCE_DIR) + "/content", &errors))
            << (errors.empty() ? "" : errors.front().text());
        ASSERT_TRUE(scenes().loadSceneNow(0, &errors)) << (errors.empty() ? "" : errors.front().text());
        // Scene 0 is only the start: the menu becomes active some steps later. The cap of 600
        // steps turns a load that never arrives into a failed assertion instead of a hang.
        for (int i = 0; i < 60 * 10 && scenes().activeSceneName() != "MainMenu"; ++i) step();
        ASSERT_EQ(scenes().activeSceneName(), "MainMenu");
        run(2.5);
        ASSERT_TRUE(sf::MainMenuController::instance);
    }
    // Dereferences without a check, so it is valid only once loadMenu has passed. That is why the
    // tests wrap loadMenu in ASSERT_NO_FATAL_FAILURE.
    sf::MainMenuController& menu() { return *sf::MainMenuController::instance; }

    // Where a graphic is drawn this frame: the screen box around its (turned) rectangle.
    struct Box {
        // Starts inside out so that the first corner sets both ends. A box left like this overlaps
        // nothing and has its centre at (0, 0), so check drawn before relying on either answer.
        eng::Vec2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
        bool drawn = false;
        eng::Vec2 centre() const { return (min + max) * 0.5f; }
        bool overlaps(const Box& o) const {
            // Strict comparisons: boxes that only share an edge, such as 0..10 and 10..20, do not
            // overlap.
            return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
        }
    };
    // Merges all visible draw items of the object into one box. Items that are fully transparent
    // count as not drawn.
    Box screenBox(const eng::GameObject* go) const {
        Box b;
        for (const auto& item : eng::UiSystem::of(*world).drawList()) {
            if (!item.graphic || &item.graphic->gameObject() != go || item.alpha <= 0) continue;
            const eng::Vec2 lo = item.rect.min, hi = item.rect.max();
            // All four corners are needed once the rectangle is turned. For a square of side 2
            // turned by 45 degrees about its centre, lo and hi alone land on one vertical line and
            // would give a box of no width.
            for (eng::Vec2 p : {lo, hi, eng::Vec2{lo.x, hi.y}, eng::Vec2{hi.x, lo.y}}) {
                const eng::Vec2 s = item.toScreen.apply(p);
                b.min = {std::min(b.min.x, s.x), std::min(b.min.y, s.y)};
                b.max = {std::max(b.max.x, s.x), std::max(b.max.y, s.y)};
            }
            b.drawn = true;
        }
        return b;
    }
    // The prize labels on the wheel, by prize code (1..8), and the fixed pointer.
    const eng::GameObject* label(int prize) const {
        return world->find("/Canvas/UIRoot/DailySpinScreen/Wheel/Disc/Sector" + std::to_string(prize) + "/Text");
    }
    const eng::GameObject* pointer() const { return world->find("/Canvas/UIRoot/DailySpinScreen/Wheel/Pointer"); }

    // What the saved prizes add up to, to see a prize paid exactly once.
    struct Winnings {
        int cash, kits, shotgun, sniper, mp5;
        // Compares every field, so a payout of the wrong kind shows up as well as a missing or
        // doubled one.
        bool operator==(const Winnings&) const = default;
    };
    static Winnings winnings() {
        // The values must stay in the order the fields are declared: all are int, so a swap would
        // still compile.
        return {sf::StoreManager::GetTotalCashCount(), stored(sf::GameConfiguration::inv_count),
                stored(sf::GameConfiguration::shotgun), stored(sf::GameConfiguration::amSniper),
                stored(sf::GameConfiguration::mp5)};
    }
    // Works on a copy, leaving the caller's snapshot intact. Cash and kits add up, while a weapon
    // is set to 1, so winning one already owned expects no change. An unknown prize code fails the
    // test but still returns.
    static Winnings after(Winnings w, int prize) {
        switch (prize) {
            case 1: w.shotgun = 1; break;
            case 2: w.sniper = 1; break;
            case 3: w.cash += 2000; break;
            case 4: w.mp5 = 1; break;
            case 5: w.cash += 3000; break;
            case 6: w.kits += 3; break;
            case 7: w.kits += 1; break;
            case 8: w.cash += 1500; break;
            default: ADD_FAILURE() << "prize " << prize;
        }
        return w;
    }
};

TEST_F(MenuSceneSpinTest, TheFreeSpinOfAFreshInstallTurnsThePointerOntoItsSectorAndPaysOnce) {
    ASSERT_NO_FATAL_FAILURE(loadMenu());
    ASSERT_EQ(world->findObjectsOfType<sf::DailySpinManager>(true).size(), 1u);  // from the boot scene
    auto* screen = world->findObjectOfType<sf::DailySpinUIController>(true);
    ASSERT_TRUE(screen);
    auto* wheel = screen->refBonus.get();
    ASSERT_TRUE(wheel && wheel->Arrow && wheel->SpineSound && wheel->ChoiceEndedSound);
    ASSERT_EQ(wheel->BonusItems.size(), 8u);
    EXPECT_FALSE(on(screen->rewardPanel));
    EXPECT_FALSE(on(screen->ClaimPanel));

    menu().OpenSpinUI();
    // Runs a little past the cover time before the screen's state is read.
    run(sf::MainMenuController::kCoverTime + 0.1);
    ASSERT_TRUE(screen->manager && screen->manager->isSpinAvailable);
    EXPECT_TRUE(on(screen->FreeSpinPanel));
    EXPECT_FALSE(on(screen->BuyPanel));
    EXPECT_EQ(screen->RemaingingSpins->text, "Remaining Spins  1");

    // Must be taken before the press, as the payout check compares against it.
    const Winnings before = winnings();
    screen->playBtn->Press();
    ASSERT_TRUE(wheel->isSpinning());
    EXPECT_FALSE(screen->playBtn->interactable);
    EXPECT_FALSE(screen->buyspinBtn->interactable);
    // The wheel turns under the fixed pointer, which never covers a prize's label.
    ASSERT_TRUE(pointer() && screenBox(pointer()).drawn);
    // Reference positions for the loop below; pointerAt is used again once the wheel has stopped.
    const eng::Vec2 pointerAt = screenBox(pointer()).centre();
    const eng::Vec2 labelAt = screenBox(label(4)).centre();
    bool labelMoved = false;
    // Ends when the reward panel opens. The limit of 3600 steps keeps a wheel that never stops
    // from hanging the test; the assertion after the loop then fails.
    for (int i = 0; i < 60 * 60 && !on(screen->rewardPanel); ++i) {
        step();
        // Measures on every fifth step only (i = 0, 5, 10 and so on), and not on the step that
        // opens the panel.
        if (i % 5 || on(screen->rewardPanel)) continue;
        EXPECT_NEAR(screenBox(pointer()).centre().x, pointerAt.x, 0.01f);
        EXPECT_NEAR(screenBox(pointer()).centre().y, pointerAt.y, 0.01f);
        // One sample more than 20 away is enough. The flag stays set because a turning label also
        // passes close to its starting place again.
        if (std::hypot(screenBox(label(4)).centre().x - labelAt.x, screenBox(label(4)).centre().y - labelAt.y) > 20)
            labelMoved = true;
        for (int k = 1; k <= 8; ++k) {
            // Has to come before the overlap check: a label that is not drawn has an empty box,
            // which would pass that check without proving anything.
            ASSERT_TRUE(label(k) && screenBox(label(k)).drawn) << "prize " << k;
            EXPECT_FALSE(screenBox(label(k)).overlaps(screenBox(pointer()))) << "the pointer covers prize " << k;
        }
    }
    EXPECT_TRUE(labelMoved) << "the wheel turns, labels and all";
    ASSERT_TRUE(on(screen->rewardPanel));
    EXPECT_FALSE(wheel->isSpinning());

    const int prize = wheel->id;
    EXPECT_EQ(screen->rewardText2->text, sf::DailySpinUIController::rewardText(prize));
    EXPECT_EQ(winnings(), after(before, prize));
    // The pointer rests on the drawn sector.
    float angle = -1;
    // Searched by ID rather than position, since ProbabilityController::ChoiceRandom sorts the
    // list it is given.
    for (const auto& item : wheel->BonusItems)
        if (item.ID == prize) angle = item.Angle;
    // Brings a negative angle into 0..360, for example -90 to 270.
    const float z = std::fmod(wheel->Arrow->transform().localEulerAngles().z + 360.0f, 360.0f);
    // Takes the shortest signed difference, so angles on both sides of zero compare as close:
    // 359.8 against 0 gives 899.8, then 179.8, then -0.2.
    EXPECT_NEAR(std::fmod(z - angle + 540.0f, 360.0f) - 180.0f, 0.0f, 0.5f) << "prize " << prize;
    // ... and so the drawn prize's label stands under the pointer, the others away from it.
    const eng::GameObject* wheelObject = &wheel->gameObject();
    const eng::Vec2 hub = screenBox(world->find(wheelObject->path() + "/Hub")).centre();
    for (int k = 1; k <= 8; ++k) {
        const eng::Vec2 at = screenBox(label(k)).centre();
        // The dot product of two unit vectors is the cosine of the angle between them. Above 0.99
        // means within about 8 degrees of the pointer; below 0.8 means more than about 37 degrees
        // away. Evenly spaced neighbours among eight stand 45 degrees apart, which gives 0.71.
        const float towardsPointer = eng::Vec2::dot((at - hub).normalized(), (pointerAt - hub).normalized());
        if (k == prize) EXPECT_GT(towardsPointer, 0.99f) << "prize " << prize << " under the pointer";
        else EXPECT_LT(towardsPointer, 0.8f) << "prize " << k << " beside the drawn " << prize;
    }

    screen->rewardPanel->getComponentInChildren<eng::Button>()->Press();  // OK
    EXPECT_FALSE(on(screen->rewardPanel));
    ASSERT_TRUE(on(screen->ClaimPanel));
    screen->ClaimPanel->getComponentInChildren<eng::Button>()->Press();
    EXPECT_FALSE(on(screen->ClaimPanel));
    step();
    EXPECT_FALSE(screen->manager->isSpinAvailable);
    EXPECT_TRUE(on(screen->BuyPanel));
    EXPECT_TRUE(prefs().hasKey(sf::DailySpinManager::lastSpinKey));

    // The free spin is gone: another press turns nothing and pays nothing.
    const Winnings paid = winnings();
    screen->playBtn->Press();
    EXPECT_FALSE(wheel->isSpinning());
    // Gives a spin started by mistake time to finish and pay before the winnings are compared.
    run(30);
    EXPECT_EQ(winnings(), paid);
    EXPECT_FALSE(on(screen->rewardPanel));
}

// Once the free spin is used, the wheel's Play offers the paid spin in the menu's popup,
// and its YES spins for 1000 menu cash (or says the cash is short).
TEST_F(MenuSceneSpinTest, AfterTheFreeSpinPlayOffersThePaidSpinAndItsYesSpins) {
    ASSERT_NO_FATAL_FAILURE(loadMenu());
    constexpr const char* kScreen = "/Canvas/UIRoot/DailySpinScreen/";
    auto* screen = world->findObjectOfType<sf::DailySpinUIController>(true);
    ASSERT_TRUE(screen);
    auto* wheel = screen->refBonus.get();
    auto* popup = menu().genericPopup->getComponent<sf::GenericPopUp>();
    ASSERT_TRUE(popup);
    // Waits for the prize, then closes both panels so that Play can be tapped again. A failed
    // ASSERT leaves only the lambda, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    auto spinToTheReward = [&] {
        for (int i = 0; i < 60 * 60 && !on(screen->rewardPanel); ++i) step();
        ASSERT_TRUE(on(screen->rewardPanel));
        tap(std::string(kScreen) + "RewardPanel/SpinRewardOK");
        tap(std::string(kScreen) + "ClaimPanel/SpinClaimBtn");
    };

    tap("/Canvas/UIRoot/MainMenuScreen/MainMenuParent/DailySpinButton");
    run(sf::MainMenuController::kCoverTime + 0.1);
    tap(std::string(kScreen) + "SpinPlayBtn");
    ASSERT_TRUE(wheel->isSpinning());
    ASSERT_NO_FATAL_FAILURE(spinToTheReward());
    EXPECT_FALSE(on(menu().genericPopup));

    // The two sides of the price: 999 is one short and gets the warning, while exactly 1000 is
    // enough.
    struct Case {
        int cash;
        const char* answer;  // the popup after YES
        bool spins;
    } cases[] = {{999, "Warning", false}, {1000, nullptr, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        // Overwrites the balance, so cash won by the earlier free spin does not affect the case.
        put(sf::GameConfiguration::cash_key, c.cash);
        tap(std::string(kScreen) + "SpinPlayBtn");
        ASSERT_TRUE(on(menu().genericPopup));
        EXPECT_EQ(popupTexts(*popup),
                  (std::vector<std::string>{"No spin available", "Do you want to Spin for 1000 Cash?", "YES", "playSpin"}));
        // The offer alone must not start the wheel; only the answer does.
        EXPECT_FALSE(wheel->isSpinning());
        const Winnings before = winnings();
        tap("/Canvas/GenericPopup/ActionButton");
        EXPECT_EQ(wheel->isSpinning(), c.spins);
        if (c.answer) {
            ASSERT_TRUE(on(menu().genericPopup));
            EXPECT_EQ(popup->shownTitle(), c.answer);
            EXPECT_EQ(winnings(), before);
            // The same button now answers the warning, clearing the way for the next case.
            tap("/Canvas/GenericPopup/ActionButton");
            continue;
        }
        EXPECT_FALSE(on(menu().genericPopup));
        ASSERT_NO_FATAL_FAILURE(spinToTheReward());
        // The price comes off first and the prize is added to the rest: from 1000, prize 5 leaves
        // 0 + 3000.
        Winnings charged = before;
        charged.cash -= 1000;
        EXPECT_EQ(winnings(), after(charged, wheel->id));
    }
}

TEST_F(MenuSceneSpinTest, ThePaidSpinChargesItsPriceAndTheStorePacksAreWired) {
    ASSERT_NO_FATAL_FAILURE(loadMenu());
    auto* screen = world->findObjectOfType<sf::DailySpinUIController>(true);
    ASSERT_TRUE(screen);
    menu().OpenSpinUI();
    run(sf::MainMenuController::kCoverTime + 0.1);
    // Adds only the difference, so the total becomes 1000 whatever it was: from 250 it adds 750.
    sf::StoreManager::addCash(1000 - sf::StoreManager::GetTotalCashCount());
    const Winnings before = winnings();
    // The free spin has not been used here, yet this button still charges the price.
    screen->buyspinBtn->Press();
    ASSERT_TRUE(screen->refBonus->isSpinning());
    for (int i = 0; i < 60 * 60 && !on(screen->rewardPanel); ++i) step();
    ASSERT_TRUE(on(screen->rewardPanel));
    Winnings charged = before;
    charged.cash -= 1000;
    EXPECT_EQ(winnings(), after(charged, screen->refBonus->id));

    auto* store = world->findObjectOfType<sf::Store>(true);
    ASSERT_TRUE(store);
    // Compares addresses: the store must share the menu's own popup, not hold a second one.
    EXPECT_EQ(store->genericPopup.get(), menu().genericPopup.get());
    EXPECT_EQ(store->txt_price.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        // Packs count from 1 and allow 3, 4 and 5 videos in turn; the arrays below count from 0,
        // hence n - 1.
        EXPECT_EQ(*store->adsRemaining(n), n + 2);
        EXPECT_EQ(store->pack_ids[static_cast<std::size_t>(n - 1)], "pack" + std::to_string(n));
        EXPECT_TRUE(store->txt_price[static_cast<std::size_t>(n - 1)]);
    }
    EXPECT_TRUE(store->price_Pack1 && store->price_Pack2 && store->price_Pack3);
    EXPECT_TRUE(store->remainingVids1 && store->remainingVids2 && store->remainingVids3);

    // The pack buttons reach the store with their own pack number.
    menu().GoTOStore();
    run(sf::MainMenuController::kCoverTime + 0.1);
    menu().showStoreOnClick();  // the packs open over the store screen
    ASSERT_TRUE(store->gameObject().activeInHierarchy());
    auto press = [&](const char* name) {
        auto* go = store->gameObject().findChild(name);
        ASSERT_TRUE(go) << name;
        go->getComponent<eng::Button>()->Press();
    };
    press("Pack2Button");
    EXPECT_EQ(store->packNumber, 2);
    // The video button records its pack in currPackNum, apart from the packNumber set by the pack
    // button.
    press("Pack3VideoBtn");
    EXPECT_EQ(store->currPackNum, 3);
    EXPECT_TRUE(on(menu().genericPopup));  // the video offer
}

}  // namespace
}  // namespace econtest
