// The weapon carousel and its cards, on a small carousel built in code.
#include <algorithm>
#include <functional>
#include <limits>

#include "EconomyFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/economy/WeaponSelectionBtnController.hpp"

namespace econtest {
namespace {

using sf::WeaponSelectionBtnController;
using sf::WeaponSelectionController;

// Builds a fresh carousel for each test: SetUp prepares the menu probe and the hidden popup,
// makeCarousel lays out the panel, and makeCard supplies one card per price. The panel wakes as
// soon as it is built, so values that the first visit or the cards depend on must be stored
// beforehand. Results are read back from the stored values, the card states and the menu's
// counters.
class CarouselTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The instance is static, so it is cleared here to keep one test's panel from being seen
        // by the next.
        WeaponSelectionController::instance.reset();
        menu = &makeMenu();
        popupObj = &obj("WeaponsPopup");
        popupObj->setActive(false);
    }

    // A card with its widgets; its image starts fully opaque.
    WeaponSelectionBtnController& makeCard(int index, int price, eng::GameObject* parent) {
        auto& go = obj("Card" + std::to_string(index), parent);
        go.addComponent<eng::Image>();
        auto& c = go.addComponent<WeaponSelectionBtnController>();
        c.gunIndex = index;
        c.gunPrice = price;
        c.weaponName = "gun" + std::to_string(index);
        c.selectButton = &obj("Select", &go);
        c.selectedText = &obj("Selected", &go);
        c.buyObj = &obj("Buy", &go);
        // The model is created outside the card, so hiding the card does not hide it by itself;
        // the card has to switch it off.
        c.gun3D = &obj("Model" + std::to_string(index));
        return c;
    }
    // The carousel panel with one card per price; it wakes (and is enabled) at once.
    WeaponSelectionController& makeCarousel(const std::vector<int>& prices, bool uiRow = true) {
        // Loading stays open until all links are set, so the components wake at endLoad with their
        // cards, buttons and menu in place.
        world->beginLoad();
        auto& panel = obj("Carousel");
        auto& wc = panel.addComponent<WeaponSelectionController>();
        auto& row = obj("Row", &panel);
        if (uiRow) row.addComponent<eng::RectTransform>();
        wc.buttonsParent = &row;
        // The card's index equals its place in the list, so weapon i is stored under
        // "Gun<i>Bought" and shown as character i of cards().
        for (int i = 0; i < static_cast<int>(prices.size()); ++i) wc.weapons.push_back(&makeCard(i, prices[i], &row));
        wc.nextGunBtn = &obj("Next", &panel).addComponent<eng::Button>();
        wc.previosGunBtn = &obj("Previous", &panel).addComponent<eng::Button>();
        wc.weaponsMainPopupObj = popupObj;
        wc.mainMenu = menu->controller;
        world->endLoad(false);
        return wc;
    }
    // Later visits: the first-visit gift was already tried.
    WeaponSelectionController& makeVisitedCarousel(const std::vector<int>& prices) {
        // The key must be stored before the panel wakes, otherwise an affordable first weapon
        // would be bought and change the cash.
        put("UserFirstTime", 0);
        return makeCarousel(prices);
    }

    // Per card: 'B' buy button, 'S' select button, '*' selected label ('?' otherwise).
    static std::string cards(const WeaponSelectionController& wc) {
        // A letter needs exactly one of the three widgets to be on. None or several give '?',
        // which no expected string contains, so a mixed-up card fails the comparison.
        std::string out;
        for (auto& w : wc.weapons) {
            const bool b = on(w->buyObj), s = on(w->selectButton), l = on(w->selectedText);
            out += b && !s && !l ? 'B' : !b && s && !l ? 'S' : !b && !s && l ? '*' : '?';
        }
        return out;
    }
    static float alpha(const WeaponSelectionBtnController& c) { return c.getComponent<eng::Image>()->color.a; }

    MenuProbe* menu = nullptr;
    eng::GameObject* popupObj = nullptr;
};

class WeaponSelectionControllerTest : public CarouselTest {};
class WeaponSelectionBtnControllerTest : public CarouselTest {};

