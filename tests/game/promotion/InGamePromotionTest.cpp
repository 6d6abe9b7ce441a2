/*
 * Exercises the promotion feed: picking a tile, reading the list, rejecting bad entries or
 * addresses, and living on across scenes. Most tests set a JSON answer at a path, build a scene on
 * it and step frames until the feed reports ready or a log line appears; the choice test fills
 * ref_games by hand and needs no server. The feed is a singleton that outlives its scene, so tests
 * that loop over cases drop the world, reset the singletons and clear the log before building the
 * next one.
 */
#include "FeedFixture.hpp"

namespace promotest {
namespace {

using InGamePromotionTest = FeedTest;

TEST_F(InGamePromotionTest, ChoiceOfATilePrefersPriorityGamesAndIsUniformWithinItsGroup) {
    struct Case {
        std::vector<std::string> priorities;
        // Only the exact text "1" marks a priority tile. In the last case "01", " 1" and "1 " all
        // miss it, so no tile has priority and all three may be picked.
        std::vector<int> eligible;  // indices that may be chosen
    } cases[] = {
        {{"", "", ""}, {0, 1, 2}},
        {{"", "1", ""}, {1}},
        {{"1", "", "1"}, {0, 2}},
        {{"01", " 1", "1 "}, {0, 1, 2}},
    };
    auto& feedGo = world->createObject("Promotion");
    auto& feed = feedGo.addComponent<sf::InGamePromotion>();
    for (auto& k : cases) {
        SCOPED_TRACE(k.priorities[0] + "|" + k.priorities[1] + "|" + k.priorities[2]);
        // Tiles of the earlier cases stay in the world as children of the feed object; emptying
        // ref_games is what takes them out of the draw.
        feed.ref_games.clear();
        std::vector<sf::ItemGame*> tiles;
        for (auto& p : k.priorities) {
            auto& t = world->createObject("Tile", &feedGo).addComponent<sf::ItemGame>();
            t.myData.priority = p;
            feed.ref_games.emplace_back(&t);
            tiles.push_back(&t);
        }
        // Works as a shortcut because no case marks all three tiles: fewer than three eligible
        // means that some tile has priority. A case with three "1" values would need an
        // expectation of its own.
        EXPECT_EQ(feed.IsPriorityAvailable(), k.eligible.size() < 3);
        std::vector<int> picks(3, 0);
        for (int i = 0; i < 600; ++i) {
            sf::ItemGame* got = feed.GetItemGame();
            for (int j = 0; j < 3; ++j)
                if (got == tiles[static_cast<std::size_t>(j)]) ++picks[static_cast<std::size_t>(j)];
        }
        for (int j = 0; j < 3; ++j) {
            bool eligible = std::find(k.eligible.begin(), k.eligible.end(), j) != k.eligible.end();
            const int n = picks[static_cast<std::size_t>(j)];
            if (eligible) {
                // The 600 draws are shared evenly among the eligible tiles, with a quarter of
                // slack each way. Three tiles give a mean of 200 and bounds of 150 and 250, two
                // give 300 with 225 and 375, and a single one must get more than 450.
                const int mean = 600 / static_cast<int>(k.eligible.size());
                EXPECT_GT(n, mean * 3 / 4) << "tile " << j;
                EXPECT_LT(n, mean * 5 / 4) << "tile " << j;
            } else {
                EXPECT_EQ(n, 0) << "tile " << j;
            }
        }
    }
}

TEST_F(InGamePromotionTest, TilesFollowTheFeedOrderAndBadEntriesAreSkippedByName) {
    std::string body = "[" + entry("a") + ",";
    body += R"({"thumbnail_url":"ftp://127.0.0.1/x.png","game_link":"https://store.example/ftp"},)";
    // The raw string needs the J delimiter because the link itself contains )" after alert(1,
    // which would end a plain R"( literal early.
    body += R"({"thumbnail_url":")" + server.url("/png/2x2/j") + R"J(","game_link":"javascript:alert(1)"},)J";
    // Address and link are both fine here; the entry falls only because its priority is a JSON
    // boolean. Numbers and strings are accepted, as "b" below shows with a bare 1.
    body += R"({"thumbnail_url":")" + server.url("/png/2x2/p") + R"(","game_link":"https://store.example/p","priority":true},)";
    body += R"("not an object",)";
    body += R"({"thumbnail_url":"ftp://127.0.0.1/y.png","game_link":"https://store.example/y"},)";  // element 5
    body += entry("b", "1") + "]";
    server.set("/feed", body);
    Scene s = makeScene("/feed");
    ASSERT_TRUE(pumpUntil([&] { return s.feed->ready(); }));

    // The seven elements leave two tiles, from places 0 and 6. Log messages keep the original
    // places, so the text at place 4 still counts and the second ftp entry is reported as 5.
    ASSERT_EQ(s.feed->ref_games.size(), 2u);
    EXPECT_EQ(s.feed->ref_games[0]->myData.game_link, link("a"));
    EXPECT_EQ(s.feed->ref_games[1]->myData.game_link, link("b"));
    EXPECT_EQ(s.feed->ref_games[1]->myData.priority, "1");  // a number is read as its text
    EXPECT_TRUE(eng::Log::contains("InGamePromotion feed: skipped entry 1: field 'thumbnail_url'"));
    EXPECT_TRUE(eng::Log::contains("InGamePromotion feed: skipped entry 2: field 'game_link'"));
    EXPECT_TRUE(eng::Log::contains("InGamePromotion feed: skipped entry 3: field 'priority'"));
    EXPECT_TRUE(eng::Log::contains("InGamePromotion feed: skipped entry 5: field 'thumbnail_url'"));
    EXPECT_TRUE(eng::Log::contains("not objects"));
    // Nothing rejected was ever fetched or opened.
    EXPECT_EQ(server.requests("/png/2x2/j") + server.requests("/png/2x2/p"), 0);
    for (auto& g : s.feed->ref_games) g->OnGame();
    for (auto& g : s.dynamicPanel->games) g->OnGame();
    for (auto& u : urls().opened()) EXPECT_TRUE(u == link("a") || u == link("b")) << u;
    // An empty refusal list means that the rejected links were stopped while the feed was read and
    // did not even reach the URL opener.
    EXPECT_TRUE(urls().refused().empty());
}

TEST_F(InGamePromotionTest, BadOrFailedFeedsMakeNoTilesAndNeverCrash) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* logged;  // nullptr: nothing from the feed
    } cases[] = {
        {"not found", "[]", 404, nullptr},
        {"empty list", "[]", 200, nullptr},
        {"cut off", R"([{"thumbnail_url":)", 200, "refused"},
        {"object", R"({"thumbnail_url":"x"})", 200, "refused"},
        {"deep", std::string(100, '[') + std::string(100, ']'), 200, "refused"},
        {"too big", "[" + std::string(2u << 20, ' ') + "]", 200, nullptr},
        {"only junk", R"([1, "two", null, [3]])", 200, "not objects"},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        world.reset();
        // A feed gives way to an instance that already exists, as the scene change test below
        // shows, so each case must start without the previous one.
        resetSingletons();
        eng::Log::clear();
        world = std::make_unique<eng::World>();
        world->system<eng::ServicesSystem>();
        // One path per case keeps the count of exactly one request true, since the server and its
        // counters outlive the worlds.
        const std::string path = std::string("/feed/") + std::to_string(&k - cases);
        server.set(path, k.body, k.status);
        Scene s = makeScene(path);
        ASSERT_TRUE(pumpUntil([&] { return server.requests(path) == 1; }));
        settle();
        run(1.0);
        EXPECT_TRUE(s.feed->ref_games.empty());
        // Holds for the empty list too: having no thumbnails left to wait for does not make a feed
        // ready, so the panel stays unfilled.
        EXPECT_FALSE(s.feed->ready());
        EXPECT_FALSE(s.staticPanel->initialized);
        if (k.logged) {
            EXPECT_TRUE(eng::Log::contains(k.logged));
        } else {
            EXPECT_FALSE(eng::Log::contains("InGamePromotion"));
        }
    }
}

