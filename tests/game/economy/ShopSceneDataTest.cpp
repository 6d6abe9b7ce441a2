// The shop screens read from scene data, as the main menu scene lays them out.
#include <nlohmann/json.hpp>

#include "EconomyFixture.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/economy/SkinItem.hpp"
#include "game/economy/WeaponSelectionBtnController.hpp"

namespace econtest {
namespace {

using json = nlohmann::json;

// Builds a small shop as a JSON document, instantiates it in the test world and checks that the
// components work from that data alone. The static helpers make references, objects and weapon
// cards, and shopScene joins them into one scene whose parts refer to each other by id. load turns
// the document into live objects and wakes them only if there were no errors. Two tests play
// through purchases, and the last one damages a fresh copy of the document and expects nothing to
// be loaded. Saved values must be put in place before load, because waking the scene already
// spends money.
class ShopSceneData : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // These three are static, so an instance from an earlier test could otherwise be taken for
        // the one this scene creates.
        sf::GunSelection::Instance.reset();
        sf::WeaponSelectionController::instance.reset();
        sf::WeaponPopupController::instance.reset();
    }
    bool load(const json& doc, std::vector<eng::ContentError>& errors) {
        eng::ContentStore content;
        eng::SceneInstantiator inst(*world, content);
        // Returns before endLoad when the data is bad, so a rejected scene never wakes. The
        // reasons are left in errors for the caller.
        if (!inst.instantiateScene(doc, "Shop.json", nullptr, errors)) return false;
        world->endLoad();  // the scene wakes as a whole
        return true;
    }
    // Refers to the object itself; the overload below names one component on it.
    static json ref(const char* id) { return {{"ref", id}}; }
    static json ref(const char* id, const char* component) { return {{"ref", id}, {"component", component}}; }
    // The id also serves as the name. Ids are what ref looks for, so each must be unique within
    // the scene.
    static json object(const char* id, json components = json::array(), json children = json::array(),
                       bool active = true) {
        return {{"id", id}, {"name", id}, {"active", active}, {"components", components}, {"children", children}};
    }
    // Makes a card whose select, selected and buy objects are its own children, named after its
    // id. The model is only referred to: a card "gun0" needs an object "gun0_model" somewhere else
    // in the scene. The controller is component 1, after the Image, and the bad data test relies
    // on that place.
    static json card(const char* id, int index, int price) {
        std::string s = id;
        return object(id,
                      {{{"type", "Image"}},
                       {{"type", "WeaponSelectionBtnController"},
                        {"fields",
                         {{"weaponName", s},
                          {"gunIndex", index},
                          {"gunPrice", price},
                          {"selectButton", ref((s + "_select").c_str())},
                          {"selectedText", ref((s + "_selected").c_str())},
                          {"buyObj", ref((s + "_buy").c_str())},
                          {"gun3D", ref((s + "_model").c_str())}}}}},
                      {object((s + "_select").c_str()), object((s + "_selected").c_str()),
                       object((s + "_buy").c_str())});
    }
    // The menu controller with its spend burst, the carousel with two cards, the weapon popup, and the skin
    // screen with one entry.
    json shopScene() {
        // The order of the top level objects matters to the bad data test, which reaches them by
        // number: menu 0, popup 1, the two models 2 and 3, carousel 4, weaponPopup 5, skins 6. Add
        // new ones at the end or adjust those paths.
        json objects = json::array();
        objects.push_back(object("menu",
                                 {{{"type", "MainMenuController"},
                                   {"fields", {{"spendCurrenyParticles", ref("spend", "ParticleSystem")}}}}},
                                 {object("spend", {{{"type", "ParticleSystem"}}})}));
        // Starts inactive, so finding it active later shows that something opened it.
        objects.push_back(object("popup", {{{"type", "GenericPopUp"}}}, json::array(), false));
        objects.push_back(object("gun0_model"));
        objects.push_back(object("gun1_model"));
        // The carousel and the weapon popup refer to each other, so one of the two references
        // always points to an object further down the document. The prices, 100 and 900, are
        // chosen together with the 1000 dollars of the carousel test.
        objects.push_back(object(
            "carousel",
            {{{"type", "WeaponSelectionController"},
              {"fields",
               {{"nextGunBtn", ref("next", "Button")},
                {"previosGunBtn", ref("prev", "Button")},
                {"buttonsParent", ref("row")},
                {"weapons", {ref("gun0", "WeaponSelectionBtnController"), ref("gun1", "WeaponSelectionBtnController")}},
                {"weaponsMainPopupObj", ref("weaponPopup")},
                {"mainMenu", ref("menu", "MainMenuController")}}}}},
            {object("next", {{{"type", "Button"}}}), object("prev", {{{"type", "Button"}}}),
             object("row", {{{"type", "RectTransform"}}}, {card("gun0", 0, 100), card("gun1", 1, 900)})}));
        // Inactive at the start as well; the carousel test expects doneSelection to open it.
        objects.push_back(object(
            "weaponPopup",
            {{{"type", "WeaponPopupController"},
              {"fields",
               {{"startButton", ref("start", "Button")},
                {"gunsWarningSign", ref("warning")},
                {"gunsIcons", {ref("icon0"), ref("icon1"), ref("icon2")}},
                {"gunsSlector", ref("carousel")},
                {"grenadesUnlockBlock", ref("unlocked")},
                {"grandesLockedBlock", ref("locked")},
                {"grenadeQuanityText", ref("grenades", "Text")},
                {"flashbangQuantityText", ref("flashbangs", "Text")},
                {"mainMenu", ref("menu", "MainMenuController")},
                {"noCashPanel", ref("noCash")},
                {"noVideoEffect", ref("noVideo")}}}}},
            {object("start", {{{"type", "Button"}}}), object("warning"), object("icon0"), object("icon1"),
             object("icon2"), object("unlocked"), object("locked"), object("grenades", {{{"type", "Text"}}}),
             object("flashbangs", {{{"type", "Text"}}}), object("noCash", json::array(), json::array(), false),
             object("noVideo")},
            false));
        // The sliders go up to 100, which leaves room for the skin's 80, 60 and 30. akGold is
        // child 9 and its SkinItem is component 1, and the bad data test uses both numbers.
        objects.push_back(object(
            "skins",
            {{{"type", "GunSelection"},
              {"fields",
               {{"gunsParent", ref("preview")},
                {"gunModels", {ref("akModel")}},
                {"lockImg", ref("lockImg")},
                {"PurcahseButton", ref("purchase")},
                {"SelectButton", ref("select")},
                {"PriceText", ref("price", "Text")},
                {"AmountText", ref("amount", "Text")},
                {"damage", ref("damageBar", "Slider")},
                {"fireRate", ref("fireRateBar", "Slider")},
                {"clip", ref("clipBar", "Slider")},
                {"mainMenu", ref("menu", "MainMenuController")},
                {"genericPopup", ref("popup")}}}}},
            {object("preview", json::array(), {object("akModel")}), object("lockImg"),
             object("purchase", {{{"type", "Button"}}}), object("select"), object("price", {{{"type", "Text"}}}),
             object("amount", {{{"type", "Text"}}}),
             object("damageBar", {{{"type", "Slider"}, {"fields", {{"maxValue", 100}}}}}),
             object("fireRateBar", {{{"type", "Slider"}, {"fields", {{"maxValue", 100}}}}}),
             object("clipBar", {{{"type", "Slider"}, {"fields", {{"maxValue", 100}}}}}),
             object("akGold",
                    {{{"type", "Button"}},
                     {{"type", "SkinItem"},
                      {"fields",
                       {{"Name", "ak47"},
                        {"gunNum", 0},
                        {"price", 400},
                        {"sku", "ak1"},
                        {"skinNum", 1},
                        {"damage", 80},
                        {"fireRate", 60},
                        {"clipSize", 30},
                        {"selectedImage", ref("akGoldMark")}}}}},
                    {object("akGoldIcon"), object("akGoldLock"), object("akGoldMark")})}));
        return {{"name", "Shop"}, {"objects", objects}};
    }
};

