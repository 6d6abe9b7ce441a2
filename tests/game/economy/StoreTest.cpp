// The pack store: unlocking packs by rewarded videos and by purchases, in the main menu
// and during a mission, with the simulated advert and purchase services.
#include <algorithm>

#include "EconomyFixture.hpp"
#include "engine/services/SimulatedAdMediation.hpp"
#include "engine/services/SimulatedPurchases.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/Store.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/mission/GameManagerLevelMode.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace econtest {
namespace {

using sf::GameConfiguration;
using sf::GenericPopUp;
using sf::Store;

// Builds the scene each test needs from parts: a menu or HUD with its offer popup, and a store
// panel with a result popup of its own. Tests usually start the manager and set the services
// first, then build the screens, then step.
class StoreTest : public EconomyTest {
protected:
    // A new scene with fresh services (saved settings kept unless wiped).
    void fresh(bool wipeSettings = false) {
        // The old scene goes first, so its objects are torn down before the services are set up
        // again. The store pointer is not cleared here and is stale until makeStore runs.
        world.reset();
        if (wipeSettings) prefs().deleteAll();
        configureServices();
        // The flag is static and outlives the world. Left set, it would make the next manager
        // behave as a second copy.
        sf::StoreManager::isCreated = false;
        // These are plain pointers into the world that has just been destroyed.
        buttons.clear();
        world = std::make_unique<eng::World>();
    }
    // A popup object switched off, as screens keep it.
    GenericPopUp& makeGenericPopup(const std::string& name) {
        auto& go = obj(name);
        auto& p = go.addComponent<GenericPopUp>();
        go.setActive(false);
        return p;
    }
    // The main menu with its popup.
    GenericPopUp& makeMainMenu() {
        auto& popup = makeGenericPopup("MenuPopup");
        auto& menu = obj("MainMenu").addComponent<sf::MainMenuController>();
        menu.genericPopup = &popup.gameObject();
        return popup;
    }
    // The mission HUD with its popup.
    GenericPopUp& makeHud() {
        auto& popup = makeGenericPopup("HudPopup");
        // Building inside a load lets the popup be attached before endLoad finishes the scene.
        world->beginLoad();
        auto& hud = obj("HUD").addComponent<sf::UIController>();
        hud.genericPopup = &popup.gameObject();
        world->endLoad(false);
        return popup;
    }
    eng::Text& text(const std::string& name, eng::GameObject* parent = nullptr) {
        return obj(name, parent).addComponent<eng::Text>();
    }
    // The store panel: each pack has a button carrying its "Purchased" label and its
    // price label, and a label of the videos still needed.
    Store& makeStore(int ads1 = 3, int ads2 = 3, int ads3 = 3) {
        // The result popup is a different object from the menu or HUD popup that shows the video
        // offer, so tests can tell the two apart.
        auto& resultPopup = makeGenericPopup("StorePopup");
        world->beginLoad();
        auto& panel = obj("Store");
        auto& s = panel.addComponent<Store>();
        s.genericPopup = &resultPopup.gameObject();
        for (int i = 1; i <= 3; ++i) {
            auto& button = obj("Pack" + std::to_string(i) + "Button", &panel);
            buttons.push_back(&button.addComponent<eng::Button>());
            // Despite its name, txt_price holds the "Purchased" labels; the prices are in
            // price_Pack1 to price_Pack3. The list counts from 0 while packs count from 1.
            s.txt_price.push_back(&text("Purchased" + std::to_string(i), &button));
            auto& price = text("Price" + std::to_string(i), &button);
            // A starting text that matches no real price, so a test can see whether the store
            // filled the label in.
            price.text = "$";
            auto& left = text("Videos" + std::to_string(i), &panel);
            if (i == 1) s.price_Pack1 = &price, s.remainingVids1 = &left;
            if (i == 2) s.price_Pack2 = &price, s.remainingVids2 = &left;
            if (i == 3) s.price_Pack3 = &price, s.remainingVids3 = &left;
        }
        s.adsRemaining1 = ads1;
        s.adsRemaining2 = ads2;
        s.adsRemaining3 = ads3;
        // Position decides the pack: pack n uses entry n - 1.
        s.pack_ids = {"pack1", "pack2", "pack3"};
        world->endLoad(false);
        // The helpers act on the store built last. A test with two stores has to keep its own
        // references.
        store = &s;
        return s;
    }
    static eng::SimulatedAdMediation& ads() { return *eng::Services::instance().simulatedAds(); }
    static eng::SimulatedPurchases& shop() { return *eng::Services::instance().simulatedPurchases(); }
    static void videosAvailable(bool on) {
        // The settings are copied, changed and handed back, which keeps the other values as they
        // were. A video lasts 5 seconds, so a run of 6 seconds covers it whole.
        auto s = ads().settings();
        s.rewardedAvailable = on;
        s.rewardedSeconds = 5.0f;
        ads().setSettings(s);
    }
    // Offers, accepts (the popup's button) and watches one video to its end.
    void watchVideo(int pack, GenericPopUp& offerPopup) {
        store->WatchRewardedAdd(pack);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(offerPopup.gameObject().activeSelf());
        offerPopup.PopUpAction();
        run(6.0);
    }
    GenericPopUp& resultPopup() { return *store->genericPopup->getComponent<GenericPopUp>(); }
    // The order is sniper ammo, AK47 ammo, health, and the expected triples in the tests follow
    // it. Pack 2, for example, is {60, 300, 200}.
    static std::vector<int> savedBonus() {
        return {GameConfiguration::GetIntegerGameKeyValue("SniperAmmo"), GameConfiguration::GetIntegerGameKeyValue("AK47Ammo"),
                GameConfiguration::GetIntegerGameKeyValue("health")};
    }
    // The three signs must change together: a purchased pack shows its label, has an empty price
    // and a dead button. An open pack has the reverse of each.
    void expectPurchasedLabels(int pack, bool purchased) {
        const auto i = static_cast<std::size_t>(pack - 1);
        EXPECT_EQ(store->txt_price[i]->text, purchased ? "Purchased" : "") << "pack " << pack;
        eng::Text* price = pack == 1 ? store->price_Pack1.get() : pack == 2 ? store->price_Pack2.get() : store->price_Pack3.get();
        EXPECT_EQ(price->text.empty(), purchased) << "pack " << pack;
        // Relies on buttons holding the panels' buttons in pack order from the start, so the list
        // must be cleared before a second panel is built.
        EXPECT_EQ(buttons[i]->interactable, !purchased) << "pack " << pack;
    }

