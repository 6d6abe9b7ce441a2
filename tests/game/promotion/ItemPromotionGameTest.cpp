/*
 * Follows the feed's tiles into the panels that show them. Once every thumbnail has arrived the
 * feed notifies its registered panels: a static panel takes one tile, and a dynamic panel takes a
 * copy of each and shows them in turn. The tests build such a scene, wait for readiness, then step
 * a known number of frames and look at visibility, links and log counts. Frames have a fixed
 * length, so slide times can be checked exactly, while waits for real downloads go through
 * pumpUntil.
 */
#include "FeedFixture.hpp"

#include "engine/core/Reflect.hpp"

namespace promotest {
namespace {

using ItemPromotionGameTest = FeedTest;

// Which of the dynamic panel's copies are shown, by their store page.
std::vector<std::string> shownLinks(const sf::ItemPromotionGame& panel) {
    std::vector<std::string> out;
    // A handle may be empty, hence the test before shown(). Returning a list lets the caller see
    // both a wrong tile and two tiles showing at once.
    for (auto& g : panel.games)
        if (g && g->shown()) out.push_back(g->myData.game_link);
    return out;
}

TEST_F(ItemPromotionGameTest, PriorityGameFillsTheStaticPanelAndTheDynamicPanelCyclesAllInFeedOrder) {
    // Here the priority is the JSON string "1". As "b" is the only priority tile, the static
    // panel's otherwise random choice is fixed.
    server.set("/feed", "[" + entry("a") + "," + entry("b", "\"1\"") + "," + entry("c") + "]");
    Scene s = makeScene("/feed");
    ASSERT_TRUE(pumpUntil([&] { return s.feed->ready(); }));
    // One notification reaches two panels: the first text is logged once for the round, the second
    // once for each panel.
    EXPECT_EQ(logCount("Invoke call"), 1);
    EXPECT_EQ(logCount("in cald"), 2);

    // The static panel: the priority game, behind the panel's own three children.
    run(0.2);
    sf::ItemGame* shown = s.staticPanel->game.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->myData.game_link, link("b"));
    EXPECT_TRUE(shown->shown());
    // Three children of its own plus the tile. Sibling index 0 puts the tile first among them,
    // which is what places it behind the others.
    EXPECT_EQ(s.staticPanel->gameObject().children().size(), 4u);
    EXPECT_EQ(shown->gameObject().siblingIndex(), 0);
    EXPECT_EQ(s.staticPanel->parent->alpha, 1.0f);
    EXPECT_TRUE(s.staticPanel->parent->blocksRaycasts);

    // The dynamic panel: one copy per tile, under its slides, each alone for 3 s.
    auto& dyn = *s.dynamicPanel;
    ASSERT_EQ(dyn.games.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dyn.games[i]->myData.game_link, link(std::string(1, static_cast<char>('a' + i))));
        EXPECT_EQ(dyn.games[i]->gameObject().parent(), &dyn.parent->gameObject());
    }
    EXPECT_TRUE(dyn.gameObject().children()[1]->activeSelf());
    const std::vector<std::string> expected[] = {{link("a")}, {link("b")}, {link("c")}, {link("a")}, {link("b")}};
    run(1.3);  // 1.5 s after readiness: the middle of the first slide
    // With the 0.2 s stepped earlier, the samples fall at 1.5, 4.5, 7.5, 10.5 and 13.5 s, each in
    // the middle of a 3 s slide and so well away from a switch. The fourth sample shows the cycle
    // starting over at "a".
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(shownLinks(dyn), expected[k]);
        run(3.0);
    }

    // Copies keep the tile's picture and never download it again.
    const std::string sprite = s.feed->ref_games[0]->image()->sprite;
    EXPECT_FALSE(sprite.empty());
    EXPECT_EQ(dyn.games[0]->image()->sprite, sprite);
    ASSERT_NE(sf::remote::RemotePictures::find(sprite), nullptr);
    // The width of 4 comes from the 4x3 in the thumbnail's path, so the stored picture is the one
    // that was served.
    EXPECT_EQ(sf::remote::RemotePictures::find(sprite)->width, 4);
    EXPECT_EQ(server.requests("/png/4x3/a"), 1);
}

TEST_F(ItemPromotionGameTest, PressingATileOrACopyOpensExactlyItsOwnStorePage) {
    server.set("/feed", "[" + entry("a") + "," + entry("b") + "," + entry("c") + "]");
    Scene s = makeScene("/feed");
    ASSERT_TRUE(pumpUntil([&] { return s.feed->ready(); }));
    run(0.2);

    struct Case {
        sf::ItemGame* tile;
        std::string link;
    };
    std::vector<Case> cases;
    // The copies go in first because the checks after the loop rely on cases[0] and cases[2] being
    // the first and third copy.
    for (auto& g : s.dynamicPanel->games) cases.push_back({g.get(), g->myData.game_link});
    for (auto& g : s.feed->ref_games) cases.push_back({g.get(), g->myData.game_link});
    // No entry has priority, so any of the three tiles may be in the static panel; its link is
    // read from the tile instead of being fixed in the test.
    cases.push_back({s.staticPanel->game.get(), s.staticPanel->game->myData.game_link});
    for (auto& c : cases) {
        SCOPED_TRACE(c.link);
        // Without this the opened pages would add up and the size check would fail from the second
        // press on.
        urls().clearHistory();
        c.tile->btn_Game->Press();
        ASSERT_EQ(urls().opened().size(), 1u);
        EXPECT_EQ(urls().opened()[0], c.link);
    }
    // The dynamic copies answer with their own records, in feed order.
    EXPECT_EQ(cases[0].link, link("a"));
    EXPECT_EQ(cases[2].link, link("c"));
}