TEST_F(InGamePromotionTest, MissingOrUnsafeFeedAddressIsLoggedAndNotFetched) {
    struct Case {
        std::string url;
        const char* logged;
    } cases[] = {{"", "no feed address"}, {"file:///etc/passwd", "feed address refused"},
                 {"http://", "feed address refused"}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.url);
        world.reset();
        resetSingletons();
        eng::Log::clear();
        world = std::make_unique<eng::World>();
        Scene s = makeScene("", false, false);
        s.feed->url = k.url;
        run(0.1);
        EXPECT_TRUE(eng::Log::contains(k.logged));
        // unfinished() covers downloads handed out but not yet delivered, so zero here, together
        // with the log line, shows that no request is pending.
        EXPECT_EQ(eng::Services::instance().http().unfinished(), 0u);
        EXPECT_TRUE(s.feed->ref_games.empty());
    }
}

TEST_F(InGamePromotionTest, OversizedThumbnailIsAFailedThumbnail) {
    // One side over the limit is enough: the picture is 1025 by 2 pixels. The server delivers it
    // with status 200, so the failure comes from its size and not from the transfer.
    server.set("/feed", "[" + entry("big", "", sf::remote::kMaxPictureSide + 1, 2) + "]");
    Scene s = makeScene("/feed");
    ASSERT_TRUE(pumpUntil([&] { return logCount("WWW Error: ") == 1; }));
    EXPECT_TRUE(eng::Log::contains("more than 1024 pixels"));
    // tocheck gathers the thumbnails that arrived. The tile itself remains in ref_games, only
    // without a sprite.
    EXPECT_TRUE(s.feed->tocheck.empty());
    EXPECT_EQ(sf::remote::RemotePictures::count(), 0u);
    EXPECT_TRUE(s.feed->ref_games[0]->image()->sprite.empty());
}

TEST_F(InGamePromotionTest, FeedSurvivesSceneChangesAndDownloadsOnce) {
    server.set("/feed", "[" + entry("a") + "," + entry("b") + "]");
    Scene s = makeScene("/feed");
    ASSERT_TRUE(pumpUntil([&] { return s.feed->ready(); }));
    sf::InGamePromotion* feed = s.feed;

    // The next scene comes with its own feed and panel.
    world->unloadSceneObjects();
    EXPECT_EQ(sf::InGamePromotion::instance(), feed);
    Scene next = makeScene("/feed", true, false);
    // Sixty frames give the second scene's feed time to send a request of its own; the count of
    // one below shows that it does not.
    run(1.0);
    EXPECT_EQ(sf::InGamePromotion::Instance(), feed);
    EXPECT_EQ(server.requests("/feed"), 1);
    EXPECT_EQ(feed->ref_games.size(), 2u);
    for (auto& g : feed->ref_games) EXPECT_TRUE(g);
    // Filled only by a later readiness check, which no thumbnail triggers now.
    EXPECT_FALSE(next.staticPanel->initialized);
    // The old scene's panels are gone and no longer called.
    feed->Validate();
    // The first scene had a static and a dynamic panel; both have left the list, and the one entry
    // is the new scene's static panel.
    EXPECT_EQ(feed->del_ItemPromotionGame.size(), 1u);
    EXPECT_TRUE(next.staticPanel->initialized);
}

}  // namespace
}  // namespace promotest