// Adds nothing to the fixture; it and the class below only give their tests separate suite names.
class WeaponSelectionControllerSceneDataTest : public ShopSceneData {};
class GunSelectionSceneDataTest : public ShopSceneData {};

TEST_F(WeaponSelectionControllerSceneDataTest, TheCarouselAndPopupRunFromSceneData) {
    // Set before loading, since the first card is bought while the scene wakes.
    put("Dollars", 1000);
    std::vector<eng::ContentError> errors;
    ASSERT_TRUE(load(shopScene(), errors)) << (errors.empty() ? "" : errors.front().text());
    auto* wc = sf::WeaponSelectionController::instance.get();
    ASSERT_TRUE(wc);
    ASSERT_EQ(wc->weapons.size(), 2u);
    // The first visit bought the first card.
    EXPECT_EQ(stored("Gun0Bought"), 1);
    // 1000 less the first card's 100. This leaves exactly the price of the second card for the
    // refusal below.
    EXPECT_EQ(stored("Dollars"), 900);
    EXPECT_TRUE(wc->weapons[0]->selectedText->activeSelf());
    EXPECT_TRUE(wc->weapons[1]->buyObj->activeSelf());
    wc->purchaseWeapon(1);
    EXPECT_EQ(stored("Dollars"), 900);  // 900 is not more than 900
    wc->doneSelection();
    auto* popup = sf::WeaponPopupController::instance.get();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_TRUE(popup->gunsIcons[1]->activeSelf());
    popup->buyGrenadeOnClick();
    // The 900 left after the refused card, less 600 for the grenade.
    EXPECT_EQ(stored("Dollars"), 300);
    EXPECT_EQ(popup->grenadeQuanityText->text, "4");  // 3 first-visit grenades + 1
    auto* menu = world->findObjectOfType<sf::MainMenuController>();
    // One burst for each purchase that went through, the first card and the grenade. The refused
    // card adds none.
    EXPECT_EQ(menu->spendCurrenyParticles->totalEmitted(), 2 * MenuProbe::kBurstSize);
}

