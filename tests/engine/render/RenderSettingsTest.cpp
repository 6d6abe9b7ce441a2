/*
 * Checks which fog and ambient settings apply in a scene, how their fields are filled from JSON
 * and validated, and how the quality level is clamped. The first test switches objects and
 * components on and off and looks the current settings up after each change. The second goes
 * through the type registry, setting fields by name and then running the validators on the
 * finished object. The quality level is static state rather than part of a world.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/render/RenderSettings.hpp"

using namespace eng;

// The lookup follows scene order (roots in creation order, depth first) and skips
// settings that are switched off, so enabling or disabling one swaps the look at once.
TEST(RenderSettings, CurrentIsTheFirstActiveOneInSceneOrder) {
    World w;
    EXPECT_EQ(RenderSettings::current(w), nullptr);
    auto& env = w.createObject("Environment");
    // The child gets its settings before the parent does, so the order in which components were
    // added cannot explain the parent winning below.
    auto& nested = w.createObject("Weather", &env).addComponent<RenderSettings>();
    auto& later = w.createObject("Later").addComponent<RenderSettings>();
    auto& onRoot = env.addComponent<RenderSettings>();
    EXPECT_EQ(RenderSettings::current(w), &onRoot);  // a parent comes before its children
    onRoot.setEnabled(false);
    EXPECT_EQ(RenderSettings::current(w), &nested);
    nested.gameObject().setActive(false);
    EXPECT_EQ(RenderSettings::current(w), &later);
    // Switches off the whole branch, including the settings on the root itself.
    env.setActive(false);
    onRoot.setEnabled(true);  // enabled, but under an inactive object
    EXPECT_EQ(RenderSettings::current(w), &later);
    later.setEnabled(false);
    EXPECT_EQ(RenderSettings::current(w), nullptr);
    env.setActive(true);
    // The nested settings stay off through their own object, but the root's were enabled in the
    // meantime and win over everything below and after them.
    EXPECT_EQ(RenderSettings::current(w), &onRoot);
}

// Fields come in as a scene file gives them, then the type's validators judge them.
TEST(RenderSettings, SceneFieldsAndTheirValidation) {
    World w;
    auto& rs = w.createObject("Env").addComponent<RenderSettings>();
    const TypeInfo* t = TypeRegistry::find("RenderSettings");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->validate(rs).empty()) << "defaults must be valid";

    const json fields = json::parse(R"({"fog": true, "fogColor": "#8FB3D9FF", "fogStartDistance": 40,
                                        "fogEndDistance": 140, "ambientLight": [0.5, 0.55, 0.6, 1],
                                        "skyColor": "#102030FF"})");
    std::string err;
    for (const auto& [name, value] : fields.items()) {
        const FieldInfo* f = t->findField(name);
        ASSERT_NE(f, nullptr) << name;
        ASSERT_TRUE(f->set(rs, value, nullptr, err)) << name << ": " << err;
    }
    // The fields were set one by one and are validated after the last of them, so start and end
    // are judged as a pair.
    EXPECT_TRUE(rs.fog);
    // The third pair of hex digits is blue: D9 is 217, so about 0.851.
    EXPECT_NEAR(rs.fogColor.b, 0xD9 / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(rs.fogStartDistance, 40);
    EXPECT_FLOAT_EQ(rs.fogEndDistance, 140);
    EXPECT_EQ(rs.ambientLight, (Color{0.5f, 0.55f, 0.6f, 1}));
    EXPECT_NEAR(rs.skyColor.g, 0x20 / 255.0f, 1e-6f);
    EXPECT_TRUE(t->validate(rs).empty());
    EXPECT_FALSE(t->findField("fogStartDistance")->set(rs, "far", nullptr, err));

    struct Case {
        const char* name;
        float start, end;
        const char* reasonPart;  // empty: valid
    } cases[] = {
        {"ordinary", 40, 140, ""},
        {"fromTheEye", 0, 0.5f, ""},
        {"endEqualsStart", 50, 50, "greater than"},
        {"endBeforeStart", 100, 20, "greater than"},
        {"negativeStart", -5, 100, "negative"},
        {"bothNegative", -20, -10, "negative"},
    };
    for (const auto& c : cases) {
        // Start may be 0 but not negative, and end must be greater than start. The range from -20
        // to -10 is in order, so it yields the one error about the sign.
        SCOPED_TRACE(c.name);
        for (bool fogOn : {true, false}) {  // a bad range is refused even while fog is off
            rs.fog = fogOn;
            rs.fogStartDistance = c.start;
            rs.fogEndDistance = c.end;
            std::vector<std::string> errs = t->validate(rs);
            if (*c.reasonPart == 0) {
                // The message is built just when the check fails, and then the list has a first
                // entry to print.
                EXPECT_TRUE(errs.empty()) << errs.front();
            } else {
                ASSERT_EQ(errs.size(), 1u);
                EXPECT_NE(errs[0].find(c.reasonPart), std::string::npos) << errs[0];
            }
        }
    }
}

TEST(QualitySettingsTest, LevelsAreClampedAndSwitchTheEffects) {
    // Requests outside 0 to 2 land on the nearest end: -5 becomes 0 and 99 becomes 2. Glows are
    // off at level 0 alone.
    struct Case {
        int asked, level;
        bool glows;
    } cases[] = {{0, 0, false}, {1, 1, true}, {2, 2, true}, {-5, 0, false}, {99, 2, true}};
    for (const auto& c : cases) {
        eng::QualitySettings::setQualityLevel(c.asked);
        EXPECT_EQ(eng::QualitySettings::qualityLevel(), c.level) << c.asked;
        EXPECT_EQ(eng::QualitySettings::lightGlows(), c.glows) << c.asked;
    }
    EXPECT_LT(eng::QualitySettings::particleBudget(), 1.0f + 1e-6f);
    // The level outlives the test, so it is left at the highest one for tests that run later in
    // the same process.
    eng::QualitySettings::setQualityLevel(eng::QualitySettings::kLevels - 1);
}