// Cash must be strictly greater than the price: 1000 against 500 buys the weapon and leaves 500,
// while 500 against 500 and 0 against 0 buy nothing. A price of -100 passes the same comparison
// with 0 cash and adds 100. The first-visit key is written in all four cases, so a failed attempt
// is used up too.
TEST_F(WeaponSelectionControllerTest, TheFirstVisitTriesToBuyTheFirstWeaponOnceUnderThePriceRule) {
    struct Case {
        const char* name;
        int dollars;
        int price;
        bool bought;
        int dollarsAfter;
    };
    const Case cases[] = {
        {"no cash, free weapon", 0, 0, false, 0},
        {"enough cash", 1000, 500, true, 500},
        {"exactly the price", 500, 500, false, 500},
        {"negative price", 0, -100, true, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().deleteAll();
        // This world replaces the one from SetUp, so the instance is cleared and the menu and
        // popup are made again.
        world = std::make_unique<eng::World>();
        WeaponSelectionController::instance.reset();
        menu = &makeMenu();
        popupObj = &obj("WeaponsPopup");
        put("Dollars", c.dollars);
        // A separate stored value that must still be 50 afterwards, which shows that weapons are
        // paid from "Dollars" alone.
        put("cashKey", 50);
        auto& wc = makeCarousel({c.price, 300});
        EXPECT_EQ(WeaponSelectionController::instance.get(), &wc);
        EXPECT_TRUE(prefs().hasKey("UserFirstTime"));
        EXPECT_EQ(stored("UserFirstTime", -1), 0);
        EXPECT_EQ(stored("Gun0Bought"), c.bought ? 1 : 0);
        EXPECT_EQ(stored("SelectedGunIndex", -1), c.bought ? 0 : -1);
        EXPECT_EQ(stored("Dollars"), c.dollarsAfter);
        EXPECT_EQ(stored("cashKey"), 50);
        EXPECT_EQ(cards(wc), c.bought ? "*B" : "BB");
        EXPECT_EQ(menu->spendBursts(), c.bought ? 1 : 0);
        EXPECT_EQ(menu->counterRefreshed(), c.bought);

        // The attempt is never repeated, even with cash to spare.
        put("Dollars", 100000);
        // Switching the panel off and on runs its enable step again, which is where a second
        // attempt would happen.
        wc.gameObject().setActive(false);
        wc.gameObject().setActive(true);
        EXPECT_EQ(stored("Dollars"), 100000);
        EXPECT_EQ(stored("Gun0Bought"), c.bought ? 1 : 0);
    }
}

// With 801 against a price of 800 the purchase leaves 1, marks card 1 as owned and moves the
// choice to it. With 800 or 0 the row and the stored values stay as they were.
TEST_F(WeaponSelectionControllerTest, PurchaseNeedsMoreWeaponCashThanThePriceAndMarksTheChoice) {
    struct Case {
        int dollars;
        bool bought;
    };
    for (auto [dollars, bought] : {Case{801, true}, Case{800, false}, Case{0, false}}) {
        SCOPED_TRACE(dollars);
        prefs().deleteAll();
        put("Gun0Bought", 1);
        put("Gun2Bought", 1);
        put("SelectedGunIndex", 0);
        auto& wc = makeVisitedCarousel({100, 800, 200});
        ASSERT_EQ(cards(wc), "*BS");
        // The cash is stored after the panel woke, so purchaseWeapon has to read the amount at the
        // moment of the call.
        put("Dollars", dollars);
        put("cashKey", 999);
        // The menu is shared by the three rounds, so clicks are compared as a difference.
        const int clicks = menu->clicks();
        wc.purchaseWeapon(1);
        EXPECT_EQ(stored("Dollars"), bought ? dollars - 800 : dollars);
        EXPECT_EQ(stored("cashKey"), 999);
        EXPECT_EQ(stored("Gun1Bought"), bought ? 1 : 0);
        EXPECT_EQ(stored("SelectedGunIndex"), bought ? 1 : 0);
        EXPECT_EQ(cards(wc), bought ? "S*S" : "*BS");
        EXPECT_EQ(menu->clicks() - clicks, bought ? 1 : 0);  // no reaction at all when short
        // This round's panel stays in the shared world and is switched off before the next one is
        // built.
        wc.gameObject().setActive(false);
    }
}

// The first purchase takes 800 from 5000, and the 4200 left must survive each later step. One
// spend burst in total shows that the repeated calls did not pay.
TEST_F(WeaponSelectionControllerTest, AnOwnedWeaponIsNeverPaidForAgain) {
    put("Gun0Bought", 1);
    put("SelectedGunIndex", 0);
    put("Dollars", 5000);
    auto& wc = makeVisitedCarousel({100, 800});
    wc.purchaseWeapon(1);
    EXPECT_EQ(stored("Dollars"), 4200);
    // The buy handler reached again for the same card (a double tap), and for the
    // weapon granted earlier: both only choose the weapon.
    wc.purchaseWeapon(1);
    EXPECT_EQ(stored("Dollars"), 4200);
    wc.purchaseWeapon(0);
    EXPECT_EQ(stored("Dollars"), 4200);
    EXPECT_EQ(stored("SelectedGunIndex"), 0);
    EXPECT_EQ(cards(wc), "*S");
    EXPECT_EQ(menu->spendBursts(), 1);
    // The first-visit gift of a weapon already owned costs nothing either.
    prefs().deleteKey("UserFirstTime");
    // With its key gone, the gift is tried again on enabling. Weapon 0 costs 100 and 4200 would
    // cover it, so only the ownership check keeps the cash unchanged.
    wc.gameObject().setActive(false);
    wc.gameObject().setActive(true);
    EXPECT_EQ(stored("Dollars"), 4200);
}

// The 50 in cash is below all three prices, so neither selecting an owned weapon nor granting a
// new one may depend on the balance.
TEST_F(WeaponSelectionControllerTest, SelectingAndGrantingMoveTheChoiceWithoutCharging) {
    put("Gun0Bought", 1);
    put("Gun1Bought", 1);
    put("SelectedGunIndex", 0);
    put("Dollars", 50);
    auto& wc = makeVisitedCarousel({100, 200, 300});
    ASSERT_EQ(cards(wc), "*SB");
    wc.selectWeapon(1);
    EXPECT_EQ(stored("SelectedGunIndex"), 1);
    EXPECT_EQ(cards(wc), "S*B");
    wc.GunPurchased(2);
    EXPECT_EQ(stored("Gun2Bought"), 1);
    EXPECT_EQ(stored("SelectedGunIndex"), 2);
    EXPECT_EQ(stored("Dollars"), 50);
    EXPECT_EQ(cards(wc), "SS*");
    EXPECT_EQ(menu->clicks(), 2);
    // A card that does not exist changes nothing.
    auto before = prefs().all();
    // Index 7 lies past the three cards and -1 before them. Comparing the whole store would also
    // reveal a stray key such as "Gun7Bought".
    wc.purchaseWeapon(7);
    wc.GunPurchased(-1);
    EXPECT_EQ(prefs().all(), before);
    EXPECT_TRUE(eng::Log::contains("no weapon card 7"));
}

// Each move shifts the row by 230 in y, so card n comes to rest at 230 times n: 230, then 460, and
// 0 again at the start.
TEST_F(WeaponSelectionControllerTest, NextAndPreviousMoveTheRowWithAnOvershootAndStopAtTheEnds) {
    for (bool uiRow : {true, false}) {
        SCOPED_TRACE(uiRow ? "user-interface row" : "scene row");
        world = std::make_unique<eng::World>();
        WeaponSelectionController::instance.reset();
        menu = &makeMenu();
        popupObj = &obj("WeaponsPopup");
        put("UserFirstTime", 0);
        auto& wc = makeCarousel({1, 2, 3}, uiRow);
        auto& row = *wc.buttonsParent;
        // Reads the position the carousel animates: the anchored one if the row has a
        // RectTransform, otherwise the local one.
        auto rowY = [&] {
            if (uiRow) return row.getComponent<eng::RectTransform>()->anchoredPosition.y;
            return row.transform().localPosition().y;
        };
        EXPECT_FALSE(wc.previosGunBtn->interactable);
        EXPECT_TRUE(wc.nextGunBtn->interactable);
        // The scene data binds the button to the operation by name.
        wc.nextGunBtn->onClick.calls.push_back({&wc.gameObject(), "WeaponSelectionController", "nextGunOnClick", {}});
        wc.nextGunBtn->Press();
        EXPECT_EQ(wc.currentGunIndex, 1);
        EXPECT_TRUE(wc.previosGunBtn->interactable);
        EXPECT_TRUE(wc.nextGunBtn->interactable);
        // The peak is tracked frame by frame because the overshoot is gone once the row has
        // settled.
        float highest = 0;
        for (int i = 0; i < 30; ++i) {  // 0.5 s
            step();
            highest = std::max(highest, rowY());
        }
        EXPECT_GT(highest, 231.0f);  // ease-out-back passes the target before settling
        EXPECT_FLOAT_EQ(rowY(), 230.0f);
        if (uiRow) {
            EXPECT_FLOAT_EQ(row.getComponent<eng::RectTransform>()->anchoredPosition.x, -183.0f);
        } else {
            EXPECT_EQ(row.transform().localPosition(), (eng::Vec3{-183, 230, -170}));
        }

        wc.nextGunOnClick();
        run(0.5);
        EXPECT_EQ(wc.currentGunIndex, 2);
        EXPECT_FLOAT_EQ(rowY(), 460.0f);
        EXPECT_FALSE(wc.nextGunBtn->interactable);
        wc.nextGunOnClick();  // past the end: nothing
        EXPECT_EQ(wc.currentGunIndex, 2);
        EXPECT_EQ(menu->clicks(), 2);

        // The second move back is issued before the first has advanced a frame, so it must replace
        // it: the row settles at 0, not at 230.
        wc.previosGunOnClick();
        wc.previosGunOnClick();
        run(0.5);
        EXPECT_EQ(wc.currentGunIndex, 0);
        EXPECT_FLOAT_EQ(rowY(), 0.0f);
        EXPECT_FALSE(wc.previosGunBtn->interactable);
        wc.previosGunOnClick();
        EXPECT_EQ(wc.currentGunIndex, 0);
        EXPECT_EQ(menu->clicks(), 4);

        // An index at the int limit (scene data) is past the end too, not a wrap to the start.
        wc.currentGunIndex = std::numeric_limits<int>::max();
        wc.nextGunOnClick();
        EXPECT_EQ(wc.currentGunIndex, std::numeric_limits<int>::max());
        EXPECT_EQ(menu->clicks(), 4);
    }
}

// The model is not part of the panel, so it disappears only because the card reacts to being
// switched off along with its parent.
TEST_F(WeaponSelectionControllerTest, DoneSelectionSwapsTheCarouselForThePopup) {
    auto& wc = makeVisitedCarousel({1});
    EXPECT_FALSE(wc.nextGunBtn->interactable);  // one card: both ends at once
    EXPECT_FALSE(wc.previosGunBtn->interactable);
    wc.doneSelection();
    EXPECT_FALSE(wc.gameObject().activeSelf());
    EXPECT_TRUE(popupObj->activeSelf());
    EXPECT_EQ(menu->clicks(), 1);
    // The card went with its panel, and so did its model.
    EXPECT_FALSE(on(wc.weapons[0]->gun3D));
}

// Nothing is linked here, so the calls meet null links and an empty card list. The first-visit key
// is still written, and the cash stays at 5000 because there is no weapon to buy.
TEST_F(WeaponSelectionControllerTest, WorksWithoutMenuButtonsOrCards) {
    put("Dollars", 5000);
    auto& wc = make<WeaponSelectionController>("Bare", [](WeaponSelectionController&) {});
    EXPECT_TRUE(prefs().hasKey("UserFirstTime"));
    wc.nextGunOnClick();
    wc.previosGunOnClick();
    wc.selectWeapon(0);
    wc.doneSelection();
    EXPECT_EQ(stored("Dollars"), 5000);
}

TEST_F(WeaponSelectionBtnControllerTest, AnEnabledCardShowsWhetherItsWeaponIsOwnedAndChosen) {
    put("Gun1Bought", 1);
    put("Gun2Bought", 1);
    put("SelectedGunIndex", 2);
    auto& wc = makeVisitedCarousel({1, 1, 1});
    EXPECT_EQ(cards(wc), "BS*");
    // Without a chosen weapon no card is marked.
    prefs().deleteKey("SelectedGunIndex");
    // A card reads the stored choice when it is enabled, so each one is switched off and on to
    // pick up the deleted key. Card 2 then goes from '*' to 'S'.
    for (auto& w : wc.weapons) {
        w->gameObject().setActive(false);
        EXPECT_FALSE(on(w->gun3D));
        w->gameObject().setActive(true);
    }
    EXPECT_EQ(cards(wc), "BSS");
}

TEST_F(WeaponSelectionBtnControllerTest, TheCentreCardShowsItsModelAndFadesUpWhileTheOthersFadeDown) {
    auto& wc = makeVisitedCarousel({1, 1, 1});
    auto& c0 = *wc.weapons[0];
    auto& c1 = *wc.weapons[1];
    EXPECT_TRUE(on(c0.gun3D));
    EXPECT_FALSE(on(c1.gun3D));
    EXPECT_FLOAT_EQ(alpha(c0), 0.5f);
    EXPECT_FLOAT_EQ(alpha(c1), 0.9f);
    step();
    EXPECT_NEAR(alpha(c0), 0.5f + 1.0f / 60, 1e-5);
    EXPECT_FLOAT_EQ(alpha(c1), 0.9f - 1.0f / 60);
    run(0.4);
    EXPECT_FLOAT_EQ(alpha(c0), 0.9f);
    EXPECT_FLOAT_EQ(alpha(c1), 0.5f);
    EXPECT_FALSE(c0.fading());
    EXPECT_FALSE(c1.fading());

    // Mid-fade the next move restarts both fades from their fixed start values.
    wc.nextGunOnClick();
    // Six frames take card 0 from 0.9 down to about 0.8. Reading 0.5 after the reversal therefore
    // proves a restart, not a continuation.
    step(6);
    wc.previosGunOnClick();
    EXPECT_FLOAT_EQ(alpha(c0), 0.5f);
    EXPECT_FLOAT_EQ(alpha(c1), 0.9f);
    EXPECT_TRUE(on(c0.gun3D));
    EXPECT_FALSE(on(c1.gun3D));
    // A time scale of 0 holds the fade.
    world->time().timeScale = 0;
    step(10);
    EXPECT_FLOAT_EQ(alpha(c0), 0.5f);
}

}  // namespace
}  // namespace econtest
