// The shop screens of the game's own main menu scene, reached the way the player
// reaches them: through the menu controller's buttons.
#include "EconomyFixture.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/SkinItem.hpp"
#include "game/economy/WeaponSelectionBtnController.hpp"

namespace econtest {
namespace {

// Runs against the real game content instead of hand-built objects, so prices, wiring and object
// counts come from the scene files.
class MenuSceneShopTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // These instance pointers are static and outlast a single test's world. Clearing them lets
        // a later check that one is set, or still empty, speak for this test's own scene.
        sf::GunSelection::Instance.reset();
        sf::WeaponSelectionController::instance.reset();
        sf::WeaponPopupController::instance.reset();
        sf::MainMenuController::instance.reset();
    }
    eng::SceneManager& scenes() { return eng::SceneManager::of(*world); }
    // Boot (index 0) moves on to the menu by itself.
    void loadMenu() {
        std::vector<eng::ContentError> errors;
        // A failed ASSERT leaves only this function, so callers wrap loadMenu in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(scenes().setContent(std::string(SF_SOURCE_DIR) + "/content", &errors))
            << (errors.empty() ? "" : errors.front().text());
        ASSERT_TRUE(scenes().loadSceneNow(0, &errors)) << (errors.empty() ? "" : errors.front().text());
        // Gives the boot scene at most 600 frames, ten seconds of game time; the check after the
        // loop tells arrival from running out of frames.
        for (int i = 0; i < 60 * 10 && scenes().activeSceneName() != "MainMenu"; ++i) step();
        ASSERT_EQ(scenes().activeSceneName(), "MainMenu");
        run(2.5);  // the menu's buttons appear
        ASSERT_TRUE(sf::MainMenuController::instance);
    }
    sf::MainMenuController& menu() { return *sf::MainMenuController::instance; }
    // Passes true to the search because the shop screens may still be closed. Gives null when no
    // item carries the sku, so the result needs a check before use.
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

}  // namespace
}  // namespace econtest
