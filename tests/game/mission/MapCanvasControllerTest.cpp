// The HUD radar: icon placement, rim and fading, hiding, the map or arrow turning with
// the player, the markers' icons and the radar lookup.
#include "MissionTestWorld.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/scene/SceneFile.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/mission/MapCanvasController.hpp"
#include "game/mission/MapMarker.hpp"

namespace missiontest {
namespace {

constexpr float kInner = 50;  // inner map 100 x 100 around its pivot

// Tests build a radar, add markers and run frames before reading the icons. Most expected
// positions rest on two defaults that the tests leave alone, a radar distance of 10 and an icon
// size of 6.5, so changing either default moves the numbers below.
class MapCanvasControllerTest : public MissionWorldTest {
protected:
    // Canvas > Map (radar) > {InnerMap > Markers, Arrow}; the player at the origin.
    template <class Fill>
    sf::MapCanvasController& buildRadar(Fill fill) {
        world->beginLoad();
        auto& canvas = obj("Canvas");
        canvas.addComponent<eng::RectTransform>();
        canvas.addComponent<eng::Canvas>();
        auto& map = obj("Map", &canvas);
        // Deliberately larger than the inner map: half of 120 is 60, so a radius taken from the
        // wrong rectangle would not pass for the expected 50.
        map.addComponent<eng::RectTransform>().sizeDelta = {120, 120};
        auto& radar = map.addComponent<sf::MapCanvasController>();
        auto& inner = obj("InnerMap", &map);
        inner.addComponent<eng::RectTransform>().sizeDelta = {2 * kInner, 2 * kInner};
        inner.addComponent<sf::InnerMap>();
        auto& group = obj("Markers", &inner);
        group.addComponent<eng::RectTransform>();
        // The marker group has to sit under InnerMap, whereas the arrow hangs directly under Map.
        // The radar reports a group that it does not find there.
        group.addComponent<sf::MarkerGroup>();
        auto& arrow = obj("Arrow", &map);
        arrow.addComponent<eng::RectTransform>();
        arrow.addComponent<sf::MapArrow>();
        player = &obj("Player");
        radar.playerTransform = player;
        // Runs before endLoad, so that the radar wakes with the test's settings already in its
        // fields.
        fill(radar);
        world->endLoad(false);
        return radar;
    }
    // The radar with all its default settings.
    sf::MapCanvasController& buildRadar() {
        return buildRadar([](sf::MapCanvasController&) {});
    }

    // The marker gets its icon in a later frame, not here, so a test must run at least one frame
    // before it reads MarkerImage. Fields set between this call and that frame still count.
    sf::MapMarker& marker(eng::Vec3 at, const std::string& sprite = "enemy_dot") {
        auto& go = obj("Enemy");
        go.transform().setPosition(at);
        auto& m = go.addComponent<sf::MapMarker>();
        m.markerSprite = sprite;
        return m;
    }

    // Needs an icon to exist, as the image is dereferenced unchecked. The position is relative to
    // the icon's anchor, with x to the east and y to the north while the map is not turned.
    static eng::Vec2 iconPos(const sf::MapMarker& m) {
        return m.MarkerImage()->getComponent<eng::RectTransform>()->anchoredPosition;
    }

