// The shop screens of the game's own main menu scene, reached the way the player
// reaches them: through the menu controller's buttons.
#include <map>
#include <set>

#include "EconomyFixture.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/SkinItem.hpp"
#include "game/economy/Store.hpp"
#include "game/economy/WeaponSelectionBtnController.hpp"

namespace econtest {
namespace {

class MenuSceneShopTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        sf::GunSelection::Instance.reset();
        sf::WeaponSelectionController::instance.reset();
        sf::WeaponPopupController::instance.reset();
        sf::MainMenuController::instance.reset();
    }
    eng::SceneManager& scenes() { return eng::SceneManager::of(*world); }
    // Boot (index 0) moves on to the menu by itself.
    void loadMenu() {
        std::vector<eng::ContentError> errors;
        ASSERT_TRUE(scenes().setContent(std::string(SF_SOURCE_DIR) + "/content", &errors))
            << (errors.empty() ? "" : errors.front().text());
        ASSERT_TRUE(scenes().loadSceneNow(0, &errors)) << (errors.empty() ? "" : errors.front().text());
        for (int i = 0; i < 60 * 10 && scenes().activeSceneName() != "MainMenu"; ++i) step();
        ASSERT_EQ(scenes().activeSceneName(), "MainMenu");
        run(2.5);  // the menu's buttons appear
        ASSERT_TRUE(sf::MainMenuController::instance);
    }
    sf::MainMenuController& menu() { return *sf::MainMenuController::instance; }
    bool shown(const std::string& path) {
        auto* go = world->find(path);
        return go && go->activeInHierarchy();
    }
    static bool confirmPurchase() {
        std::string err;
        return eng::Services::instance().applyServiceStep({{"confirmPurchase", true}}, err);
    }
    static constexpr const char* kMain = "/Canvas/UIRoot/MainMenuScreen/MainMenuParent/";
    static constexpr const char* kPacks = "/Canvas/StoreParent/";
    sf::SkinItem* skin(const std::string& sku) {
        for (auto* s : world->findObjectsOfType<sf::SkinItem>(true))
            if (s->sku == sku) return s;
        return nullptr;
    }
};

TEST_F(MenuSceneShopTest, TheSkinScreenOpensWithItsPreviewAndSellsThroughTheMenuPopup) {
    ASSERT_NO_FATAL_FAILURE(loadMenu());
    ASSERT_EQ(world->findObjectsOfType<sf::StoreManager>(true).size(), 1u);  // from the boot scene
    auto* shop = sf::GunSelection::Instance.get();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->mainMenu.get(), &menu());
    EXPECT_EQ(shop->genericPopup.get(), menu().genericPopup.get());
    EXPECT_FALSE(on(shop->gunsParent));

    menu().GoToSkinSelection();
    // The new screen is examined only after kCoverTime and a small margin, not right after the
    // request.
    run(sf::MainMenuController::kCoverTime + 0.1);
    EXPECT_TRUE(on(shop->gunsParent));  // the menu called Init by name

    put(sf::GameConfiguration::cash_key, 100);
    auto* gold = skin("ak1");
    ASSERT_TRUE(gold);
    // The price belongs to the scene, so the test first makes sure that 100 really is too little;
    // otherwise the refusal expected below would prove nothing.
    ASSERT_GT(gold->price, 100);
    gold->getComponent<eng::Button>()->Press();
    EXPECT_TRUE(on(shop->lockImg));
    shop->PurcahseButton->getComponent<eng::Button>()->Press();
    auto* popup = menu().genericPopup->getComponent<sf::GenericPopUp>();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popup->shownTitle(), "Not Enough Cash");

    // Exactly the price is the edge case: it must be enough, and it must leave a balance of 0, in
    // the settings and on the menu's counter.
    put(sf::GameConfiguration::cash_key, gold->price);
    shop->PurcahseButton->getComponent<eng::Button>()->Press();
    EXPECT_EQ(stored("ak1"), 1);
    EXPECT_EQ(stored(sf::GameConfiguration::cash_key), 0);
    EXPECT_EQ(menu().totalDollarsText->text, "0");
}

