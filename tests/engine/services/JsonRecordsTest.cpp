/*
 * Checks how JSON text holding an array of objects becomes a vector of structs, string maps or raw
 * JSON objects. Two const readers, built once by chaining key-to-member bindings, serve the struct
 * tests, while the map and raw-object functions are called directly. The tests parse short bodies
 * and compare the output vector, plus the error text where a body is refused. They pin three
 * rules: elements that are not objects are dropped, values that cannot be converted leave the
 * struct's initialiser in place, and a body with the wrong outer shape fails as a whole.
 */
#include <gtest/gtest.h>

#include "engine/core/Reflect.hpp"
#include "engine/services/JsonRecords.hpp"

using namespace eng;

namespace {

struct Promo {
    std::string thumbnail_url;
    std::string game_link;
    // The non-empty default lets a check tell a missing key from one read as empty text.
    std::string priority = "none";
};

struct Typed {
    std::string name;
    // Starting at -1 rather than 0 exposes a failed conversion that writes zero instead of leaving
    // the field alone.
    int count = -1;
    float weight = -1;
    bool on = false;
};

const auto promoReader = JsonRecords<Promo>()
                             .field("thumbnail_url", &Promo::thumbnail_url)
                             .field("game_link", &Promo::game_link)
                             .field("priority", &Promo::priority);

const auto typedReader = JsonRecords<Typed>()
                             .field("name", &Typed::name)
                             .field("count", &Typed::count)
                             .field("weight", &Typed::weight)
                             .field("on", &Typed::on);

TEST(JsonRecordsTest, MapsObjectsByKeyInOrderAndSkipsTheRest) {
    const std::string body = R"([
        {"thumbnail_url": "http://a/1.png", "game_link": "http://store/1", "priority": "1", "extra": {"x": [1, 2]}},
        7, "text", null, [1, 2],
        {"game_link": "http://store/2"},
        {"priority": 1, "game_link": null},
        {"priority": 1.5},
        {"priority": 2.0},
        {"priority": -3},
        {"priority": true}
    ])";
    std::vector<Promo> out;
    std::string error;
    ASSERT_TRUE(promoReader.read(body, out, error)) << error;
    // Eleven elements go in. The four that are not objects (7, "text", null and the array) leave
    // no gap, so the object after them lands at index 1.
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].thumbnail_url, "http://a/1.png");
    EXPECT_EQ(out[0].game_link, "http://store/1");
    EXPECT_EQ(out[0].priority, "1");
    EXPECT_EQ(out[1].game_link, "http://store/2");
    EXPECT_EQ(out[1].priority, "none") << "a missing key keeps the default";
    EXPECT_EQ(out[2].priority, "1") << "numbers read as the text they print as";
    EXPECT_EQ(out[2].game_link, "") << "null leaves the default";
    EXPECT_EQ(out[3].priority, "1.5");
    EXPECT_EQ(out[4].priority, "2") << "whole numbers print without .0";
    EXPECT_EQ(out[5].priority, "-3");
    EXPECT_EQ(out[6].priority, "true");
}

TEST(JsonRecordsTest, ConvertsBetweenTextAndNumbersWhereItCan) {
    const std::string body = R"([
        {"name": 12, "count": "42", "weight": "2.5", "on": true},
        {"name": "b", "count": 7.9, "weight": 3, "on": "True"},
        {"name": "c", "count": "seven", "weight": "heavy", "on": "maybe"},
        {"name": ["no"], "count": 99999999999, "weight": {}, "on": 0}
    ])";
    std::vector<Typed> out;
    std::string error;
    ASSERT_TRUE(typedReader.read(body, out, error)) << error;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].name, "12");
    EXPECT_EQ(out[0].count, 42);
    EXPECT_FLOAT_EQ(out[0].weight, 2.5f);
    EXPECT_TRUE(out[0].on);
    // 7.9 is cut to 7, not rounded to 8.
    EXPECT_EQ(out[1].count, 7);
    EXPECT_FLOAT_EQ(out[1].weight, 3.0f);
    EXPECT_TRUE(out[1].on);
    // Values that cannot be read keep the defaults.
    EXPECT_EQ(out[2].count, -1);
    EXPECT_FLOAT_EQ(out[2].weight, -1.0f);
    EXPECT_FALSE(out[2].on);
    EXPECT_EQ(out[3].name, "");
    // 99999999999 is above 2147483647, the largest 32-bit int, so it is rejected rather than
    // wrapped or clamped.
    EXPECT_EQ(out[3].count, -1) << "out of the int range";
    EXPECT_FLOAT_EQ(out[3].weight, -1.0f);
    EXPECT_FALSE(out[3].on);
}