    // Points at the player of the latest buildRadar call.
    eng::GameObject* player = nullptr;
};

TEST_F(MapCanvasControllerTest, CreationTakesItsPartsAndTheInnerRadius) {
    auto& radar = buildRadar();
    EXPECT_TRUE(radar.mapRect);
    ASSERT_TRUE(radar.InnerMapComponent());
    EXPECT_EQ(radar.InnerMapComponent()->gameObject().name(), "InnerMap");
    ASSERT_TRUE(radar.markerGroup);
    EXPECT_EQ(radar.markerGroup->gameObject().name(), "Markers");
    ASSERT_TRUE(radar.mapArrow);
    // Half of the 100 wide inner map.
    EXPECT_FLOAT_EQ(radar.innerMapRadius, kInner);
    // The messages for absent children contain this word, so its absence shows that each of them
    // was found.
    EXPECT_FALSE(eng::Log::contains("missing"));
}

// The map object has no children and no player here. Creation must carry on past each gap and log
// a line for every one, instead of stopping at the first.
TEST_F(MapCanvasControllerTest, CreationNamesEachMissingPart) {
    world->beginLoad();
    auto& map = obj("Map");
    map.addComponent<eng::RectTransform>();
    auto& radar = map.addComponent<sf::MapCanvasController>();
    world->endLoad(false);
    EXPECT_FALSE(radar.innerMap);
    // With no inner map to measure, the radius stays 0.
    EXPECT_FLOAT_EQ(radar.innerMapRadius, 0);
    for (const char* line : {"You must specify the player transform", "InnerMap component is missing from children",
                             "MapArrow component is missing from children",
                             "MerkerGroup component is missing. It must be a child of InnerMap"})
        EXPECT_TRUE(eng::Log::contains(line)) << line;
    // Without a player nothing moves and nothing breaks.
    auto& m = marker({1, 0, 1});
    run(0.1);
    EXPECT_FALSE(m.isVisible());
}

TEST_F(MapCanvasControllerTest, InnerRadiusIsTheSmallerHalfSide) {
    struct Case {
        eng::Vec2 size, pivot;
        float radius;
    };
    // The radius is the distance from the pivot to the nearest side. For 100 x 60 with a centred
    // pivot that is 60 / 2 = 30, for 40 x 90 it is 20, and a pivot in the corner lies on two
    // sides, which leaves 0.
    for (const Case& c : {Case{{100, 60}, {0.5f, 0.5f}, 30}, Case{{40, 90}, {0.5f, 0.5f}, 20},
                          Case{{100, 100}, {0, 0}, 0}}) {
        auto& go = obj("Inner");
        auto& rect = go.addComponent<eng::RectTransform>();
        rect.sizeDelta = c.size;
        rect.pivot = c.pivot;
        auto& inner = go.addComponent<sf::InnerMap>();
        EXPECT_FLOAT_EQ(inner.getMapRadius(), c.radius) << c.size.x << "x" << c.size.y;
    }
}

TEST_F(MapCanvasControllerTest, IconsInsideTheRadiusSitAlongTheirDirection) {
    // The radar comes first, so that the markers find it when they start.
    buildRadar();
    // Icons land at (distance / 10) of (inner radius - half the 6.5 icon).
    const float reach = kInner - 3.25f;
    struct Case {
        eng::Vec3 at;
        eng::Vec2 icon;
    };
    // Distance sets how far out an icon sits and direction sets where. The marker at (-3, 0, -4)
    // is 5 away, half the radar distance, so it lands at half of 46.75 along (-0.6, -0.8), which
    // is (-14.025, -18.7). The marker 100 up would be far out of range if height counted, and the
    // last one shows that the limit itself is still inside.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0.5f * reach}},            // due north: straight up
        {{5, 0, 0}, {0.5f * reach, 0}},            // east: right
        {{-3, 0, -4}, {-0.3f * reach, -0.4f * reach}},
        {{0, 100, 0}, {0, 0}},                     // height does not count
        {{0, 0, 10}, {0, reach}},                  // exactly on the radius
    };
    std::vector<sf::MapMarker*> markers;
    for (const Case& c : cases) markers.push_back(&marker(c.at));
    // Two frames leave time for the markers to make their icons and for the radar to place them.
    run(2 * kFrame);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(i);
        // Fatal on purpose, since the position of a hidden icon means nothing.
        ASSERT_TRUE(markers[i]->isVisible());
        eng::Vec2 p = iconPos(*markers[i]);
        EXPECT_NEAR(p.x, cases[i].icon.x, 1e-3);
        EXPECT_NEAR(p.y, cases[i].icon.y, 1e-3);
        EXPECT_FLOAT_EQ(markers[i]->MarkerImage()->color.a, 1.0f);
    }
}

TEST_F(MapCanvasControllerTest, IconsBeyondTheRadiusAreHiddenByDefault) {
    buildRadar();
    // 12 is past the default radar distance of 10, and hideOutOfRadius is left at its default.
    auto& far = marker({12, 0, 0});
    auto& near = marker({0, 0, 2});
    run(2 * kFrame);
    EXPECT_FALSE(far.isVisible());
    EXPECT_TRUE(near.isVisible());
    // Walking away hides it; coming back shows it again.
    near.transform().setPosition({0, 0, 11});
    run(kFrame);
    EXPECT_FALSE(near.isVisible());
    // Only the player moves here: the marker stays at 11, and the gap shrinks to 11 - 6 = 5. Range
    // is therefore measured from the player and not from the origin.
    player->transform().setPosition({0, 0, 6});
    run(kFrame);
    EXPECT_TRUE(near.isVisible());
}

