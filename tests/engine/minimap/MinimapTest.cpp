/*
 * Checks that a marker puts its icon on the active minimap, that the icon follows the marker's
 * object, and that it goes away with the marker. The fixture gives each test its own world and an
 * empty log; the tests add maps and markers and read the outcome back through Minimap's queries.
 * After a destroy, the results are checked once the world has stepped. The last test turns to
 * creation on start and to the reflected fields.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/minimap/Minimap.hpp"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct MinimapTest : ::testing::Test {
    World world;
    void SetUp() override { Log::clear(); }
    Minimap& makeMap(const std::string& name) { return world.createObject(name).addComponent<Minimap>(); }
    MinimapMarker& makeMarker(const std::string& name, Vec3 at, const std::string& sprite = "enemy") {
        GameObject& g = world.createObject(name);
        g.transform().setPosition(at);
        auto& m = g.addComponent<MinimapMarker>();
        m.sprite = sprite;
        return m;
    }
};

}  // namespace

TEST_F(MinimapTest, MessageRegistersTheIconWithLivePositionUntilTheMarkerIsDestroyed) {
    Minimap& map = makeMap("Radar");
    MinimapMarker& a = makeMarker("EnemyA", {5, 0, 3});
    MinimapMarker& b = makeMarker("EnemyB", {-2, 0, 9}, "objective");
    b.color = Color::red();
    b.size = 10;
    EXPECT_EQ(map.iconCount(), 0);
    EXPECT_EQ(a.gameObject().sendMessage("createIconOnActiveMap"), 1);
    EXPECT_EQ(b.gameObject().sendMessage("createIconOnActiveMap"), 1);
    a.gameObject().sendMessage("createIconOnActiveMap");  // twice is still one icon
    ASSERT_EQ(map.iconCount(), 2);
    std::vector<MinimapIcon> icons = map.icons();
    EXPECT_EQ(icons[0].marker.get(), &a);
    EXPECT_EQ(icons[0].sprite, "enemy");
    EXPECT_EQ(icons[0].worldPosition, (Vec3{5, 0, 3}));
    EXPECT_TRUE(icons[0].visible);
    EXPECT_EQ(icons[1].sprite, "objective");
    EXPECT_EQ(icons[1].color, Color::red());
    EXPECT_EQ(icons[1].size, 10.0f);
    EXPECT_EQ(a.map(), &map);

    a.transform().setPosition({6, 1, 4});
    a.gameObject().setActive(false);
    // The vector is the test's own copy, so it has to be fetched again to show the move and the
    // deactivation.
    icons = map.icons();
    EXPECT_EQ(icons[0].worldPosition, (Vec3{6, 1, 4}));
    EXPECT_FALSE(icons[0].visible);

    world.destroy(&a.gameObject());
    world.step(kDt);
    ASSERT_EQ(map.iconCount(), 1);
    EXPECT_EQ(map.icons()[0].sprite, "objective");
    b.removeIcon();
    EXPECT_EQ(map.iconCount(), 0);
    EXPECT_EQ(b.map(), nullptr);
}

TEST_F(MinimapTest, ActiveMapIsTheMostRecentlyEnabledOne) {
    EXPECT_EQ(Minimap::active(world), nullptr);
    MinimapMarker& m = makeMarker("Enemy", {1, 0, 1});
    EXPECT_FALSE(m.createIconOnActiveMap());
    EXPECT_TRUE(Log::contains("MinimapMarker 'Enemy': no active minimap"));

    Minimap& first = makeMap("First");
    Minimap& second = makeMap("Second");
    EXPECT_EQ(Minimap::active(world), &second);
    // Switching the older map off and on makes it the latest to be enabled, although it was
    // created first.
    first.setEnabled(false);
    first.setEnabled(true);
    EXPECT_EQ(Minimap::active(world), &first);
    ASSERT_TRUE(m.createIconOnActiveMap());
    EXPECT_TRUE(first.hasIcon(m));

    // Re-registering moves the icon to the new active map.
    first.gameObject().setActive(false);
    // With its object inactive, the first map drops out and the one enabled before it takes over.
    EXPECT_EQ(Minimap::active(world), &second);
    ASSERT_TRUE(m.createIconOnActiveMap());
    EXPECT_TRUE(second.hasIcon(m));
    EXPECT_FALSE(first.hasIcon(m));

    // The first map's object is still inactive, so losing the second leaves no active map at all.
    world.destroy(&second.gameObject());
    world.step(kDt);
    EXPECT_EQ(Minimap::active(world), nullptr);
    EXPECT_EQ(m.map(), nullptr);
}

TEST_F(MinimapTest, CreateOnStartAndSceneDataValidation) {
    Minimap& map = makeMap("Radar");
    MinimapMarker& m = makeMarker("Pickup", {0, 0, 2}, "ammo");
    m.createOnStart = true;
    world.step(kDt);
    EXPECT_TRUE(map.hasIcon(m));

    const TypeInfo* t = TypeRegistry::find("MinimapMarker");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->findOp("createIconOnActiveMap"), nullptr);
    // This marker belongs to no object. Its sprite was never set and its size is zero, which gives
    // one error each.
    MinimapMarker bad;
    bad.size = 0;
    EXPECT_EQ(t->validate(bad).size(), 2u);  // no sprite, no size
    std::string err;
    ASSERT_TRUE(t->findField("color")->set(m, "#FF000080", nullptr, err)) << err;
    // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(m.color.a, 0.5f, 0.01f);
    EXPECT_NE(TypeRegistry::find("Minimap"), nullptr);
}