// nested(2) gives "[[]]", so the outermost array counts as level one. The argument must not be
// negative, because it converts to an unsigned length.
std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(JsonRecordsTest, RefusesBodiesThatAreNotAnArrayOfRecords) {
    struct Case {
        std::string body;
        const char* reason;
    };
    // The last row never closes its brackets, so it is invalid JSON too. Expecting the depth
    // message means the limit has to act before the parser reaches the end of the text.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"[{\"a\": 1},", "not valid JSON"},
        {"<html>Not Found</html>", "not valid JSON"},
        {"[1, 2,]", "not valid JSON"},
        {"{\"a\": 1}", "is an object, expected an array"},
        {"\"text\"", "is a string, expected an array"},
        {"42", "is a number, expected an array"},
        {"null", "is null, expected an array"},
        {nested(33), "nested deeper than 32"},
        {"[{\"a\":" + nested(40) + "}]", "nested deeper than 32"},
        {std::string(200000, '['), "nested deeper than 32"},
    };
    for (const auto& c : cases) {
        // Cutting the body to 40 characters keeps the 200000-bracket row from flooding a failure
        // message.
        SCOPED_TRACE(c.body.substr(0, 40));
        // The vector starts with one record, so the empty check below proves that a refused body
        // also clears earlier contents.
        std::vector<Promo> out{Promo{}};
        std::string error;
        EXPECT_FALSE(promoReader.read(c.body, out, error));
        EXPECT_TRUE(out.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(JsonRecordsTest, AcceptsNestingUpToTheLimitAndEmptyArrays) {
    std::vector<Promo> out;
    std::string error;
    // The outer array's one element is itself an array, not a record, so the read succeeds and
    // yields nothing.
    EXPECT_TRUE(promoReader.read(nested(32), out, error)) << error;
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(promoReader.read("  [ ]  ", out, error)) << error;
    EXPECT_TRUE(out.empty());
}

TEST(JsonRecordsTest, TextMapsKeepEveryScalarAsText) {
    std::vector<std::map<std::string, std::string>> maps;
    std::string error;
    ASSERT_TRUE(json_records::readTextMaps(R"([{"a": "x", "b": 3, "c": [1], "d": false}, 5])", maps, error)) << error;
    ASSERT_EQ(maps.size(), 1u);
    // The array under "c" has no scalar text, so its key is absent rather than mapped to an empty
    // string.
    EXPECT_EQ(maps[0], (std::map<std::string, std::string>{{"a", "x"}, {"b", "3"}, {"d", "false"}}));
    EXPECT_FALSE(json_records::readTextMaps("{}", maps, error));
}

TEST(JsonRecordsTest, CountsSkippedElements) {
    std::vector<nlohmann::json> objects;
    std::size_t skipped = 0;
    std::string error;
    ASSERT_TRUE(json_records::parseObjectArray(R"([1, {}, "x", {"a": 2}, null])", objects, error, &skipped));
    EXPECT_EQ(objects.size(), 2u);
    // The skipped ones are 1, "x" and null; an empty object still counts as an object.
    EXPECT_EQ(skipped, 3u);
}

}  // namespace
