/*
 * Builds a menu scene from JSON text, loads it and checks that the promotion feed and the mission
 * screen both work when their references come from scene data alone. The test first gives a local
 * server its answers, then writes that server's addresses into the scene, instantiates it, ends
 * the load and pumps the world until the downloads are logged. Only then does it look at the
 * banner, the slideshow and the mission cards. The feed is reached through static state, which the
 * fixture resets.
 */
#include "FeedFixture.hpp"
#include "MissionFixture.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/scene/SceneFile.hpp"

namespace promotest {
namespace {

// The menu objects both screens need, as scene data would give them.
nlohmann::json screensScene(const std::string& feedUrl, const std::string& listUrl) {
    // The raw string is broken twice to splice in the addresses unescaped, so neither may hold a
    // quote or a backslash. Each "ref" names the "id" of an object in this same text, which may
    // come later: "slides" refers to "slidesHolder" among its own children. Renaming an id means
    // changing its refs too.
    return nlohmann::json::parse(R"({"name": "PromoMenu", "objects": [
      {"id": "promo", "name": "InGamePromotion",
       "components": [{"type": "InGamePromotion", "fields": {
           "url": ")" + feedUrl + R"(", "item_Game": {"ref": "tile", "component": "ItemGame"}}}],
       "children": [
         {"id": "tile", "name": "TileTemplate", "active": false, "components": [
            {"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
            {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": false}},
            {"type": "ItemGame"}]}]},
      {"id": "banner", "name": "Banner", "components": [
          {"type": "CanvasGroup", "fields": {"alpha": 0, "blocksRaycasts": false}},
          {"type": "ItemPromotionGame", "fields": {"mode": "Static", "parent": {"ref": "banner", "component": "CanvasGroup"}}}],
       "children": [{"name": "Frame"}, {"name": "Close"}, {"name": "Label"}]},
      {"id": "slides", "name": "Slideshow", "components": [
          {"type": "ItemPromotionGame", "fields": {"mode": "Dynamic", "stayTime": 2,
                                                   "parent": {"ref": "slidesHolder", "component": "CanvasGroup"}}}],
       "children": [
         {"id": "slidesHolder", "name": "Holder", "components": [{"type": "CanvasGroup"}]},
         {"name": "Dots", "active": false}]},
      {"id": "menu", "name": "Menu", "components": [
          {"type": "MainMenuController", "fields": {"genericPopup": {"ref": "popup"}}}],
       "children": [
         {"id": "popup", "name": "GenericPopup", "active": false, "components": [
            {"type": "GenericPopUp", "fields": {"title": {"ref": "popupTitle", "component": "Text"}}}],
          "children": [{"id": "popupTitle", "name": "Title", "components": [{"type": "Text"}]}]}]},
      {"id": "missions", "name": "MissionScreen", "components": [
          {"type": "DynamicMissionScreen", "fields": {"link": ")" + listUrl + R"(",
              "itemMissionStats": {"ref": "card", "component": "MissionItem"},
              "pnl_MissionItemsContainer": {"ref": "cards"}}}],
       "children": [
         {"id": "cards", "name": "Cards"},
         {"id": "card", "name": "CardTemplate", "active": false, "components": [
            {"type": "Button"},
            {"type": "MissionItem", "fields": {
                "btn_Mission": {"ref": "card", "component": "Button"},
                "img_MissionSprite": {"ref": "cardPicture", "component": "Image"},
                "txt_LevelCount": {"ref": "cardNumber", "component": "Text"},
                "txt_Loading": {"ref": "cardLoading", "component": "Text"},
                "txt_MissionName": {"ref": "cardName", "component": "Text"}}}],
          "children": [
            {"id": "cardPicture", "name": "Picture", "components": [{"type": "Image"}]},
            {"id": "cardNumber", "name": "Number", "components": [{"type": "Text"}]},
            {"id": "cardLoading", "name": "Loading", "components": [{"type": "Text"}]},
            {"id": "cardName", "name": "Name", "components": [{"type": "Text"}]}]}]}
    ]})");
}

class InGamePromotionSceneDataTest : public MissionTest {
protected:
    void resetSingletons() override {
        // Both members are static and would otherwise carry over into the next test of the same
        // process.
        sf::InGamePromotion::_instance.reset();
        sf::InGamePromotion::applicationIsQuitting = false;
    }
};

TEST_F(InGamePromotionSceneDataTest, BothScreensWorkFromSceneData) {
    // Two entries, of which only the first has a priority, given as a string. The static banner is
    // expected to take the first, the dynamic slideshow both.
    server.set("/feed", R"([{"thumbnail_url":")" + server.url("/png/4x4/a") +
                            R"(","game_link":"https://store.example/a","priority":"1"},{"thumbnail_url":")" +
                            server.url("/png/4x4/b") + R"(","game_link":"https://store.example/b"}])");
    server.set("/missions", "[" + entry("m1") + "," + entry("m2") + "]");
    eng::ContentStore content;
    eng::SceneInstantiator loader(*world, content);
    std::vector<eng::ContentError> errors;
    // The message reads the first error only if there is one, since front() on an empty vector is
    // undefined.
    ASSERT_TRUE(loader.instantiateScene(screensScene(server.url("/feed"), server.url("/missions")), "PromoMenu.json",
                                        nullptr, errors))
        << (errors.empty() ? std::string() : errors.front().text());
    world->endLoad(true);

    auto* feed = sf::InGamePromotion::instance();
    ASSERT_NE(feed, nullptr);
    auto* screen = world->findObjectOfType<sf::DynamicMissionScreen>();
    ASSERT_NE(screen, nullptr);
    // Feed readiness alone says nothing of the mission list, so two logged successes are awaited
    // as well. The count must equal 2: a third such line would end in a failed wait.
    ASSERT_TRUE(pumpUntil([&] { return feed->ready() && logCount("WWW Ok!") == 2; }));
    run(0.2);

    auto* banner = world->find("Banner")->getComponent<sf::ItemPromotionGame>();
    ASSERT_TRUE(banner->game);
    EXPECT_EQ(banner->game->myData.game_link, "https://store.example/a");
    // The scene data starts this group at alpha 0, so 1 shows that the banner was revealed.
    EXPECT_EQ(banner->parent->alpha, 1.0f);
    auto* slides = world->find("Slideshow")->getComponent<sf::ItemPromotionGame>();
    EXPECT_EQ(slides->games.size(), 2u);
    // Dots is inactive in the scene data, so something must have switched it on since.
    EXPECT_TRUE(world->find("/Slideshow/Dots")->activeSelf());

    ASSERT_EQ(screen->cards().size(), 2u);
    // The container starts empty and the card template is its sibling, so these two children are
    // the cards made for m1 and m2.
    EXPECT_EQ(screen->pnl_MissionItemsContainer->children().size(), 2u);
    // Pressing a card only has to bring up the popup's title; the popup's own action follows
    // separately. One opened address after both steps means that the link was not opened twice.
    screen->cards()[0]->btn_Mission->Press();
    EXPECT_EQ(world->find("/Menu/GenericPopup/Title")->getComponent<eng::Text>()->text, "More Missions");
    world->find("/Menu/GenericPopup")->getComponent<sf::GenericPopUp>()->PopUpAction();
    ASSERT_EQ(urls().opened().size(), 1u);
    EXPECT_EQ(urls().opened()[0], link("m1"));
}

}  // namespace
}  // namespace promotest