    // Events sent after the manager's own start-up event.
    static std::vector<std::string> storeEvents() {
        // Works on a copy of the log and drops each "login", so the expected lists hold store
        // events only.
        auto all = sentEvents();
        all.erase(std::remove(all.begin(), all.end(), "login"), all.end());
        return all;
    }

    // Not an owner. It points into the world and goes stale when the panel or the world is
    // destroyed.
    Store* store = nullptr;
    std::vector<eng::Button*> buttons;
};

TEST_F(StoreTest, PackUnlocksWhenItsLastVideoIsWatched) {
    // Without a started manager an accepted offer does nothing, so it has to exist before the
    // first video. The reference itself is not needed.
    auto& im = startedManager();
    (void)im;
    videosAvailable(true);
    auto& menuPopup = makeMainMenu();
    makeStore(3, 2, 3);
    step(2);  // the menu's first frame drops any old pack bonus

    // Pack 2 starts with two videos to go. The first brings it to 1 and must give nothing yet: no
    // bonus, no weapon, no result popup.
    watchVideo(2, menuPopup);
    EXPECT_FALSE(menuPopup.gameObject().activeSelf());  // the offer closed when accepted
    EXPECT_EQ(store->remainingVids2->text, "1");
    EXPECT_FALSE(resultPopup().gameObject().activeSelf());
    EXPECT_EQ(savedBonus(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("mp5"), 0);
    expectPurchasedLabels(2, false);

    // The second video brings the count from 1 to 0, and only that step saves the bonus, grants
    // the weapon and opens the result popup.
    watchVideo(2, menuPopup);
    EXPECT_EQ(store->remainingVids2->text, "0");
    EXPECT_EQ(savedBonus(), (std::vector<int>{60, 300, 200}));
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("mp5"), 1);
    EXPECT_TRUE(resultPopup().gameObject().activeSelf());
    EXPECT_EQ(resultPopup().shownTitle(), "Congratulations");
    EXPECT_EQ(resultPopup().shownMessage(),
              "You have succesfully unlocked this pack. Enjoy new guns, increased ammo and health during the mission.");
    EXPECT_EQ(resultPopup().shownButton(), "OK");
    EXPECT_EQ(resultPopup().action, "ok");
    expectPurchasedLabels(2, true);
    expectPurchasedLabels(1, false);
    expectPurchasedLabels(3, false);
    EXPECT_EQ(store->adsRemaining1, 3);
    EXPECT_EQ(store->adsRemaining3, 3);
    // Both events are sent for every video watched, including the first one, which does not unlock
    // the pack.
    EXPECT_EQ(storeEvents(), (std::vector<std::string>{"purchase_pack_clicked", "pack_purchased_succesfully",
                                                      "purchase_pack_clicked", "pack_purchased_succesfully"}));
}

TEST_F(StoreTest, VideoOfferFillsTheMenuPopupElseTheHudPopupElseNothing) {
    struct Case {
        const char* name;
        bool menu, hud;
        int pack;
        int adsLeft;
        const char* opened;  // "menu", "hud" or ""
    };
    // The menu popup is preferred when both screens exist. A pack with no videos left opens
    // neither, even though both are there.
    const Case cases[] = {
        {"menu", true, false, 1, 2, "menu"},
        {"menu wins over hud", true, true, 3, 1, "menu"},
        {"mission", false, true, 2, 1, "hud"},
        {"neither", false, false, 1, 2, ""},
        {"already unlocked by videos", true, true, 2, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        GenericPopUp* menu = c.menu ? &makeMainMenu() : nullptr;
        GenericPopUp* hud = c.hud ? &makeHud() : nullptr;
        makeStore(c.adsLeft, c.adsLeft, c.adsLeft);
        store->WatchRewardedAdd(c.pack);
        // The pack number is remembered even when no popup opens, so this check comes before the
        // rows that stop early.
        EXPECT_EQ(store->currPackNum, c.pack);
        GenericPopUp* expected = std::string(c.opened) == "menu" ? menu : std::string(c.opened) == "hud" ? hud : nullptr;
        // Checks each popup that exists, so a row also fails if the wrong one opens as well as the
        // right one.
        for (GenericPopUp* p : {menu, hud}) {
            if (!p) continue;
            EXPECT_EQ(p->gameObject().activeSelf(), p == expected);
        }
        if (!expected) continue;
        EXPECT_EQ(expected->shownTitle(), "Watch AD");
        EXPECT_EQ(expected->shownMessage(), "Do you want to watch Ad to unlock this pack?");
        EXPECT_EQ(expected->shownButton(), "Yes");
        // The action name is what the popup's button later carries out, so it matters as much as
        // the visible texts.
        EXPECT_EQ(expected->action, "WatchPackAd");
    }
}

TEST_F(StoreTest, WithoutAVideoTheMenuApologisesASecondLaterAndTheMissionAtOnce) {
    for (bool inMenu : {true, false}) {
        SCOPED_TRACE(inMenu ? "menu" : "mission");
        // Each pass needs a new scene, because a menu left over from the first would win over the
        // HUD in the second.
        fresh(true);
        startedManager();
        videosAvailable(false);
        GenericPopUp& popup = inMenu ? makeMainMenu() : makeHud();
        makeStore();
        store->WatchRewardedAdd(1);
        popup.PopUpAction();  // "WatchPackAd": closes the offer and confirms
        // The texts are already in place while the menu popup is still closed, so they can be
        // checked before the wait.
        EXPECT_EQ(popup.shownTitle(), "AD not available");
        EXPECT_EQ(popup.shownMessage(), "Sorry, AD is not available right now, please try again later.");
        EXPECT_EQ(popup.shownButton(), "Ok");
        EXPECT_EQ(popup.action, "ok");
        if (inMenu) {
            EXPECT_FALSE(popup.gameObject().activeSelf());
            // The two runs bracket the one-second delay: still closed after 0.9 seconds, open by
            // 1.1. In a mission there is no wait, so this block is skipped.
            run(0.9);
            EXPECT_FALSE(popup.gameObject().activeSelf());
            run(0.2);
        }
        EXPECT_TRUE(popup.gameObject().activeSelf());
        // A video that could not be shown does not count towards the pack.
        EXPECT_EQ(store->adsRemaining1, 3);
    }
}

// The test never starts the integration manager. Both ways to a pack are then tried, and the
// counts, the saved values and the purchase log must stay untouched.
TEST_F(StoreTest, WithoutTheIntegrationManagerPricesStayAndButtonsDoNothing) {
    auto& popup = makeMainMenu();
    makeStore();
    step(2);
    EXPECT_EQ(store->price_Pack1->text, "$");
    store->WatchRewardedAdd(1);
    popup.PopUpAction();
    store->BuyAmmo(1);
    run(6.0);
    EXPECT_EQ(store->adsRemaining1, 3);
    EXPECT_EQ(savedBonus(), (std::vector<int>{0, 0, 0}));
    // An empty log shows that the request never reached the purchase service, which is stronger
    // than seeing no reward.
    EXPECT_EQ(eng::Services::instance().log().entriesFor("purchases").size(), 0u);
}

TEST_F(StoreTest, PriceLabelsAreFixedTextsForTheListedProducts) {
    struct Case {
        std::vector<std::string> ids;
        std::vector<std::string> labels;
    };
    // Labels go by position and not by product id, so "a", "b" and "c" get the same three prices.
    // A missing third id leaves "$" on the third label, and a fourth id has no label to fill.
    const Case cases[] = {
        {{"pack1", "pack2", "pack3"}, {"1.99", "4.99", "9.99"}},
        {{"pack1", "pack2"}, {"1.99", "4.99", "$"}},
        {{"a", "b", "c", "d"}, {"1.99", "4.99", "9.99"}},
        {{}, {"$", "$", "$"}},
    };
    for (const auto& c : cases) {
        fresh();
        startedManager();
        makeStore();
        // The ids are replaced before the first frame, because that is when the store reads them
        // to fill the labels.
        store->pack_ids = c.ids;
        step();
        EXPECT_EQ((std::vector<std::string>{store->price_Pack1->text, store->price_Pack2->text, store->price_Pack3->text}),
                  c.labels);
    }
}

// Runs the menu case for each pack, plus one failed and one cancelled purchase, which must leave
// everything as it was.
TEST_F(StoreTest, BoughtPackInTheMenuChangesOnlyTheSavedValuesAndTheLabels) {
    using Outcome = eng::SimulatedPurchaseSettings::Outcome;
    struct Case {
        int pack;
        Outcome outcome;
        bool confirm;
        std::vector<int> bonus;
        const char* weaponKey;
    };
    const Case cases[] = {
        {1, Outcome::Success, true, {30, 100, 100}, "shotgun"},
        {2, Outcome::Success, true, {60, 300, 200}, "mp5"},
        {3, Outcome::Success, true, {90, 600, 300}, "amSniper"},
        {3, Outcome::Failure, true, {0, 0, 0}, "amSniper"},
        {1, Outcome::Success, false, {0, 0, 0}, "shotgun"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pack " + std::to_string(c.pack) + (c.confirm ? "" : " cancelled"));
        fresh(true);
        {
            // This has to follow fresh, which sets the services up again, and come before the
            // purchase that uses the outcome.
            auto s = shop().settings();
            s.outcome = c.outcome;
            shop().setSettings(s);
        }
        startedManager();
        makeMainMenu();
        makeStore(2, 2, 2);
        step(2);
        store->BuyAmmo(c.pack);
        EXPECT_EQ(store->packNumber, c.pack);
        ASSERT_TRUE(shop().pendingConfirmation());
        EXPECT_EQ(shop().pendingConfirmation()->productId, "pack" + std::to_string(c.pack));
        // BuyAmmo only opens a confirmation. Nothing is bought until the simulated customer
        // answers it here.
        c.confirm ? shop().confirm() : shop().cancel();
        step(2);
        // Each successful row has a sniper bonus above 0, so the first number tells the two kinds
        // of row apart.
        const bool bought = c.bonus[0] != 0;
        EXPECT_EQ(savedBonus(), c.bonus);
        EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue(c.weaponKey), bought ? 1 : 0);
        // Only the bought pack may change its labels; the other two must still be for sale.
        for (int p = 1; p <= 3; ++p) expectPurchasedLabels(p, bought && p == c.pack);
        EXPECT_EQ(resultPopup().gameObject().activeSelf(), bought);
        EXPECT_EQ(world->time().timeScale, 1.0f);
        std::vector<std::string> events{"buy_ammo_clicked"};
        // A failed or cancelled purchase leaves just the click in the log.
        if (bought) events.push_back("pack_purchase_succesful");
        EXPECT_EQ(storeEvents(), events);
    }
}

// During a mission the bonus goes straight to the player and the weapon in hand. The pack's weapon
// is made available in the inventory, and the paused game runs again.
TEST_F(StoreTest, PackBoughtDuringAMissionGoesToTheLivePlayerAndResumesPlay) {
    struct Case {
        int pack;
        sf::GunName inHand;
        int ammo, loaded;  // of the weapon in hand afterwards
        int slot;          // inventory slot made owned
    };
    // The pack's ammo replaces the reserve and does not add to it: pack 3 turns 7 AK47 rounds into
    // 600, with 30 loaded. A sniper gets the sniper amount and 10 loaded. The m4 takes no pack
    // ammo, so it keeps 7 and 3. Packs 1 and 3 both fill slot 5, pack 2 fills slot 4.
    const Case cases[] = {
        {3, sf::GunName::ak47, 600, 30, 5},   {1, sf::GunName::ak47, 100, 30, 5},
        {2, sf::GunName::sniper, 60, 10, 4},  {3, sf::GunName::sniper, 90, 10, 5},
        {2, sf::GunName::m4, 7, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pack " + std::to_string(c.pack) + " with gun " + std::to_string(static_cast<int>(c.inHand)));
        fresh(true);
        startedManager();
        makeHud();
        world->beginLoad();
        obj("GameManager").addComponent<sf::GameManagerLevelMode>();  // holds play until resumed
        auto& player = obj("Player").addComponent<sf::FPSPlayer>();
        auto& hand = obj("InHand").addComponent<sf::WeaponBehavior>();
        hand.gunType = c.inHand;
        // The inventory's slots, switched off like the weapons not in hand.
        auto& holder = obj("Weapons");
        // Switched off before the slots are added, so the store has to find an inventory that is
        // not active.
        holder.setActive(false);
        auto& inventory = holder.addComponent<sf::PlayerWeapons>();
        std::vector<sf::WeaponBehavior*> slots;
        for (int i = 0; i < 7; ++i) {
            auto& w = obj("Slot" + std::to_string(i), &holder).addComponent<sf::WeaponBehavior>();
            // Cleared so that the later check proves the store set it, and only for the one slot.
            w.cycleSelect = false;
            slots.push_back(&w);
            inventory.weaponOrder.push_back(&w.gameObject());
        }
        world->endLoad(false);
        makeStore();
        step(2);
        // Set after the warm-up frames. The purchase must bring it back to 1, or the player would
        // return to a frozen mission.
        world->time().timeScale = 0;  // the store opened from the pause menu
        // A known health well below the bonus makes the sum easy to read: pack 3 gives 40 + 300 =
        // 340.
        player.hitPoints = 40;
        hand.ammo = 7;
        hand.bulletsLeft = 3;

        store->BuyAmmo(c.pack);
        ASSERT_TRUE(shop().pendingConfirmation());
        shop().confirm();
        step(2);
        EXPECT_EQ(hand.ammo, c.ammo);
        EXPECT_EQ(hand.bulletsLeft, c.loaded);
        EXPECT_FLOAT_EQ(player.hitPoints, 40.0f + 100.0f * static_cast<float>(c.pack));  // no clamp to the maximum
        for (int i = 0; i < 7; ++i) {
            // Compares every slot with the expected one, so an extra weapon handed out fails as
            // surely as a missing one.
            EXPECT_EQ(slots[static_cast<std::size_t>(i)]->haveWeapon, i == c.slot) << "slot " << i;
            EXPECT_EQ(slots[static_cast<std::size_t>(i)]->cycleSelect, i == c.slot) << "slot " << i;
        }
        EXPECT_EQ(world->time().timeScale, 1.0f);
        EXPECT_TRUE(resultPopup().gameObject().activeSelf());
    }
}

// The popup's button finds a store by type, which may not be the one that made the offer. The
// reward must still go to the store whose button was pressed.
TEST_F(StoreTest, ConfirmationReachesTheStoreThatMadeTheOfferWhenTheSceneHasTwo) {
    startedManager();
    videosAvailable(true);
    auto& hudPopup = makeHud();
    Store& first = makeStore(2, 2, 2);
    // The first panel's buttons are dropped so that the list matches the panel built next.
    buttons.clear();
    Store& second = makeStore(2, 2, 2);
    second.WatchRewardedAdd(3);
    hudPopup.PopUpAction();  // reaches the first store of the scene by type
    run(6.0);
    // The offer came from the second store, so its count falls from 2 to 1 while the first store
    // stays at 2.
    EXPECT_EQ(second.adsRemaining3, 1);
    EXPECT_EQ(first.adsRemaining3, 2);
    EXPECT_EQ(first.adsRemaining1, 2);
    // The same again the other way round, to show that the earlier offer of the second store does
    // not linger.
    first.WatchRewardedAdd(1);
    hudPopup.PopUpAction();
    run(6.0);
    EXPECT_EQ(first.adsRemaining1, 1);
    EXPECT_EQ(second.adsRemaining1, 2);
}

TEST_F(StoreTest, RewardArrivingAfterTheStoreIsGoneChangesNothing) {
    startedManager();
    videosAvailable(true);
    auto& popup = makeMainMenu();
    // With one video left, the running video would unlock the pack if its reward were still
    // handled.
    makeStore(1, 1, 1);
    store->WatchRewardedAdd(1);
    popup.PopUpAction();
    // The panel goes after the offer is accepted and before the video ends, so the reward finds no
    // store.
    world->destroy(&store->gameObject());
    run(6.0);
    EXPECT_EQ(savedBonus(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("shotgun"), 0);
}

TEST_F(StoreTest, APaidPackIsTheOneWhoseButtonStartedThePurchaseAndOutlastsThePanel) {
    // Another pack's button pressed while the store's confirmation is open (here one
    // without a product) does not change what the payment buys.
    startedManager();
    makeMainMenu();
    makeStore();
    // Pack 3 has no entry in this list, so its button has nothing to buy.
    store->pack_ids = {"pack1", "pack2"};
    step(2);
    store->BuyAmmo(2);
    // Pressed while pack 2 is still waiting for its answer. The payment must go on to give pack
    // 2's {60, 300, 200}.
    store->BuyAmmo(3);
    ASSERT_TRUE(shop().pendingConfirmation());
    shop().confirm();
    step(2);
    EXPECT_EQ(savedBonus(), (std::vector<int>{60, 300, 200}));
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("mp5"), 1);
    expectPurchasedLabels(2, true);

    // The panel leaves (the scene changes) while the store is still confirming: the
    // money is taken, so the pack is saved for the next mission all the same, once.
    fresh(true);
    startedManager();
    makeMainMenu();
    makeStore();
    step(2);
    store->BuyAmmo(3);
    ASSERT_TRUE(shop().pendingConfirmation());
    world->destroy(&store->gameObject());
    // Lets the destruction take effect before the payment is confirmed, so the result arrives with
    // the panel really gone.
    step();
    shop().confirm();
    step(2);
    EXPECT_EQ(savedBonus(), (std::vector<int>{90, 600, 300}));
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("amSniper"), 1);
    // A single success event shows that the pack was handled once, not once by the panel and again
    // after it.
    EXPECT_EQ(storeEvents(), (std::vector<std::string>{"buy_ammo_clicked", "pack_purchase_succesful"}));
}

// Mixes the two ways to a pack: one video watched, then the pack bought. The purchase has to close
// the video path for good.
TEST_F(StoreTest, ABoughtPackOffersNoMoreVideosAndIsNotGivenTwice) {
    startedManager();
    videosAvailable(true);
    auto& popup = makeMainMenu();
    makeStore(2, 2, 2);
    step(2);
    watchVideo(2, popup);  // one of the two videos watched
    ASSERT_EQ(store->adsRemaining2, 1);
    store->BuyAmmo(2);
    ASSERT_TRUE(shop().pendingConfirmation());
    shop().confirm();
    step(2);
    // The purchase clears the one video still to go, and this 0 is what later offers and rewards
    // run into.
    EXPECT_EQ(store->adsRemaining2, 0);
    GameConfiguration::SetIntegerGameKeyValue("health", 0);  // the mission used the bonus
    // Both popups are closed by hand, so any popup found open afterwards was opened by the calls
    // below.
    resultPopup().gameObject().setActive(false);
    popup.gameObject().setActive(false);
    store->WatchRewardedAdd(2);
    EXPECT_FALSE(popup.gameObject().activeSelf());
    // Were this reward accepted, health would go back to 200 and the result popup would open
    // again.
    store->VideoCompleteCallback(2);  // a late reward of the earlier offer
    EXPECT_EQ(GameConfiguration::GetIntegerGameKeyValue("health"), 0);
    EXPECT_FALSE(resultPopup().gameObject().activeSelf());
}

TEST_F(StoreTest, PurchaseCallsOutsideThePacksAndMissingProductIdsAreSkipped) {
    startedManager();
    makeMainMenu();
    makeStore();
    store->pack_ids = {"pack1"};
    step(2);
    // Packs 0, 4 and -1 do not exist. Pack 2 does, but the list holds no product for it. None of
    // them may open a confirmation.
    for (int pack : {0, 2, 4, -1}) store->BuyAmmo(pack);
    EXPECT_FALSE(shop().pendingConfirmation());
    // The callbacks are called directly, since the service would not send these numbers by itself
    // in this setup.
    store->PurchaseSuccesfull(7);
    store->VideoCompleteCallback(0);
    store->Instance_OnItemPurchased(false, "pack1");
    EXPECT_EQ(savedBonus(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(resultPopup().gameObject().activeSelf());
    // Stands in for a press on pack 1's button. The successful result that follows gives the
    // normal bonus, which shows that the calls above were skipped because of their arguments and
    // not because the store was idle.
    store->packNumber = 1;
    store->Instance_OnItemPurchased(true, "pack1");
    EXPECT_EQ(savedBonus(), (std::vector<int>{30, 100, 100}));
}

}  // namespace
}  // namespace econtest