TEST_F(ItemPromotionGameTest, OnExitHidesThePanelAndItsTile) {
    server.set("/feed", "[" + entry("a") + "]");
    Scene s = makeScene("/feed", true, false);
    ASSERT_TRUE(pumpUntil([&] { return s.feed->ready(); }));
    run(0.2);
    ASSERT_TRUE(s.staticPanel->game->shown());
    s.staticPanel->OnExit();
    EXPECT_EQ(s.staticPanel->parent->alpha, 0.0f);
    EXPECT_FALSE(s.staticPanel->parent->blocksRaycasts);
    EXPECT_FALSE(s.staticPanel->game->shown());
    // Filled once only.
    s.staticPanel->Init();
    EXPECT_EQ(s.staticPanel->gameObject().children().size(), 4u);
}

TEST_F(ItemPromotionGameTest, OneFailedThumbnailOfFiveKeepsEveryPanelEmpty) {
    std::string body = "[" + entry("a") + "," + entry("b", "\"1\"") + ",";
    // The server has no reply for this picture and answers 404. The tile is still created, so five
    // thumbnails are expected and only four can arrive, which keeps ready() false.
    body += R"({"thumbnail_url":")" + server.url("/missing.png") + R"(","game_link":"https://store.example/x"},)";
    body += entry("d") + "," + entry("e") + "]";
    server.set("/feed", body);
    Scene s = makeScene("/feed");
    ASSERT_TRUE(pumpUntil([&] { return s.feed->tocheck.size() == 4 && logCount("WWW Error: ") == 1; }));
    settle();
    // Five seconds is longer than a whole 3 s slide, so a late fill or a slide change would have
    // shown by now.
    run(5.0);
    EXPECT_EQ(s.feed->ref_games.size(), 5u);
    EXPECT_FALSE(s.feed->ready());
    EXPECT_FALSE(s.staticPanel->initialized);
    EXPECT_EQ(s.staticPanel->game.get(), nullptr);
    EXPECT_TRUE(s.dynamicPanel->games.empty());
    EXPECT_EQ(logCount("Invoke call"), 0);
    EXPECT_TRUE(urls().opened().empty());
}

TEST_F(ItemPromotionGameTest, OfflinePanelsAreFilledOnlyWhenAskedAndOnlyWithARegisteredPanel) {
    struct Case {
        bool withRegistered;
        // The third case asks for offline panels with no registered panel present: the
        // notification is not sent, and the offline panel stays empty although its thumbnail has
        // arrived.
        bool getOffline;
        bool offlineFilled;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.withRegistered) + std::to_string(k.getOffline));
        world.reset();
        resetSingletons();
        eng::Log::clear();
        world = std::make_unique<eng::World>();
        world->system<eng::ServicesSystem>();
        server.set("/feed", "[" + entry("a") + "]");
        Scene s = makeScene("/feed", k.withRegistered, false);
        s.feed->getOfflineReferences = k.getOffline;
        // Listed in the scene data but switched off, so it never registers itself.
        auto& offGo = world->createObject("OfflinePanel");
        // The object is inactive while the component is added, so the panel can be disabled before
        // it would start. Switching the object on again afterwards leaves only the component off.
        offGo.setActive(false);
        auto& offGroup = hiddenGroup(offGo);
        auto& offline = offGo.addComponent<sf::ItemPromotionGame>();
        offline.setEnabled(false);
        offline.parent = &offGroup;
        offGo.setActive(true);
        s.feed->offline_ItemPromotionGame.emplace_back(&offline);
        // Waits for the single thumbnail to arrive, which happens in all three cases, whether or
        // not a panel gets filled.
        ASSERT_TRUE(pumpUntil([&] { return s.feed->tocheck.size() == 1; }));
        run(0.2);
        EXPECT_EQ(offline.initialized, k.offlineFilled);
        EXPECT_EQ(offline.game.get() != nullptr, k.offlineFilled);
        EXPECT_EQ(logCount("Invoke call"), k.withRegistered ? 1 : 0);
    }
}

TEST_F(ItemPromotionGameTest, SceneDataSetsTheModeAndAStayTimeThatIsNotPositiveIsReported) {
    auto& panel = world->createObject("Panel").addComponent<sf::ItemPromotionGame>();
    const eng::TypeInfo& type = sf::ItemPromotionGame::staticType();
    std::string err;
    // Goes through the type's field table with the value as text, the way scene data names it. An
    // unknown mode such as "Sideways" makes set() return false.
    ASSERT_TRUE(type.findField("mode")->set(panel, "Dynamic", nullptr, err)) << err;
    EXPECT_EQ(panel.mode, sf::PromotionType::Dynamic);
    EXPECT_FALSE(type.findField("mode")->set(panel, "Sideways", nullptr, err));
    struct Case {
        float stay;
        bool ok;
    } cases[] = {{3.0f, true}, {0.5f, true}, {0.0f, false}, {-1.0f, false}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.stay);
        panel.stayTime = k.stay;
        // validate() returns an empty result when it has nothing to report. The limit lies just
        // above zero: 0.5 passes, 0 does not.
        EXPECT_EQ(type.validate(panel).empty(), k.ok);
    }
}

}  // namespace
}  // namespace promotest