// With hideOutOfRadius off there are two limits. Up to radarDistance an icon sits in proportion to
// its distance, from there to maxRadarDistance it is held on the rim and fades, and beyond that it
// is hidden.
TEST_F(MapCanvasControllerTest, BetweenTheDistancesIconsSitOnTheRimAndFade) {
    buildRadar([](sf::MapCanvasController& r) {
        r.hideOutOfRadius = false;
        r.maxRadarDistance = 20;
    });
    const float reach = kInner - 3.25f;
    struct Case {
        float distance;
        bool shown;
        float opacity;
    };
    // Opacity falls in a straight line across the band from 10 to 20: 15 gives (20 - 15) / 10 =
    // 0.5 and 12 gives 0.8. At 19.5 the line would give 0.05, but the opacity does not drop below
    // 0.3. 20.5 is past the outer limit.
    const Case cases[] = {{15, true, 0.5f}, {19.5f, true, 0.3f}, {12, true, 0.8f}, {20.5f, false, 0}};
    std::vector<sf::MapMarker*> markers;
    for (const Case& c : cases) markers.push_back(&marker({c.distance, 0, 0}));
    run(2 * kFrame);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(cases[i].distance);
        ASSERT_EQ(markers[i]->isVisible(), cases[i].shown);
        if (!cases[i].shown) continue;
        // The markers all lie due east, so x alone carries the distance, and it is the same rim
        // value for each of them.
        EXPECT_NEAR(iconPos(*markers[i]).x, reach, 1e-3);
        EXPECT_NEAR(markers[i]->MarkerImage()->color.a, cases[i].opacity, 1e-4);
    }
}

// A scale of 2 turns the limits 10 and 20 into 20 and 40.
TEST_F(MapCanvasControllerTest, ScaleWidensBothDistancesAndOpacityCanBeOff) {
    buildRadar([](sf::MapCanvasController& r) {
        r.hideOutOfRadius = false;
        r.useOpacity = false;
        r.maxRadarDistance = 20;
        r.scale = 2;
    });
    auto& inside = marker({0, 0, 15});  // within 20
    auto& rim = marker({0, 0, 35});     // between 20 and 40: rim, full opacity
    auto& gone = marker({0, 0, 41});
    run(2 * kFrame);
    const float reach = kInner - 3.25f;
    // 15 of the widened 20 is 0.75 of the reach, about 35.06. Without the scale this marker would
    // already be on the rim.
    EXPECT_NEAR(iconPos(inside).y, 0.75f * reach, 1e-3);
    EXPECT_NEAR(iconPos(rim).y, reach, 1e-3);
    // At 35 the marker is well into the fading band, so full opacity shows that useOpacity is
    // obeyed.
    EXPECT_FLOAT_EQ(rim.MarkerImage()->color.a, 1.0f);
    EXPECT_FALSE(gone.isVisible());
}

TEST_F(MapCanvasControllerTest, EqualDistancesWithFadingLogAndKeepTheIconAsItWas) {
    // maxRadarDistance keeps its default, which leaves no band between the two distances to fade
    // across.
    buildRadar([](sf::MapCanvasController& r) { r.hideOutOfRadius = false; });
    auto& m = marker({0, 0, 5});
    run(2 * kFrame);
    ASSERT_TRUE(m.isVisible());
    eng::Vec2 before = iconPos(m);
    // Only just past the radius of 10, so the marker enters the branch that needs a fading band.
    m.transform().setPosition({0, 0, 10.0001f});
    run(kFrame);
    EXPECT_TRUE(eng::Log::contains("Max radar distance should be bigger than radar distance"));
    EXPECT_TRUE(m.isVisible());
    // Compared exactly because the icon must not be touched at all. It stays where distance 5 put
    // it, not on the rim.
    EXPECT_EQ(iconPos(m), before);
}