// Each skin entry pressed shows one weapon picture: its weapon's model, and for a skin
// other than the weapon's first its own material on it (gold, camouflage), not the base gun.
TEST_F(MenuSceneShopTest, EachSkinPreviewsItsOwnMaterialOnItsWeaponsModel) {
    ASSERT_NO_FATAL_FAILURE(loadMenu());
    auto* shop = sf::GunSelection::Instance.get();
    ASSERT_TRUE(shop);
    menu().GoToSkinSelection();
    run(sf::MainMenuController::kCoverTime + 0.1);
    std::map<std::string, std::string> pictureOf;  // sku -> the picture on show
    std::map<int, std::set<std::string>> modelsOfWeapon;
    auto skins = world->findObjectsOfType<sf::SkinItem>(true);
    ASSERT_GE(skins.size(), 5u);
    for (auto* item : skins) {
        SCOPED_TRACE(item->sku);
        item->getComponent<eng::Button>()->Press();
        std::vector<std::string> shownPictures;
        for (auto& m : shop->gunModels)
            if (on(m))
                if (auto* img = m->getComponent<eng::Image>()) shownPictures.push_back(img->sprite);
        ASSERT_EQ(shownPictures.size(), 1u) << "one weapon on show";
        const std::string& picture = shownPictures.front();
        ASSERT_EQ(picture.rfind("model:", 0), 0u) << picture;
        pictureOf[item->sku] = picture;
        const std::string model = picture.substr(6, picture.find('?') - 6);
        EXPECT_EQ(picture.find('?') != std::string::npos, item->skinNum > 0)
            << picture << ": a later skin shows its material, the first the model as made";
        modelsOfWeapon[static_cast<int>(item->Name)].insert(model);
    }
    for (const auto& [weapon, models] : modelsOfWeapon) EXPECT_EQ(models.size(), 1u) << "one model for all skins of gun " << weapon;
    EXPECT_NE(pictureOf["ak1"], pictureOf["ak0"]) << "the gold AK is not the base AK";
    EXPECT_NE(pictureOf["sn1"], pictureOf["sn0"]) << "the camouflage sniper is not the base sniper";
}

TEST_F(MenuSceneShopTest, TheStoreScreenCarouselLeadsToTheLoadoutPopupAndOnToTheDifficultyChoice) {
    ASSERT_NO_FATAL_FAILURE(loadMenu());
    // The shop sleeps until the store screen is open: no first visit yet.
    EXPECT_FALSE(sf::WeaponSelectionController::instance);
    EXPECT_FALSE(prefs().hasKey("UserFirstTime"));
    // Has to cover the first two weapons together, which is checked against the scene's prices
    // further down, so the purchase cannot fail for lack of money.
    put("Dollars", 5000);
    put("FirstTime", 0);  // the loadout popup was seen before: it keeps the choice

    menu().GoTOStore();
    run(sf::MainMenuController::kCoverTime + 0.1);
    EXPECT_TRUE(on(menu().gunCam));
    auto* carousel = sf::WeaponSelectionController::instance.get();
    ASSERT_TRUE(carousel);
    EXPECT_EQ(carousel->mainMenu.get(), &menu());
    ASSERT_GE(carousel->weapons.size(), 2u);
    EXPECT_EQ(stored("Gun0Bought"), 1);  // the first visit's weapon
    ASSERT_LT(carousel->weapons[0]->gunPrice + carousel->weapons[1]->gunPrice, 5000);
    // Moves from weapon 0, owned since the first visit, to weapon 1, which still has to be bought.
    carousel->nextGunOnClick();
    EXPECT_EQ(carousel->currentGunIndex, 1);
    carousel->weapons[1]->buyObj->getComponent<eng::Button>()->Press();
    EXPECT_EQ(stored("Gun1Bought"), 1);
    // Buying also selects: the saved choice is now weapon 1, and the loadout popup is expected to
    // show that weapon's icon.
    EXPECT_EQ(stored("SelectedGunIndex", -1), 1);

    carousel->doneSelection();
    auto* loadout = carousel->weaponsMainPopupObj.get();
    ASSERT_TRUE(loadout);
    EXPECT_TRUE(loadout->activeSelf());
    auto* popup = loadout->getComponent<sf::WeaponPopupController>();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(on(popup->gunsIcons[2]));  // the icon of weapon 1
    // A button that is not interactable ignores Press, so this check puts the failure here and not
    // at the screen change below.
    ASSERT_TRUE(popup->startButton->interactable);
    popup->startButton->Press();
    run(sf::MainMenuController::kCoverTime + 0.1);
    EXPECT_EQ(menu().intScreen, sf::UIScreenType::DifficultyChoose);
}

