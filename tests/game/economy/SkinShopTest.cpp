// The skin selection screen and its entries, on a small screen built in code.
#include <functional>

#include "EconomyFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/SkinItem.hpp"

namespace econtest {
namespace {

using sf::GunName;
using sf::GunSelection;
using sf::SkinItem;
// The skin screen spends the balance under this key. The "Dollars" balance is separate, and the
// buying test checks that it stays at 1234.
const std::string& kCash = sf::GameConfiguration::cash_key;

// Supplies a menu, a popup, a screen and entries that the tests wire together. A click on an entry
// makes it the screen's current skin, and the screen's BuySkin() then buys that one. Create the
// screen before the entries unless the test is about entries without one, since entries look it up
// when they wake.
class SkinShopTest : public EconomyTest {
protected:
    // The menu and popup come first because makeScreen() reads both pointers while it fills the
    // screen's fields.
    void SetUp() override {
        EconomyTest::SetUp();
        GunSelection::Instance.reset();
        menu = &makeMenu();
        popup = &makePopup();
    }

    eng::Slider* bar(const std::string& name) {
        auto& s = obj(name).addComponent<eng::Slider>();
        s.maxValue = 100;
        return &s;
    }
    // The screen with three gun models; `fill` may change fields before it wakes.
    GunSelection& makeScreen(const std::function<void(GunSelection&)>& fill = nullptr) {
        // The fields are set inside the callback so that they are in place when the component
        // wakes and hides the preview. PurcahseButton holds the object, not its Button, so tests
        // fetch the component to press it. The fill callback runs last and can override any field
        // set before it.
        return make<GunSelection>("GunSelection", [&](GunSelection& g) {
            g.gunsParent = &obj("GunsParent");
            for (int i = 0; i < 3; ++i) g.gunModels.push_back(&obj("Model" + std::to_string(i), g.gunsParent.get()));
            g.lockImg = &obj("Lock");
            auto& buy = obj("Purchase");
            buy.addComponent<eng::Button>();
            g.PurcahseButton = &buy;
            g.SelectButton = &obj("Select");
            g.PriceText = &obj("Price").addComponent<eng::Text>();
            g.AmountText = &obj("Amount").addComponent<eng::Text>();
            g.damage = bar("Damage");
            g.fireRate = bar("FireRate");
            g.clip = bar("Clip");
            g.mainMenu = menu->controller;
            g.genericPopup = &popup->gameObject();
            if (fill) fill(g);
        });
    }
    // An entry with its icon (child 0), lock badge (child 1) and button.
    SkinItem& makeSkin(GunName gun, const std::string& sku, int price, int skinNum, int model = 1) {
        // Keep the order of the obj() calls, because badge() reads child 1. The stats 70, 55 and
        // 30 differ from the 50, 45 and 60 that Init() shows, so a slider reading tells whether
        // the entry's values arrived.
        return make<SkinItem>("Skin_" + sku, [&](SkinItem& s) {
            obj("Icon", &s.gameObject());
            obj("LockBadge", &s.gameObject());
            s.gameObject().addComponent<eng::Button>();
            s.selectedImage = &obj("Selected", &s.gameObject());
            s.Name = gun;
            s.sku = sku;
            s.price = price;
            s.skinNum = skinNum;
            s.gunNum = model;
            s.damage = 70;
            s.fireRate = 55;
            s.clipSize = 30;
        });
    }
    // True means the lock badge is showing, so the skin is not owned.
    static bool badge(const SkinItem& s) { return s.gameObject().children()[1]->activeSelf(); }
    static std::vector<bool> models(const GunSelection& g) {
        std::vector<bool> out;
        for (auto& m : g.gunModels) out.push_back(m->activeSelf());
        return out;
    }

