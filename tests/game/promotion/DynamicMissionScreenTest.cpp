/*
 * Checks how a mission list served over loopback HTTP turns into cards under a container object.
 * Each test puts a JSON answer on the server, builds a scene on that path and steps frames with
 * pumpUntil until cards or log lines show up. cardsIn then reads the cards back in child order,
 * which the tests compare with the order of the list. The answer has to be set before the frames
 * run, since a path without one gets a 404.
 */
#include "MissionFixture.hpp"

#include "engine/core/Reflect.hpp"

namespace promotest {
namespace {

using DynamicMissionScreenTest = MissionTest;

// Looks at direct children only and passes over those without a MissionItem. The pointers are
// borrowed from the scene, so they hold only while the container keeps its cards.
std::vector<sf::MissionItem*> cardsIn(const eng::GameObject& container) {
    std::vector<sf::MissionItem*> out;
    for (auto* child : container.children())
        if (auto* c = child->getComponent<sf::MissionItem>()) out.push_back(c);
    return out;
}

TEST_F(DynamicMissionScreenTest, OnlyListedEntriesOfOtherGamesBecomeCardsNumberedInListOrder) {
    // The match on the status is exact: "second" says "true" in lower case and is left out, while
    // "third" is left out for carrying this game's own id. "fourth" therefore gets number 2, not
    // 4.
    server.set("/missions", "[" + entry("first") + "," + entry("second", "true") + "," +
                                entry("third", "True", ownId()) + "," + entry("fourth") + "]");
    Scene s = makeScene("/missions");
    // Cards exist before their pictures do, so the wait covers both; the checks on sprites and
    // buttons below would fail on the card count alone.
    ASSERT_TRUE(pumpUntil([&] { return cardsIn(*s.container).size() == 2 && logCount("WWW Ok!") == 2; }));
    auto cards = cardsIn(*s.container);
    const char* names[] = {"first", "fourth"};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(cards[i]->txt_LevelCount->text, std::to_string(i + 1));
        EXPECT_EQ(cards[i]->txt_MissionName->text, names[i]);
        EXPECT_EQ(cards[i]->myStats.game_link, link(names[i]));
        EXPECT_TRUE(cards[i]->sprDownloaded);
        EXPECT_TRUE(cards[i]->btn_Mission->interactable);
        EXPECT_FALSE(cards[i]->txt_Loading->gameObject().activeSelf());
        EXPECT_FALSE(cards[i]->img_MissionSprite->sprite.empty());
    }
    // Switched-off entries and this game leave no trace.
    EXPECT_FALSE(eng::Log::contains("second"));
    EXPECT_FALSE(eng::Log::contains("third"));
    EXPECT_EQ(server.requests("/png/4x3/second") + server.requests("/png/4x3/third"), 0);
}

TEST_F(DynamicMissionScreenTest, CardIsLoadingAndNotPressableUntilItsThumbnailArrives) {
    // No reply is set for this picture, so the server answers 404 and card "a" stays in its
    // loading state for good, next to "b", which completes.
    server.set("/missions", "[" + entry("a", "True", "", server.url("/slow-or-missing.png")) + "," + entry("b") + "]");
    Scene s = makeScene("/missions");
    ASSERT_TRUE(pumpUntil([&] { return cardsIn(*s.container).size() == 2; }));
    auto cards = cardsIn(*s.container);
    // Right after creation, before any picture can have arrived.
    for (auto* c : cards) {
        EXPECT_EQ(c->txt_Loading->text, "Loading...");
        EXPECT_TRUE(c->txt_Loading->gameObject().activeSelf());
        EXPECT_FALSE(c->btn_Mission->interactable);
    }
    ASSERT_TRUE(pumpUntil([&] { return cards[1]->sprDownloaded && logCount("WWW Error: ") == 1; }));
    EXPECT_FALSE(cards[0]->sprDownloaded);
    EXPECT_FALSE(cards[0]->btn_Mission->interactable);
    EXPECT_TRUE(cards[0]->txt_Loading->gameObject().activeSelf());
    EXPECT_TRUE(cards[1]->btn_Mission->interactable);
}

TEST_F(DynamicMissionScreenTest, BadEntriesAreSkippedByNameAndTheNumbersCloseUp) {
    const std::string longName(300, 'n');
    std::string body = "[" + entry("good1") + ",";
    body += R"({"status":"True","bundle_id":"x","thumbnail_url":"https://cdn.example/t.png","game_link":"https://s.example/"},)";
    // Elements that are not objects still count: a skipped entry is named by its place in the array.
    body += R"(7, "x", null,)";
    body += entry(longName) + ",";
    body += entry("badlink").replace(entry("badlink").find("https://store.example/badlink"), 29, "intent://x") + ",";
    body += entry("badthumb", "True", "", "data:image/png;base64,AAAA") + ",";
    // The numeric thumbnail_url would be a bad field in a live entry; here it must go unmentioned
    // because the status already rules the entry out.
    body += R"({"name":"off","status":"False","thumbnail_url":42})" ",";
    body += entry("good2") + "]";
    server.set("/missions", body);
    Scene s = makeScene("/missions");
    ASSERT_TRUE(pumpUntil([&] { return logCount("WWW Ok!") == 2; }));
    auto cards = cardsIn(*s.container);
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[0]->txt_MissionName->text, "good1");
    EXPECT_EQ(cards[1]->txt_MissionName->text, "good2");
    EXPECT_EQ(cards[1]->txt_LevelCount->text, "2");
    struct Skip {
        int index;
        const char* field;
    } skips[] = {{1, "name"}, {5, "name"}, {6, "game_link"}, {7, "thumbnail_url"}};
    for (auto& k : skips)
        EXPECT_TRUE(eng::Log::contains("DynamicMissionScreen list: skipped entry " + std::to_string(k.index) +
                                       ": field '" + k.field + "'"))
            << k.index;
    EXPECT_EQ(logCount("skipped entry"), 4);  // the switched-off one is not reported
}

TEST_F(DynamicMissionScreenTest, FailedOrBrokenListsMakeNoCards) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        const char* logged;
    } cases[] = {
        {"server error", "[]", 500, "500"},
        {"empty", "[]", 200, nullptr},
        {"not json", "<html>", 200, "refused"},
        {"too big", "[" + std::string(2u << 20, ' ') + "]", 200, "limit"},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.name);
        world.reset();
        eng::Log::clear();
        world = std::make_unique<eng::World>();
        world->system<eng::ServicesSystem>();
        // Request counts on the server last for the whole test, so each case gets its own path,
        // "/missions/0" to "/missions/3"; a shared one would break the wait for exactly one
        // request.
        const std::string path = std::string("/missions/") + std::to_string(&k - cases);
        server.set(path, k.body, k.status);
        Scene s = makeScene(path);
        // Has to come before settle(), which returns at once if no download has been handed out
        // yet.
        ASSERT_TRUE(pumpUntil([&] { return server.requests(path) == 1; }));
        settle();
        run(0.5);
        EXPECT_TRUE(s.container->children().empty());
        EXPECT_TRUE(s.screen->cards().empty());
        if (k.logged) {
            EXPECT_TRUE(eng::Log::contains(k.logged));
        }
    }
}

}  // namespace
}  // namespace promotest
