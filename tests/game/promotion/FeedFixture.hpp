/*
 * Builds promotion scenes in code for the feed and panel tests. A test normally publishes a body
 * made from entry() on the local server, calls makeScene() with the same path, then advances
 * frames until the feed has done its work. The returned Scene holds plain pointers into the world,
 * so they are usable only while the world keeps those objects.
 */
#pragma once
// A promotion scene made in code: the tile template (switched off, as scenes keep
// it), the feed, a static panel with three own children and a dynamic panel whose
// first child holds the slides and whose second starts switched off.
#include <string>

#include "PromotionFixture.hpp"
#include "game/promotion/InGamePromotion.hpp"
#include "game/promotion/ItemGame.hpp"
#include "game/promotion/ItemPromotionGame.hpp"

namespace promotest {

class FeedTest : public PromotionTest {
protected:
    // Both statics outlive a world. Tests that rebuild the world inside a loop call this after
    // dropping the old one, so the next feed can become the instance.
    void resetSingletons() override {
        sf::InGamePromotion::_instance.reset();
        sf::InGamePromotion::applicationIsQuitting = false;
    }

    struct Scene {
        sf::InGamePromotion* feed = nullptr;
        sf::ItemPromotionGame* staticPanel = nullptr;
        sf::ItemPromotionGame* dynamicPanel = nullptr;
    };

    // Starts transparent and click-through, so a later alpha of 1 with blocked raycasts can only
    // come from the code being tested.
    static eng::CanvasGroup& hiddenGroup(eng::GameObject& go) {
        auto& g = go.addComponent<eng::CanvasGroup>();
        g.alpha = 0;
        g.blocksRaycasts = false;
        return g;
    }

    Scene makeScene(const std::string& feedPath, bool withStatic = true, bool withDynamic = true) {
        Scene s;
        world->beginLoad();
        auto& tmpl = world->createObject("TileTemplate");
        tmpl.setActive(false);
        auto& tile = tmpl.addComponent<sf::ItemGame>();
        tmpl.addComponent<eng::Button>();
        tmpl.addComponent<eng::Image>();
        hiddenGroup(tmpl);

        auto& feedGo = world->createObject("Promotion");
        s.feed = &feedGo.addComponent<sf::InGamePromotion>();
        // An empty path keeps the address empty instead of turning it into the server's root. A
        // test may still assign url after makeScene() returns, as long as it does so before the
        // first frame runs.
        s.feed->url = feedPath.empty() ? std::string() : server.url(feedPath);
        s.feed->item_Game = &tile;

        if (withStatic) {
            auto& panel = world->createObject("StaticPanel");
            auto& group = hiddenGroup(panel);
            for (const char* child : {"Frame", "Close", "Title"}) world->createObject(child, &panel);
            s.staticPanel = &panel.addComponent<sf::ItemPromotionGame>();
            s.staticPanel->mode = sf::PromotionType::Static;
            s.staticPanel->parent = &group;
        }
        if (withDynamic) {
            auto& panel = world->createObject("DynamicPanel");
            // Slides has to be created before Dots, because tests reach the second child by its
            // index.
            auto& slides = world->createObject("Slides", &panel);
            auto& group = hiddenGroup(slides);
            world->createObject("Dots", &panel).setActive(false);
            s.dynamicPanel = &panel.addComponent<sf::ItemPromotionGame>();
            s.dynamicPanel->mode = sf::PromotionType::Dynamic;
            s.dynamicPanel->parent = &group;
        }
        world->endLoad(true);
        return s;
    }

    // A feed entry whose picture is served at /png/<w>x<h>/<name>.
    std::string entry(const std::string& name, const std::string& priority = "", int w = 4, int h = 3) {
        // The priority argument is pasted in as raw JSON: "\"1\"" gives a text value, "1" gives a
        // number, and an empty string leaves the field out.
        std::string e = R"({"thumbnail_url":")" + server.url("/png/" + std::to_string(w) + "x" + std::to_string(h) + "/" +
                                                             name) +
                        R"(","game_link":"https://store.example/)" + name + "\"";
        if (!priority.empty()) e += R"(,"priority":)" + priority;
        return e + "}";
    }
    // Must stay in step with the game_link written by entry(), since tests compare the two.
    static std::string link(const std::string& name) { return "https://store.example/" + name; }
};

}  // namespace promotest