TEST_F(GunSelectionSceneDataTest, TheSkinScreenRunsFromSceneData) {
    // The skin screen pays from cashKey, not from the Dollars the carousel uses. 300 is short of
    // the skin's 400.
    put("cashKey", 300);
    std::vector<eng::ContentError> errors;
    ASSERT_TRUE(load(shopScene(), errors)) << (errors.empty() ? "" : errors.front().text());
    auto* g = sf::GunSelection::Instance.get();
    ASSERT_TRUE(g);
    g->Init();
    auto* skin = world->findObjectOfType<sf::SkinItem>();
    ASSERT_TRUE(skin);
    // Pressing the entry selects the skin and shows its price; nothing is bought yet.
    skin->getComponent<eng::Button>()->Press();
    EXPECT_EQ(g->AmountText->text, "400");
    g->PurcahseButton->getComponent<eng::Button>()->Press();
    // Looked up after the press that should open it, as the scene starts with it inactive.
    auto* popup = world->findObjectOfType<sf::GenericPopUp>(true);
    EXPECT_TRUE(popup->gameObject().activeSelf());
    EXPECT_EQ(popup->shownTitle(), "Not Enough Cash");
    // Exactly the price is enough here, unlike in the carousel, where the balance must be higher
    // than the price.
    put("cashKey", 400);
    g->BuySkin();
    EXPECT_EQ(stored("cashKey"), 0);
    // ak1 is the entry's sku, and the value of akSkin below matches its skinNum.
    EXPECT_EQ(stored("ak1"), 1);
    EXPECT_EQ(stored("akSkin"), 1);
}

TEST_F(GunSelectionSceneDataTest, BadShopDataIsReportedWithItsPlaceAndLoadsNothing) {
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
        const char* where;
    };
    // Each case spoils one value and names the field that the first error must mention.
    const Case cases[] = {
        {"unknown weapon",
         [](json& d) {
             // Object 6 is skins and its child 9 is akGold, whose component 1 is the SkinItem.
             auto& skin = d["objects"][6]["children"][9];
             skin["components"][1]["fields"]["Name"] = "bazooka";
         },
         "Name"},
        {"price not a number",
         [](json& d) {
             // Object 4 is the carousel, child 2 its row and child 0 of that the card gun0. The
             // price becomes text where a number is needed.
             auto& card = d["objects"][4]["children"][2]["children"][0];
             card["components"][1]["fields"]["gunPrice"] = "cheap";
         },
         "gunPrice"},
        {"card list holds an object without a card",
         [](json& d) { d["objects"][4]["components"][0]["fields"]["weapons"][1] = {{"ref", "next"}}; }, "weapons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that the object count below tells about this load alone.
        world = std::make_unique<eng::World>();
        // Built anew each time, so the damage of one case does not reach the next.
        json doc = shopScene();
        c.damage(doc);
        std::vector<eng::ContentError> errors;
        EXPECT_FALSE(load(doc, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.front().text().find(c.where), std::string::npos) << errors.front().text();
        // Loading is all or nothing: valid objects that come before the bad one must not remain
        // either.
        EXPECT_EQ(world->objectCount(), 0u);
        // No component woke to record a first visit, so the saved data is left as it was.
        EXPECT_FALSE(prefs().hasKey("UserFirstTime"));
    }
}

}  // namespace
}  // namespace econtest