// The packs open over the store screen (reached from the main menu's STORE button) and
// over the skin screen; they take every touch while open, and their BACK gives the
// screen underneath its buttons and the top bar again, so the way back to the main
// menu leads to a menu that works.
TEST_F(MenuSceneShopTest, ThePacksOpenFromBothShopsSellThroughThePurchaseServiceAndLeaveAWorkingMenu) {
    ASSERT_NO_FATAL_FAILURE(loadMenu());
    auto* store = world->findObjectOfType<sf::Store>(true);
    ASSERT_TRUE(store);
    auto* popup = menu().genericPopup->getComponent<sf::GenericPopUp>();
    ASSERT_TRUE(popup);
    run(1.0);  // a fresh install's start reward comes first
    tap("/Canvas/UIRoot/MainMenuScreen/WelcomePopup/TakeButton");

    tap(std::string(kMain) + "StoreButton");
    run(sf::MainMenuController::kCoverTime + 0.1);
    ASSERT_EQ(menu().activeScreen->screenID, sf::UIScreenType::Store);
    tap("/Canvas/UIRoot/StoreScreen/PacksButton");
    ASSERT_TRUE(shown(kPacks));
    EXPECT_FALSE(on(menu().topBar));
    tap(std::string(kPacks) + "Pack2Button");
    ASSERT_TRUE(confirmPurchase());
    step();
    EXPECT_EQ(stored(sf::GameConfiguration::mp5), 1);
    EXPECT_EQ(stored(sf::GameConfiguration::ak47Amo), 300);
    EXPECT_EQ(store->txt_price[1]->text, "Purchased");
    ASSERT_TRUE(on(menu().genericPopup));
    EXPECT_EQ(popup->shownTitle(), "Congratulations");
    tap("/Canvas/GenericPopup/ActionButton");
    EXPECT_FALSE(on(menu().genericPopup));
    tap(std::string(kPacks) + "BackButton");
    EXPECT_FALSE(shown(kPacks));
    EXPECT_TRUE(on(menu().topBar));
    tap("/Canvas/UIRoot/StoreScreen/BackButton");
    run(0.5);
    ASSERT_EQ(menu().activeScreen->screenID, sf::UIScreenType::MainMenu);
    EXPECT_TRUE(shown(std::string(kMain) + "StoryButton"));
    EXPECT_TRUE(on(menu().topBar));

    // The skin screen's PACKS button: the remove-ads purchase, and the skin screen's
    // own BACK is out of reach while the packs cover it.
    tap(std::string(kMain) + "WeaponsButton");
    run(sf::MainMenuController::kCoverTime + 0.1);
    ASSERT_EQ(menu().activeScreen->screenID, sf::UIScreenType::SkinSelection);
    tap("/Canvas/UIRoot/SkinSelectionScreen/GunSelectionParent/StoreButton");
    ASSERT_TRUE(shown(kPacks));
    tap("/Canvas/UIRoot/SkinSelectionScreen/BackButton");
    run(0.5);
    EXPECT_EQ(menu().activeScreen->screenID, sf::UIScreenType::SkinSelection);
    tap(std::string(kPacks) + "RemoveAdsButton");
    ASSERT_TRUE(confirmPurchase());
    step();
    EXPECT_EQ(stored("remove_ads"), 1);
    tap(std::string(kPacks) + "BackButton");
    EXPECT_FALSE(shown(kPacks));
    EXPECT_TRUE(on(menu().topBar));
    EXPECT_TRUE(shown("/Canvas/UIRoot/SkinSelectionScreen/GunSelectionParent/SkinShop"));
    tap("/Canvas/UIRoot/SkinSelectionScreen/BackButton");
    run(0.5);
    ASSERT_EQ(menu().activeScreen->screenID, sf::UIScreenType::MainMenu);
    EXPECT_TRUE(on(menu().topBar));
    tap(std::string(kMain) + "StoryButton");
    run(sf::MainMenuController::kCoverTime + 0.1);
    EXPECT_EQ(menu().activeScreen->screenID, sf::UIScreenType::DifficultyChoose);
}

}  // namespace
}  // namespace econtest
