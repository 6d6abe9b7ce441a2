// The integration manager's configuration: which mediation key it starts with.
#include "IntegrationManagerFixture.hpp"
#include "engine/core/Reflect.hpp"

namespace integtest {
namespace {

// Checks how the configuration component picks its mediation key, which strings count as a key,
// and how its scene data check reports bad fields. The tests add the component to the fixture's
// world and question it directly, with no frame stepped and no manager created, so service
// start-up plays no part in the answers.
class AdIdsManagerTest : public IntegrationManagerTest {};

TEST_F(AdIdsManagerTest, AppKeyComesFromTestModeThenSettingsThenSceneData) {
    struct Case {
        bool testMode;
        const char* settingsKey;
        const char* sceneKey;
        const char* expected;
    };
    // Test mode beats both keys and gives the demo key. With it off, a set settings key beats the
    // scene key, and an empty one falls through to it.
    const Case cases[] = {
        {false, "", "0123abcd", "0123abcd"},
        {false, "ffff0000", "0123abcd", "ffff0000"},
        {true, "ffff0000", "0123abcd", "d0d0d0d0"},
        {false, "", "", ""},
    };
    for (const auto& c : cases) {
        eng::ServiceSettings s;
        s.mediationAppKey = c.settingsKey;
        configureServices(s);
        auto& cfg = world->createObject("cfg").addComponent<sf::AdIdsManager>();
        cfg.TestMode = c.testMode;
        cfg.mediationAppKey = c.sceneKey;
        cfg.demoAppKey = "d0d0d0d0";
        EXPECT_EQ(cfg.appKey(), c.expected) << c.testMode << " " << c.settingsKey << " " << c.sceneKey;
    }
}

TEST_F(AdIdsManagerTest, KeysAreEightLowerCaseHexDigitsOrUnset) {
    // The refused rows break one rule at a time: upper case, seven digits, nine digits, a letter
    // past f, a space.
    const std::pair<const char*, bool> cases[] = {
        {"", true},          {"0123abcd", true},  {"deadbeef", true}, {"0123ABCD", false},
        {"0123abc", false},  {"0123abcde", false}, {"0123abcg", false}, {"0123 bcd", false},
    };
    for (auto [key, ok] : cases) EXPECT_EQ(sf::AdIdsManager::isValidAppKey(key), ok) << '"' << key << '"';
}

TEST_F(AdIdsManagerTest, SceneDataCheckNamesTheBadFieldsButNotTheirValues) {
    auto& cfg = world->createObject("cfg").addComponent<sf::AdIdsManager>();
    cfg.mediationAppKey = "NOTAKEY!";
    cfg.demoAppKey = "12345";
    cfg.sku = {"pack1", ""};
    auto errors = cfg.typeInfo().validate(cfg);
    // The order is mediation key, demo key, sku. The valid "pack1" adds no error, and the index
    // counts from zero, so the empty second entry is sku[1].
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("mediationAppKey"), std::string::npos);
    EXPECT_NE(errors[1].find("demoAppKey"), std::string::npos);
    EXPECT_NE(errors[2].find("sku[1]"), std::string::npos);
    for (const auto& e : errors) {
        EXPECT_EQ(e.find("NOTAKEY!"), std::string::npos);
        EXPECT_EQ(e.find("12345"), std::string::npos);
    }
}

}  // namespace
}  // namespace integtest