TEST_F(MapCanvasControllerTest, InactiveMarkerNeverShows) {
    buildRadar();
    auto& m = marker({0, 0, 1});
    run(2 * kFrame);
    ASSERT_TRUE(m.isVisible());
    // isActive is the marker's own flag, apart from the component's enabled state. The marker
    // still takes part in placement, and placement hides it.
    m.isActive = false;
    run(kFrame);
    EXPECT_FALSE(m.isVisible());
    m.show();  // switched on by hand, it is hidden again at the next placement
    run(kFrame);
    EXPECT_FALSE(m.isVisible());
}

TEST_F(MapCanvasControllerTest, SwitchedOffOrHiddenMarkerTakesItsIconAway) {
    buildRadar();
    auto& dead = marker({0, 0, 1});
    auto& waiting = marker({1, 0, 0});
    run(2 * kFrame);
    ASSERT_TRUE(dead.isVisible());
    ASSERT_TRUE(waiting.isVisible());
    // Two ways of going away are covered: a disabled component on an active object, and an enabled
    // component on an inactive object.
    dead.setEnabled(false);
    waiting.gameObject().setActive(false);
    run(kFrame);
    EXPECT_FALSE(dead.isVisible());
    EXPECT_FALSE(waiting.isVisible());
    // Switched back on, the next placement shows it again.
    dead.setEnabled(true);
    run(kFrame);
    EXPECT_TRUE(dead.isVisible());
}

// Either the arrow or the whole map shows the player's heading, and the other one rests at 0.
// rotateMap is read while running, so switching it must also undo the turn of the part that no
// longer moves.
TEST_F(MapCanvasControllerTest, ArrowOrMapTurnsWithThePlayer) {
    auto& radar = buildRadar();
    player->transform().setEulerAngles({0, 30, 0});
    run(kFrame);
    auto angleZ = [](const eng::Transform& t) { return t.localEulerAngles().z; };
    // Yaw runs clockwise seen from above while a positive z angle runs anticlockwise on the
    // screen, so a yaw of 30 turns the arrow by -30, which reads back as 330.
    EXPECT_NEAR(angleZ(radar.mapArrow->transform()), 330, 1e-2);
    EXPECT_NEAR(angleZ(radar.transform()), 0, 1e-2);

    radar.rotateMap = true;
    run(kFrame);
    // The map turns the opposite way to the arrow, because the world has to rotate under a player
    // who always faces up.
    EXPECT_NEAR(angleZ(radar.transform()), 30, 1e-2);
    EXPECT_NEAR(angleZ(radar.mapArrow->transform()), 0, 1e-2);
}

TEST_F(MapCanvasControllerTest, IconsStayUprightOnATurningMap) {
    auto& radar = buildRadar([](sf::MapCanvasController& r) { r.rotateMap = true; });
    auto& m = marker({0, 0, 3});
    player->transform().setEulerAngles({0, 75, 0});
    run(3 * kFrame);
    EXPECT_NEAR(radar.transform().localEulerAngles().z, 75, 1e-2);
    // This is the world rotation, so it includes the 75 degrees inherited from the map. An upright
    // icon must cancel them.
    eng::Quat q = m.MarkerImage()->transform().rotation();
    // A quaternion and its negative describe the same rotation, so w may be 1 or -1 when nothing
    // is turned.
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-4);
}

TEST_F(MapCanvasControllerTest, MarkerMakesAHiddenIconInTheContainer) {
    auto& radar = buildRadar();
    // At 50 the marker is out of range, which shows that the icon is created even when it has
    // nothing to display yet.
    auto& m = marker({50, 0, 0}, "pickup");
    m.markerSize = 9;
    run(kFrame);
    auto* icon = m.MarkerImage();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->gameObject().name(), "Marker");
    EXPECT_EQ(icon->gameObject().parent(), &radar.markerGroup->gameObject());
    EXPECT_EQ(icon->sprite, "pickup");
    EXPECT_EQ(icon->getComponent<eng::RectTransform>()->sizeDelta, (eng::Vec2{9, 9}));
    // Being placed under the marker group must not leave the icon with a scale of its own.
    EXPECT_EQ(icon->transform().localScale(), eng::Vec3::one());
    EXPECT_FALSE(m.isVisible());
    EXPECT_FALSE(eng::Log::contains("specify the marker sprite"));

    // The icon goes with its marker.
    eng::Ref<eng::GameObject> iconObj = &icon->gameObject();
    // The Ref reads as empty once its object is gone. The plain icon pointer must not be used
    // after this line.
    world->destroy(&m.gameObject());
    run(2 * kFrame);
    EXPECT_FALSE(iconObj);
}

