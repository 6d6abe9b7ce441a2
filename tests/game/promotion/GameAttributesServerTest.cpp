/*
 * Feeds JSON text straight to readFeed, with no world or server, and checks which entries become
 * records, what is logged for dropped ones, which priority values count and where a long list is
 * cut. A true result means the body was readable as a list, not that any entry survived: a bad
 * entry costs only itself. The log is shared by the whole process, so the tests that read it clear
 * it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "game/promotion/GameAttributesServer.hpp"

namespace promotest {
namespace {

constexpr const char* kThumb = "https://cdn.example/t.png";
constexpr const char* kLink = "https://store.example/game";

// Appends raw JSON to an otherwise valid entry, so a rejection can be blamed on that one field. An
// empty argument adds no comma, which would break the JSON.
std::string withField(const std::string& field) {
    return std::string(R"({"thumbnail_url":")") + kThumb + R"(","game_link":")" + kLink + "\"" +
           (field.empty() ? "" : "," + field) + "}";
}

TEST(GameAttributesServerTest, EachBadFieldSkipsItsEntryWithALineNamingEntryAndField) {
    // 22 characters of prefix plus 3000 make 3022. The address is well formed apart from that, so
    // only its length can get it refused.
    const std::string longLink = "https://store.example/" + std::string(3000, 'a');
    struct Case {
        std::string entry;
        const char* field;  // nullptr: the entry is kept
    } cases[] = {
        {withField(""), nullptr},
        {withField(R"("priority":"1")"), nullptr},
        {withField(R"("priority":"01")"), nullptr},
        {withField(R"("priority":7)"), nullptr},
        {withField(R"("other":{"deep":[1,2]})"), nullptr},
        {R"({"game_link":"https://store.example/g"})", "thumbnail_url"},
        {R"({"thumbnail_url":12,"game_link":"https://store.example/g"})", "thumbnail_url"},
        {R"({"thumbnail_url":"file:///etc/passwd","game_link":"https://store.example/g"})", "thumbnail_url"},
        {R"({"thumbnail_url":"https://cdn.example/a b.png","game_link":"https://store.example/g"})", "thumbnail_url"},
        {R"({"thumbnail_url":"https://cdn.example/t.png"})", "game_link"},
        {R"({"thumbnail_url":"https://cdn.example/t.png","game_link":"market://details?id=x"})", "game_link"},
        {R"({"thumbnail_url":"https://cdn.example/t.png","game_link":"https:///nohost"})", "game_link"},
        {std::string(R"({"thumbnail_url":"https://cdn.example/t.png","game_link":")") + longLink + "\"}", "game_link"},
        {withField(R"("priority":true)"), "priority"},
        {withField(R"("priority":100)"), "priority"},
        {withField(R"("priority":-1)"), "priority"},
        {withField(R"("priority":1.5)"), "priority"},
        {withField(R"("priority":"123456789")"), "priority"},
        {withField(R"("priority":["1"])"), "priority"},
    };
    for (auto& k : cases) {
        // Cut to 120 characters so that the long link does not flood a failure message.
        SCOPED_TRACE(k.entry.substr(0, 120));
        eng::Log::clear();
        std::vector<sf::GameAttributesServer> out;
        std::string error;
        ASSERT_TRUE(sf::GameAttributesServer::readFeed("[" + k.entry + "]", out, error)) << error;
        // A kept entry must also leave the log empty: an unknown field, or a valid priority such
        // as 7 that does not mark a priority game, is accepted silently.
        if (!k.field) {
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].thumbnail_url, kThumb);
            EXPECT_EQ(out[0].game_link, kLink);
            EXPECT_TRUE(eng::Log::lines().empty());
        } else {
            // Each bad case has one fault and must give exactly one line. Entries are counted from
            // 0, so the only one here is entry 0.
            EXPECT_TRUE(out.empty());
            ASSERT_EQ(eng::Log::lines().size(), 1u);
            EXPECT_NE(eng::Log::lines()[0].find(std::string("skipped entry 0: field '") + k.field + "'"),
                      std::string::npos)
                << eng::Log::lines()[0];
        }
    }
}

// The comparison is on text, without trimming or conversion to a number. The number 1 counts
// because it is read as the text "1", while "01" and " 1" do not.
TEST(GameAttributesServerTest, OnlyTheExactTextOneIsAPriority) {
    struct Case {
        const char* value;
        bool priority;
    } cases[] = {{R"("1")", true}, {"1", true}, {R"("01")", false}, {R"(" 1")", false}, {R"("1 ")", false},
                 {R"("")", false}, {"0", false}, {"null", false}, {R"("true")", false}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.value);
        std::vector<sf::GameAttributesServer> out;
        std::string error;
        ASSERT_TRUE(sf::GameAttributesServer::readFeed("[" + withField(std::string(R"("priority":)") + k.value) + "]",
                                                       out, error));
        // None of these values drops the entry; they differ only in the flag.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].isPriority(), k.priority);
    }
}

TEST(GameAttributesServerTest, LongFeedsAreCutAtTheEntryLimitInOrder) {
    std::string body = "[";
    // The picture name carries the index, which lets the checks below prove order as well as
    // count: 0 to 49 stay and 50 to 79 are cut.
    for (int i = 0; i < 80; ++i)
        body += (i ? "," : "") + std::string(R"({"thumbnail_url":"https://cdn.example/)") + std::to_string(i) +
                R"(.png","game_link":"https://store.example/g"})";
    body += "]";
    eng::Log::clear();
    std::vector<sf::GameAttributesServer> out;
    std::string error;
    ASSERT_TRUE(sf::GameAttributesServer::readFeed(body, out, error));
    ASSERT_EQ(out.size(), 50u);
    EXPECT_EQ(out[0].thumbnail_url, "https://cdn.example/0.png");
    EXPECT_EQ(out[49].thumbnail_url, "https://cdn.example/49.png");
    EXPECT_TRUE(eng::Log::contains("only the first 50"));
}

}  // namespace
}  // namespace promotest
