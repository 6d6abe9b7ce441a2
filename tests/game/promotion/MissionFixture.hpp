/*
 * Builds the mission-list scene on top of PromotionTest, which supplies the world and the loopback
 * server. A test first gives the server a JSON list made from entry() strings, then calls
 * makeScene() with the path of that list and pumps frames until the cards arrive. The returned
 * Scene holds raw pointers into the world, so they must not be used once the world is reset or the
 * object behind them is destroyed.
 */
#pragma once
// A mission-list scene made in code: a bare main menu holding the generic popup, the
// screen, its container and the card template (switched off, as scenes keep it).
#include <string>

#include "PromotionFixture.hpp"
#include "game/menu/GenericPopUp.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/promotion/DynamicMissionScreen.hpp"
#include "game/promotion/MissionItem.hpp"

namespace promotest {

class MissionTest : public PromotionTest {
protected:
    struct Scene {
        sf::DynamicMissionScreen* screen = nullptr;
        eng::GameObject* container = nullptr;
        sf::GenericPopUp* popup = nullptr;
    };

    Scene makeScene(const std::string& listPath) {
        Scene s;
        // The scene is put together between beginLoad and endLoad, so the links set below are in
        // place before the screen starts using them.
        world->beginLoad();
        auto& menu = world->createObject("Menu");
        auto& popupGo = world->createObject("GenericPopup", &menu);
        s.popup = &popupGo.addComponent<sf::GenericPopUp>();
        // Pairs a child name with a pointer to a popup member, so the loop body stores the new
        // Text in title, msg and buttonText in turn.
        for (auto [name, field] : {std::pair{"Title", &sf::GenericPopUp::title}, std::pair{"Msg", &sf::GenericPopUp::msg},
                                   std::pair{"ButtonText", &sf::GenericPopUp::buttonText}})
            s.popup->*field = &world->createObject(name, &popupGo).addComponent<eng::Text>();
        popupGo.setActive(false);
        menu.addComponent<sf::MainMenuController>().genericPopup = &popupGo;

        auto& screenGo = world->createObject("MissionScreen");
        auto& container = world->createObject("Cards", &screenGo);
        auto& tmpl = world->createObject("CardTemplate", &screenGo);
        tmpl.setActive(false);
        auto& card = tmpl.addComponent<sf::MissionItem>();
        card.btn_Mission = &world->createObject("Button", &tmpl).addComponent<eng::Button>();
        card.img_MissionSprite = &world->createObject("Picture", &tmpl).addComponent<eng::Image>();
        card.txt_LevelCount = &world->createObject("Number", &tmpl).addComponent<eng::Text>();
        card.txt_Loading = &world->createObject("Loading", &tmpl).addComponent<eng::Text>();
        card.txt_MissionName = &world->createObject("Name", &tmpl).addComponent<eng::Text>();
        s.screen = &screenGo.addComponent<sf::DynamicMissionScreen>();
        // An empty path gives an empty link rather than the address of the server root.
        s.screen->link = listPath.empty() ? std::string() : server.url(listPath);
        s.screen->itemMissionStats = &card;
        s.screen->pnl_MissionItemsContainer = &container;
        s.container = &container;
        world->endLoad(true);
        return s;
    }

    static std::string ownId() { return eng::Services::instance().identity().applicationId(); }

    // A list entry whose picture is served at /png/4x3/<name> (or at `thumb`).
    std::string entry(const std::string& name, const std::string& status = "True", const std::string& bundle = "",
                      const std::string& thumb = "") {
        return R"({"name":")" + name + R"(","status":")" + status + R"(","bundle_id":")" +
               (bundle.empty() ? "com.example." + name : bundle) + R"(","thumbnail_url":")" +
               (thumb.empty() ? server.url("/png/4x3/" + name) : thumb) + R"(","game_link":"https://store.example/)" +
               name + "\"}";
    }
    static std::string link(const std::string& name) { return "https://store.example/" + name; }
};

}  // namespace promotest