TEST_F(MapCanvasControllerTest, MarkerWithoutSpriteSaysSo) {
    buildRadar();
    marker({1, 0, 1}, "");
    run(kFrame);
    EXPECT_TRUE(eng::Log::contains(" Please, specify the marker sprite."));
}

// A marker can start before there is a radar. It still makes its icon, which has no parent until
// the message moves it into the marker group.
TEST_F(MapCanvasControllerTest, MarkerStartedBeforeTheRadarJoinsItOnTheMapMessage) {
    auto& m = marker({0, 0, 4});
    run(kFrame);
    ASSERT_TRUE(m.MarkerImage());
    EXPECT_EQ(m.MarkerImage()->gameObject().parent(), nullptr);
    EXPECT_TRUE(eng::Log::contains("You should add Map prefab to your canvas"));

    auto& radar = buildRadar();
    // The result counts the components that took the message, here the marker alone. The method is
    // called by name, so renaming it has to keep this string in step.
    EXPECT_EQ(m.gameObject().sendMessage("createIconOnActiveMap"), 1);
    EXPECT_EQ(m.MarkerImage()->gameObject().parent(), &radar.markerGroup->gameObject());
    run(kFrame);
    EXPECT_TRUE(m.isVisible());
}

// Instance looks for a radar in the world and keeps the one it finds in a static reference. It
// answers null, with a log line, when there is none or when the choice is not clear.
TEST_F(MapCanvasControllerTest, InstanceFindsTheOnlyRadarAndRefusesTwo) {
    EXPECT_EQ(sf::MapCanvasController::Instance(*world), nullptr);
    EXPECT_TRUE(eng::Log::contains("You should add Map prefab to your canvas"));

    auto& first = buildRadar();
    EXPECT_EQ(sf::MapCanvasController::Instance(*world), &first);
    EXPECT_EQ(sf::MapCanvasController::_instance.get(), &first);

    // A registered radar stays the answer; once it is gone two radars are refused.
    buildRadar();
    // Two radars are alive now, but the stored one is returned without a new search.
    EXPECT_EQ(sf::MapCanvasController::Instance(*world), &first);
    world->destroy(&first.gameObject());
    run(kFrame);
    // The first radar is gone and this is the third one built, so two are left and neither is
    // stored.
    auto& second = buildRadar();
    (void)second;
    // Cleared so that the message checked below can only come from the next call.
    eng::Log::clear();
    EXPECT_EQ(sf::MapCanvasController::Instance(*world), nullptr);
    EXPECT_TRUE(eng::Log::contains("You have more than one MapCanvasController in the scene."));
}

// Sizes are checked while the scene is read, so bad data is refused before any component runs with
// it.
TEST_F(MapCanvasControllerTest, SceneDataRefusesNegativeSizes) {
    struct Case {
        const char* component;
        const char* fields;
        const char* named;
    };
    for (const Case& c : {Case{"MapCanvasController", R"({"radarDistance": -1})", "radarDistance"},
                          Case{"MapCanvasController", R"({"scale": -2})", "scale"},
                          Case{"MapMarker", R"({"markerSize": -6.5})", "markerSize"}}) {
        SCOPED_TRACE(c.named);
        // The document is put together as text so that each case can drop its raw fields object
        // into the same one-component scene.
        auto doc = nlohmann::json::parse(std::string(R"({"name": "R", "objects": [{"id": "a", "name": "A",
            "components": [{"type": ")") + c.component + R"(", "fields": )" + c.fields + "}]}]}");
        eng::ContentStore content;
        eng::SceneInstantiator scenes(*world, content);
        std::vector<eng::ContentError> errors;
        EXPECT_FALSE(scenes.instantiateScene(doc, "R.json", nullptr, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].text().find(c.named), std::string::npos) << errors[0].text();
        // A refused scene must leave nothing behind, not even the object that held the bad
        // component.
        EXPECT_EQ(world->find("/A"), nullptr);
    }
}

}  // namespace
}  // namespace missiontest
