/*
 * Checks how a world of game objects becomes a draw list, the plain data that drawing works from.
 * A test builds a world around one tagged main camera, adds shapes, lights or particles, and has
 * the view walk that world into a fresh list whose camera, items, billboards, light, shadows and
 * sky it compares. Settings and the view-model offset sit on the view and last between gathers, so
 * changing one and gathering again shows its effect against the earlier list. Stripping rich text,
 * loading settings and choosing cameras are tested without gathering.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/SceneView.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"

using namespace app;
using eng::Vec3;

namespace {

// Gathering needs no GL for primitives without textures, so these run headless.
struct Scene {
    eng::World world;
    TextureCache textures;
    Renderer3D r3;
    Renderer2D r2;
    // Has to stay below the renderers and the texture cache: members are built in the order they
    // are declared, and the view is handed all three.
    SceneView view{r3, r2, textures};
    eng::Camera* cam;
    Scene() {
        auto& go = world.createObject("Main Camera");
        go.setTag("MainCamera");
        go.transform().setPosition({1, 2, 3});
        cam = &go.addComponent<eng::Camera>();
        cam->fieldOfView = 70;
        cam->nearClipPlane = 0.1f;
        cam->farClipPlane = 300;
        cam->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    }
    // Adds an object without a parent and returns its renderer, through which a test can go on to
    // reach the object, hide it or hang it under another.
    eng::MeshRenderer& shape(eng::MeshShape s, Vec3 pos, int layer = 0) {
        auto& go = world.createObject("Shape");
        go.transform().setPosition(pos);
        go.setLayer(layer);
        auto& r = go.addComponent<eng::MeshRenderer>();
        r.shape = s;
        return r;
    }
    DrawList gather() {
        DrawList l;
        view.gather(world, *cam, l);
        return l;
    }
};

}  // namespace

TEST(SceneView, CameraSettingsCarryOver) {
    Scene s;
    DrawList l = s.gather();
    EXPECT_EQ(l.camera.position, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(l.camera.fovY, 70);
    EXPECT_FLOAT_EQ(l.camera.nearClip, 0.1f);
    EXPECT_FLOAT_EQ(l.camera.farClip, 300);
    EXPECT_EQ(l.camera.background, (eng::Color{0.1f, 0.2f, 0.3f, 1}));
}

TEST(SceneView, RenderersBecomeItemsWithTheirSizeScaleAndMaterial) {
    Scene s;
    auto& parent = s.world.createObject("Parent");
    parent.transform().setLocalScale({2, 2, 2});
    auto& r = s.shape(eng::MeshShape::Capsule, {5, 0, 0});
    // With false the child keeps its local scale of 1 and takes on the parent's 2, so the size of
    // 1.5 in y comes out as 3 and the 1 in x as 2.
    r.gameObject().setParent(&parent, false);
    r.size = {1, 1.5f, 1};
    r.material.color = {1, 0, 0, 0.5f};
    DrawList l = s.gather();
    ASSERT_EQ(l.items.size(), 1u);
    const DrawItem& it = l.items[0];
    EXPECT_EQ(it.shape, ShapeKind::Capsule);
    EXPECT_NEAR(it.scale.y, 3.0f, 1e-5f);
    EXPECT_NEAR(it.scale.x, 2.0f, 1e-5f);
    EXPECT_EQ(it.color, (eng::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(it.texture, kNoTexture);
}

TEST(SceneView, HiddenRenderersAndMaskedLayersAreLeftOut) {
    Scene s;
    s.shape(eng::MeshShape::Box, {0, 0, 5});
    s.shape(eng::MeshShape::Sphere, {0, 0, 5}).setEnabled(false);
    auto& inactive = s.shape(eng::MeshShape::Sphere, {0, 0, 5});
    inactive.gameObject().setActive(false);
    s.shape(eng::MeshShape::Cylinder, {0, 0, 5}, 8);
    // The box and the cylinder on layer 8 remain; the disabled renderer and the inactive object
    // drop out by different switches.
    EXPECT_EQ(s.gather().items.size(), 2u);
    // All bits but bit 8 stay set, so layer 0 with the box is still seen and layer 8 with the
    // cylinder is not.
    s.cam->cullingMask = ~(1 << 8);
    DrawList l = s.gather();
    ASSERT_EQ(l.items.size(), 1u);
    EXPECT_EQ(l.items[0].shape, ShapeKind::Box);
}

TEST(SceneView, SunSetsTheLightAndSmallLightsGlow) {
    Scene s;
    auto& sun = s.world.createObject("Sun");
    sun.transform().setEulerAngles({90, 0, 0});  // straight down
    auto& l = sun.addComponent<eng::Light>();
    l.type = eng::LightType::Directional;
    l.color = {1, 0.5f, 0.25f, 1};
    l.intensity = 0.8f;
    auto& flash = s.world.createObject("Flash");
    flash.transform().setPosition({0, 1, 4});
    flash.addComponent<eng::Light>().range = 4;
    auto& off = s.world.createObject("Off").addComponent<eng::Light>();
    off.intensity = 0;
    DrawList d = s.gather();
    EXPECT_NEAR(d.light.direction.y, -1, 1e-4f);
    EXPECT_EQ(d.light.color, (eng::Color{1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(d.light.intensity, 0.8f);
    // One of three lights: the directional one sets the scene's light instead, and the one with
    // intensity 0 gives no glow.
    ASSERT_EQ(d.billboards.size(), 1u);
    EXPECT_TRUE(d.billboards[0].additive);
    EXPECT_EQ(d.billboards[0].position, (Vec3{0, 1, 4}));
    s.view.settings.lightGlows = false;
    EXPECT_TRUE(s.gather().billboards.empty());
}

TEST(SceneView, LiveParticlesAreDrawnAlongTheEmitterAxis) {
    Scene s;
    auto& go = s.world.createObject("Smoke");
    go.transform().setPosition({0, 0, 10});
    go.transform().setEulerAngles({-90, 0, 0});  // emits upwards
    auto& ps = go.addComponent<eng::ParticleSystem>();
    ps.startSpeed = 2;
    ps.startLifetime = 1;
    ps.Stop(true, true);
    ps.Emit(6);
    // Fifteen steps of 0.02 s make 0.3 s, well inside the 1 s lifetime, so there are particles
    // left to draw.
    for (int i = 0; i < 15; ++i) s.world.step(0.02f);
    DrawList d = s.gather();
    ASSERT_EQ(static_cast<int>(d.billboards.size()), ps.particleCount());
    // Without a live particle the loop below would check nothing and still pass.
    ASSERT_GT(d.billboards.size(), 0u);
    for (const Billboard& b : d.billboards) {
        EXPECT_GE(b.position.y, -1e-4f);                 // never below the emitter
        EXPECT_LE((b.position - Vec3{0, 0, 10}).length(), 2.0f * 1.0f + 1e-3f);  // speed x lifetime
        EXPECT_LE(b.color.a, ps.startColor.a);
    }
    DrawList again = s.gather();
    ASSERT_EQ(again.billboards.size(), d.billboards.size());
    EXPECT_EQ(again.billboards[0].position, d.billboards[0].position);  // no shimmer between draws
}

TEST(SceneView, RichTextTagsAreNotDrawn) {
    // The first three lose known tags; the last three keep their text, because a bare comparison
    // sign, an unknown tag or a tag that is never closed with > is not markup.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"<b>Bold</b> text", "Bold text"},
        {"<color=#ff0000>red</color>", "red"},
        {"<size=40>big</size>!", "big!"},
        {"a < b and c > d", "a < b and c > d"},
        {"<unknown>kept</unknown>", "<unknown>kept</unknown>"},
        {"open <b", "open <b"},
    };
    for (const auto& c : cases) EXPECT_EQ(SceneView::stripRichText(c.in), c.out) << c.in;
}

TEST(SceneView, ViewModelMotionMovesOnlyWhatHangsUnderTheCamera) {
    Scene s;
    auto& gun = s.shape(eng::MeshShape::Box, {0, 0, 0});
    gun.gameObject().setParent(&s.cam->gameObject());
    // Set after the parent, as it is relative to it: with the camera at (1, 2, 3) the gun lands at
    // (1.2, 1.8, 3.5).
    gun.gameObject().transform().setLocalPosition({0.2f, -0.2f, 0.5f});
    s.shape(eng::MeshShape::Box, {0, 0, 10});  // the world
    auto& flash = s.world.createObject("MuzzleFlash");
    flash.setParent(&gun.gameObject());
    flash.transform().setLocalPosition({0, 0, 0.5f});
    flash.addComponent<eng::Light>().range = 4;
    DrawList still = s.gather();
    s.view.viewModel.offset = {0, -0.1f, -0.05f};  // a kick back and a dip
    DrawList moved = s.gather();
    ASSERT_EQ(still.items.size(), 2u);
    ASSERT_EQ(moved.items.size(), 2u);
    // The camera has no rotation here: camera axes are world axes.
    EXPECT_NEAR(moved.items[0].position.y - still.items[0].position.y, -0.1f, 1e-4f);
    EXPECT_NEAR(moved.items[0].position.z - still.items[0].position.z, -0.05f, 1e-4f);
    EXPECT_EQ(moved.items[1].position, still.items[1].position);
    // The flash's glow stays at the muzzle.
    ASSERT_EQ(moved.billboards.size(), 1u);
    EXPECT_NEAR(moved.billboards[0].position.y - still.billboards[0].position.y, -0.1f, 1e-4f);
}

// Under a sun, solid shapes throw shadows; flat ones, hidden-shadow ones and what
// hangs under the camera (the gun) do not, and without a sun nothing does.
TEST(SceneView, ShadowCastersAreSolidWorldShapesUnderASun) {
    Scene s;
    s.view.settings.shadows.enabled = true;
    s.view.settings.sky.enabled = true;
    s.shape(eng::MeshShape::Box, {0, 0, 10});
    s.shape(eng::MeshShape::Plane, {0, 0, 10});
    s.shape(eng::MeshShape::Box, {2, 0, 10}).castShadows = false;
    auto& gun = s.world.createObject("Gun");
    // With false the gun's local position stays at zero, which puts it at the camera's (1, 2, 3);
    // the last check looks it up there by x 1 and z 3.
    gun.setParent(&s.cam->gameObject(), false);
    gun.addComponent<eng::MeshRenderer>().shape = eng::MeshShape::Box;
    // Shadows and sky are both switched on in the settings, so what turns them off in this list is
    // the missing sun.
    DrawList none = s.gather();
    EXPECT_FALSE(none.shadows.enabled);
    EXPECT_FALSE(none.sky.enabled);
    for (const DrawItem& it : none.items) EXPECT_FALSE(it.castShadow);

    auto& sun = s.world.createObject("Sun");
    sun.transform().setEulerAngles({50, 0, 0});
    sun.addComponent<eng::Light>().type = eng::LightType::Directional;
    DrawList d = s.gather();
    EXPECT_TRUE(d.shadows.enabled);
    EXPECT_TRUE(d.sky.enabled);
    ASSERT_EQ(d.items.size(), 4u);
    // Finds an item by shape, x and z, leaving y out. An item that is not there counts as a
    // failure, because the false returned for it would otherwise satisfy the checks that expect no
    // shadow.
    auto casts = [&](ShapeKind shape, float x, float z) {
        for (const DrawItem& it : d.items)
            if (it.shape == shape && std::fabs(it.position.x - x) < 1e-3f && std::fabs(it.position.z - z) < 1e-3f)
                return it.castShadow;
        ADD_FAILURE() << "no item at " << x << ", " << z;
        return false;
    };
    EXPECT_TRUE(casts(ShapeKind::Box, 0, 10));
    EXPECT_FALSE(casts(ShapeKind::Plane, 0, 10));
    EXPECT_FALSE(casts(ShapeKind::Box, 2, 10));  // castShadows off
    EXPECT_FALSE(casts(ShapeKind::Box, 1, 3));   // the gun, at the camera
}

TEST(SceneView, GraphicsSettingsReadWhatIsGivenAndRejectWrongKinds) {
    SceneViewSettings s;
    std::string err;
    ASSERT_TRUE(s.load(nlohmann::json::parse(R"({"shadows": {"enabled": true, "size": 256, "taps": 4},
                                                 "sky": {"enabled": true, "zenith": [0, 0, 1]},
                                                 "renderScale": 0.5})"),
                       err))
        << err;
    EXPECT_TRUE(s.shadows.enabled);
    EXPECT_EQ(s.shadows.size, 256);
    EXPECT_EQ(s.shadows.taps, 4);
    EXPECT_FLOAT_EQ(s.shadows.distance, Shadows{}.distance);  // left out: kept
    // Three numbers are enough for a colour; alpha is then 1.
    EXPECT_EQ(s.sky.zenith, (eng::Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(s.renderScale, 0.5f);

    // Each document is broken in one place, by kind, by length or by range, and the error has to
    // name the key at fault in quotes, except for the first, which has no key.
    const struct {
        const char* doc;
        const char* says;
    } bad[] = {
        {R"([])", "object"},
        {R"({"shadows": 3})", "\"shadows\""},
        {R"({"shadows": {"enabled": 1}})", "\"enabled\""},
        {R"({"shadows": {"size": "big"}})", "\"size\""},
        {R"({"shadows": {"size": 16}})", "\"size\""},
        {R"({"sky": {"horizon": [1, 1]}})", "\"horizon\""},
        {R"({"sky": {"sunGlow": true}})", "\"sunGlow\""},
        {R"({"renderScale": "half"})", "\"renderScale\""},
        {R"({"renderScale": 0.1})", "\"renderScale\""},
        {R"({"renderScale": 1.5})", "\"renderScale\""},
        {R"({"shadows": {"size": 256}, "renderScale": 0})", "\"renderScale\""},
    };
    for (const auto& c : bad) {
        SceneViewSettings t;
        // A marker to show that loading is all or nothing: the last document has a valid size of
        // 256 ahead of its bad scale, and a loader that stored values as it read them would leave
        // 256 here.
        t.shadows.size = 777;
        std::string e;
        EXPECT_FALSE(t.load(nlohmann::json::parse(c.doc), e)) << c.doc;
        EXPECT_NE(e.find(c.says), std::string::npos) << c.doc << ": " << e;
        EXPECT_EQ(t.shadows.size, 777) << c.doc;  // nothing taken from a broken file
        EXPECT_FLOAT_EQ(t.renderScale, 1.0f) << c.doc;
    }
}

TEST(SceneView, AWholeViewCameraHidesTheCamerasBeforeIt) {
    Scene s;
    auto& gunGo = s.world.createObject("WeaponCamera");
    auto& gunCam = gunGo.addComponent<eng::Camera>();
    gunCam.depth = 1;
    // Sees layer 8 alone and does not displace the main camera, unlike the third-person camera
    // further down, which keeps its default mask.
    gunCam.cullingMask = 1 << 8;
    auto& thirdGo = s.world.createObject("ThirdPersonCamera");
    auto& third = thirdGo.addComponent<eng::Camera>();
    third.depth = 5;
    // Starts out switched off: an inactive camera takes no part, whatever its depth.
    thirdGo.setActive(false);
    // First person: the gun camera draws over the player's view.
    EXPECT_EQ(SceneView::drawnCameras(s.world), (std::vector<eng::Camera*>{s.cam, &gunCam}));
    // A third-person view of its own: nothing of the first-person view shows through.
    thirdGo.setActive(true);
    EXPECT_EQ(SceneView::drawnCameras(s.world), (std::vector<eng::Camera*>{&third}));
    thirdGo.setActive(false);
    EXPECT_EQ(SceneView::drawnCameras(s.world).size(), 2u);
}