    // These raw pointers belong to the current world. A test that replaces the world must make
    // both again before it calls makeScreen().
    MenuProbe* menu = nullptr;
    sf::GenericPopUp* popup = nullptr;
};

class GunSelectionTest : public SkinShopTest {};
class SkinItemTest : public SkinShopTest {};

TEST_F(GunSelectionTest, CreationHidesThePreviewAndInitShowsTheFirstModelWithOpeningStats) {
    auto& g = makeScreen();
    EXPECT_EQ(GunSelection::Instance.get(), &g);
    EXPECT_FALSE(on(g.gunsParent));
    EXPECT_EQ(models(g), (std::vector<bool>{false, false, false}));
    g.Init();
    EXPECT_TRUE(on(g.gunsParent));
    EXPECT_EQ(models(g), (std::vector<bool>{true, false, false}));
    EXPECT_FLOAT_EQ(g.damage->value(), 50);
    EXPECT_FLOAT_EQ(g.fireRate->value(), 45);
    EXPECT_FLOAT_EQ(g.clip->value(), 60);
}

// The bare screen has no widgets, models or current skin, so each call must get by on empty
// references. The full screen has models 0 to 2; indices 7 and -1 lie on either side of that
// range, and both leave every model hidden.
TEST_F(GunSelectionTest, InitAndSelectionCopeWithMissingWidgetsAndBadModelIndices) {
    auto& g = make<GunSelection>("Bare", [](GunSelection&) {});
    g.Init();
    g.SelectGun(GunName::ak47, 1, 2, 3, 0, true, 10, nullptr);
    g.BuySkin();  // nothing on show
    auto& full = makeScreen();
    full.SelectGun(GunName::ak47, 1, 2, 3, 7, false, 10, nullptr);
    EXPECT_EQ(models(full), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(eng::Log::contains("no gun model 7"));
    full.SelectGun(GunName::ak47, 1, 2, 3, -1, false, 10, nullptr);
    EXPECT_EQ(models(full), (std::vector<bool>{false, false, false}));
}

TEST_F(SkinItemTest, AFreshInstallOwnsTheDefaultSkinsAndShowsOthersLocked) {
    sf::GameConfiguration::SetDefaultVals();
    // The 9s make a write visible: pressing the owned ak0 must turn akSkin into 0. The locked ak1
    // comes later and must leave that 0 alone instead of storing its own 1.
    put("akSkin", 9);
    put("snipSkin", 9);
    auto& g = makeScreen();
    struct Case {
        GunName gun;
        const char* sku;
        int skinNum;
        bool owned;
        const char* savedKey;
    };
    const Case cases[] = {
        {GunName::ak47, "ak0", 0, true, "akSkin"},
        {GunName::sniper, "sn0", 0, true, "snipSkin"},
        {GunName::ak47, "ak1", 1, false, "akSkin"},
        {GunName::shotgun, "sg1", 2, false, "shotgunskin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sku);
        auto& s = makeSkin(c.gun, c.sku, 750, c.skinNum, 2);
        EXPECT_EQ(s.gunSelection.get(), &g);
        EXPECT_EQ(badge(s), !c.owned);
        const int before = stored(c.savedKey, -1);
        // Emptied before each press, so "750" can only come from this press and an owned skin is
        // seen to write no price.
        g.AmountText->text = "";
        s.gameObject().getComponent<eng::Button>()->Press();
        EXPECT_EQ(g.currentSkin.get(), &s);
        EXPECT_EQ(models(g), (std::vector<bool>{false, false, true}));
        EXPECT_FLOAT_EQ(g.damage->value(), 70);
        EXPECT_FLOAT_EQ(g.fireRate->value(), 55);
        EXPECT_FLOAT_EQ(g.clip->value(), 30);
        EXPECT_EQ(on(g.lockImg), !c.owned);
        EXPECT_EQ(on(g.PurcahseButton), !c.owned);
        EXPECT_EQ(on(g.SelectButton), c.owned);
        EXPECT_EQ(g.AmountText->text, c.owned ? "" : "750");
        EXPECT_EQ(stored(c.savedKey, -1), c.owned ? c.skinNum : before);
    }
}

// The stored m4gold makes the skin owned, so the click selects it. Comparing all preferences, not
// one key, catches a write under any name.
TEST_F(SkinItemTest, SelectingAnOwnedSkinOfAWeaponWithoutSkinKeysWritesNothing) {
    put("m4gold", 1);
    auto& g = makeScreen();
    auto& s = makeSkin(GunName::m4, "m4gold", 100, 4);
    auto before = prefs().all();
    s.SkinClicked();
    EXPECT_EQ(g.currentSkin.get(), &s);
    EXPECT_TRUE(on(g.SelectButton));
    EXPECT_EQ(prefs().all(), before);
}

// Covers each weapon's own set of saved keys: a shotgun skin also stores shotgun = 1, while m4 and
// m1911 store only the sku. The sniper case pays 500 out of 500, and m1911 buys at price 0 with no
// cash.
TEST_F(SkinItemTest, BuyingPaysFromTheMenuCashAndRecordsTheSkin) {
    struct Case {
        GunName gun;
        int cash;
        int price;
        std::map<std::string, int> written;
    };
    const Case cases[] = {
        {GunName::ak47, 2000, 500, {{"akSkin", 3}}},
        {GunName::sniper, 500, 500, {{"snipSkin", 3}}},
        {GunName::shotgun, 900, 800, {{"shotgunskin", 3}, {"shotgun", 1}}},
        {GunName::m4, 800, 100, {}},
        {GunName::m1911, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sf::SkinItem::lowerName(c.gun));
        // Preferences are wiped so that a value from an earlier case, such as akSkin = 3, cannot
        // pass for one written now. The menu and popup are then rebuilt in the new world.
        prefs().deleteAll();
        world = std::make_unique<eng::World>();
        menu = &makeMenu();
        popup = &makePopup();
        put(kCash, c.cash);
        put("Dollars", 1234);
        auto& g = makeScreen();
        auto& s = makeSkin(c.gun, "skin_x", c.price, 3);
        s.SkinClicked();
        ASSERT_TRUE(on(g.PurcahseButton));
        g.PurcahseButton->getComponent<eng::Button>()->Press();

        EXPECT_EQ(stored(kCash), c.cash - c.price);
        EXPECT_EQ(stored("Dollars"), 1234);
        EXPECT_EQ(stored("skin_x"), 1);
        EXPECT_EQ(menu->shownCash(), c.cash - c.price);
        EXPECT_FALSE(on(g.PurcahseButton));
        EXPECT_TRUE(on(g.SelectButton));
        EXPECT_FALSE(on(g.lockImg));
        EXPECT_FALSE(badge(s));
        EXPECT_FALSE(popup->gameObject().activeSelf());
        // The default of -1 stands for a key that was never written, so keys absent from the
        // case's map are checked as well as those in it.
        for (const char* key : {"akSkin", "snipSkin", "shotgunskin", "shotgun"}) {
            auto it = c.written.find(key);
            EXPECT_EQ(stored(key, -1), it == c.written.end() ? -1 : it->second) << key;
        }
    }
}

TEST_F(SkinItemTest, ASkinIsPaidForOnlyOnce) {
    put(kCash, 2000);
    auto& g = makeScreen();
    auto& s = makeSkin(GunName::shotgun, "sg2", 500, 2);
    s.SkinClicked();
    g.BuySkin();
    EXPECT_EQ(stored(kCash), 1500);
    // Pressed again (a double tap reaching the handler twice, or a call by name): the
    // owned skin is selected, not bought a second time.
    put("shotgunskin", 0);
    // Both routes are tried, through the screen and on the entry itself. The shotgunskin value was
    // set to 0 just before, so reading 2 afterwards proves that the skin was selected again while
    // the cash stayed at 1500.
    g.BuySkin();
    s.BuySkin();
    EXPECT_EQ(stored(kCash), 1500);
    EXPECT_EQ(stored("sg2"), 1);
    EXPECT_EQ(stored("shotgunskin"), 2);
    EXPECT_EQ(stored("shotgun"), 1);
    EXPECT_FALSE(on(g.PurcahseButton));
    EXPECT_TRUE(on(g.SelectButton));
    EXPECT_FALSE(badge(s));
    EXPECT_TRUE(menu->counterRefreshed());
    // A default skin the player already owns costs nothing either.
    put("ak0", 1);
    auto& owned = makeSkin(GunName::ak47, "ak0", 300, 0);
    owned.BuySkin();
    EXPECT_EQ(stored(kCash), 1500);
    EXPECT_EQ(stored("akSkin", -1), 0);
}

// The cash is one short of the price. The snapshot is taken after the click, so it isolates what
// BuySkin() does.
TEST_F(SkinItemTest, NotEnoughCashShowsThePopupAndChangesNothing) {
    put(kCash, 499);
    auto& g = makeScreen();
    auto& s = makeSkin(GunName::ak47, "ak2", 500, 2);
    s.SkinClicked();
    auto before = prefs().all();
    g.BuySkin();
    EXPECT_EQ(prefs().all(), before);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popupTexts(*popup), (std::vector<std::string>{"Not Enough Cash",
                                                      "Sorry, you dont have enough cash to buy this item.", "OK",
                                                      "ok"}));
    EXPECT_TRUE(on(g.PurcahseButton));
    EXPECT_TRUE(on(g.lockImg));
    EXPECT_TRUE(badge(s));
    EXPECT_FALSE(menu->counterRefreshed());
}

// The first half runs without any screen: 100 - 50 leaves 50 and the sku is recorded. The second
// half puts the entry ahead of the screen in one load.
TEST_F(SkinItemTest, EntriesPlacedBeforeTheScreenStillFindItAndAMissingScreenIsHarmless) {
    put(kCash, 100);
    auto& lone = makeSkin(GunName::ak47, "ak3", 50, 1);
    EXPECT_FALSE(lone.gunSelection);
    lone.SkinClicked();
    lone.BuySkin();  // no screen: pays and records, with no popup or counter to show
    EXPECT_EQ(stored("ak3"), 1);
    EXPECT_EQ(stored(kCash), 50);

    world = std::make_unique<eng::World>();
    GunSelection::Instance.reset();
    // Waking waits until endLoad(), when both objects exist, so the entry finds a screen created
    // after it and registers exactly one listener.
    world->beginLoad();
    auto& early = world->createObject("Early").addComponent<SkinItem>();
    auto& screen = world->createObject("Screen").addComponent<GunSelection>();
    world->endLoad(false);
    EXPECT_EQ(early.gunSelection.get(), &screen);
    EXPECT_EQ(screen.gunChangeListenerCount(), 1);
}

// The gun argument alone picks the slot, and the loop at the end uses this by putting the mp5
// entry into four other weapons' slots. All buttons start non-interactable, so a's becoming
// interactable shows that b's arrival released it.
TEST_F(GunSelectionTest, SetGunKeepsOneEntryPerWeaponAndFreesTheOneItReplaces) {
    auto& g = makeScreen();
    auto& a = makeSkin(GunName::ak47, "a", 0, 0);
    auto& b = makeSkin(GunName::ak47, "b", 0, 1);
    auto& mp5 = makeSkin(GunName::mp5, "c", 0, 0);
    for (auto* s : {&a, &b, &mp5}) s->getComponent<eng::Button>()->interactable = false;
    g.SetGun(GunName::ak47, &a);
    EXPECT_EQ(g.Ak47.get(), &a);
    EXPECT_EQ(g.lastItem.get(), &a);
    g.SetGun(GunName::ak47, &b);
    EXPECT_EQ(g.Ak47.get(), &b);
    EXPECT_EQ(g.lastItem.get(), &b);
    EXPECT_TRUE(a.getComponent<eng::Button>()->interactable);
    EXPECT_FALSE(b.getComponent<eng::Button>()->interactable);
    // No slot for this weapon: ignored.
    g.SetGun(GunName::mp5, &mp5);
    EXPECT_EQ(g.lastItem.get(), &b);
    struct Slot {
        GunName gun;
        eng::Ref<SkinItem> GunSelection::*field;
    };
    for (auto [gun, field] : {Slot{GunName::m1911, &GunSelection::M1911}, Slot{GunName::m4, &GunSelection::M4},
                              Slot{GunName::shotgun, &GunSelection::SHOTGUN},
                              Slot{GunName::sniper, &GunSelection::SNIPER}}) {
        g.SetGun(gun, &mp5);
        EXPECT_EQ((g.*field).get(), &mp5) << sf::SkinItem::lowerName(gun);
    }
}

// The match is on the sku text, not skinNum: "ak0" has skinNum 0 yet stays unmarked at code 0,
// while sku "0" is marked.
TEST_F(SkinItemTest, GunChangeMarksTheEntryWhoseHighlightCodeMatches) {
    auto& g = makeScreen();
    auto& free = makeSkin(GunName::ak47, "0", 0, 0);
    auto& two = makeSkin(GunName::ak47, "2", 0, 2);
    auto& named = makeSkin(GunName::ak47, "ak0", 0, 0);
    auto& sniper = makeSkin(GunName::sniper, "2", 0, 2);
    auto marks = [&] {
        return std::vector<bool>{on(free.selectedImage), on(two.selectedImage), on(named.selectedImage),
                                 on(sniper.selectedImage)};
    };
    // Nothing stored: every highlight code reads 0.
    g.OnGunChange(true);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(g.PriceText->text, "Free");
    EXPECT_EQ(g.AmountText->text, "Skin");

    // The two codes now differ, so the result shows which one was read: true follows cs_ak47 and
    // marks "2", false follows csc_ak47 and marks "0". The sniper entry also has sku "2" but stays
    // unmarked, because its own weapon's code still reads 0.
    put("cs_ak47", 2);
    put("csc_ak47", 0);
    g.PriceText->text = "";
    g.OnGunChange(true);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(g.PriceText->text, "Unlocked");
    // false compares with the other code and leaves the texts alone.
    g.PriceText->text = "kept";
    g.OnGunChange(false);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(g.PriceText->text, "kept");

    // A disabled entry stops listening, also after it is enabled again.
    two.gameObject().setActive(false);
    two.gameObject().setActive(true);
    // Code 2 would match the entry that was switched off and on, but it no longer hears the call,
    // so no mark appears. Three of the four listeners remain.
    put("csc_ak47", 2);
    g.OnGunChange(false);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(g.gunChangeListenerCount(), 3);
}

}  // namespace
}  // namespace econtest
