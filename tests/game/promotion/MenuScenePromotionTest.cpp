// The promotion panels and the "more missions" screen of the game's own main menu
// scene: wired to the feed, the card template and the menu's generic popup.
#include <string>

#include "MissionFixture.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/promotion/InGamePromotion.hpp"
#include "game/promotion/ItemGame.hpp"
#include "game/promotion/ItemPromotionGame.hpp"

namespace promotest {
namespace {

// Loads the real content folder instead of building objects in code, so a reference lost from the
// main menu's scene data fails here.
class MenuScenePromotionTest : public MissionTest {
protected:
    // This class derives from MissionTest, not FeedTest, so the feed's statics have to be reset
    // here as well.
    void resetSingletons() override {
        sf::InGamePromotion::_instance.reset();
        sf::InGamePromotion::applicationIsQuitting = false;
    }
    // A failed ASSERT only leaves this helper, not the test that called it, which is why callers
    // wrap it in ASSERT_NO_FATAL_FAILURE. The content has to be set before a scene can be loaded
    // by index, and the single step lets the loaded objects run once.
    void loadMenu() {
        auto& scenes = eng::SceneManager::of(*world);
        std::vector<eng::ContentError> errors;
        ASSERT_TRUE(scenes.setContent(std::string(SF_SOURCE_DIR) + "/content", &errors))
            << (errors.empty() ? "" : errors.front().text());
        ASSERT_TRUE(scenes.loadSceneNow(1, &errors)) << (errors.empty() ? "" : errors.front().text());
        ASSERT_EQ(scenes.activeSceneName(), "MainMenu");
        world->step(kFrame);
    }
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    static bool placeholder(const std::string& url) { return url.rfind("https://example.com/", 0) == 0; }
};

TEST_F(MenuScenePromotionTest, FeedAndPanelsAreWiredWithPlaceholderAddresses) {
    ASSERT_NO_FATAL_FAILURE(loadMenu());
    auto* feed = sf::InGamePromotion::instance();
    ASSERT_TRUE(feed);
    EXPECT_TRUE(placeholder(feed->url)) << feed->url;
    ASSERT_TRUE(feed->item_Game);
    EXPECT_FALSE(feed->item_Game->gameObject().activeSelf());  // a template
    int statics = 0, dynamics = 0;
    for (auto* panel : world->findObjectsOfType<sf::ItemPromotionGame>(true)) {
        ASSERT_TRUE(panel->parent) << panel->gameObject().path();
        (panel->mode == sf::PromotionType::Static ? statics : dynamics)++;
    }
    EXPECT_EQ(statics, 1);
    EXPECT_EQ(dynamics, 1);
    auto* screen = world->findObjectOfType<sf::DynamicMissionScreen>();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(placeholder(screen->link)) << screen->link;
    // The menu must point at the very object that carries the screen component, or its button
    // would open something else.
    EXPECT_EQ(&screen->gameObject(), sf::MainMenuController::instance->missionScreen.get());
}

TEST_F(MenuScenePromotionTest, ACardOfTheMenuConfirmsInTheMenuPopupAndOpensItsStorePage) {
    ASSERT_NO_FATAL_FAILURE(loadMenu());
    auto* screen = world->findObjectOfType<sf::DynamicMissionScreen>();
    ASSERT_TRUE(screen);
    // The record is handed to the screen directly, so no mission feed is needed; only the picture
    // comes from the server.
    sf::MissionStats rec;
    rec.name = "m1";
    rec.status = "True";
    rec.thumbnail_url = server.url("/png/4x3/m1");
    rec.game_link = link("m1");
    screen->PopulateData({rec});
    ASSERT_EQ(screen->cards().size(), 1u);
    auto* card = screen->cards()[0].get();
    // The picture arrives some frames later, and the card is pressed only once it is in place.
    ASSERT_TRUE(pumpUntil([&] { return card->sprDownloaded; }));

    card->btn_Mission->Press();
    auto* popupObj = sf::MainMenuController::instance->genericPopup.get();
    ASSERT_TRUE(popupObj);
    auto* popup = popupObj->getComponent<sf::GenericPopUp>();
    EXPECT_TRUE(popupObj->activeSelf());
    EXPECT_EQ(popup->shownTitle(), sf::MissionItem::kPopupTitle);
    EXPECT_EQ(popup->title->text, sf::MissionItem::kPopupTitle);
    // The press only brings up the question; this call stands for the player's confirmation.
    // Exactly one opened page afterwards covers both steps, and the popup must have closed itself.
    popup->PopUpAction();
    ASSERT_EQ(urls().opened().size(), 1u);
    EXPECT_EQ(urls().opened()[0], link("m1"));
    EXPECT_FALSE(popupObj->activeSelf());
}

}  // namespace
}  // namespace promotest
