/*
 * Tests camera projection and lookup, the life of particles, the visibility of renderers and
 * lights, and the limits on particle settings. The camera checks convert points there and back and
 * compare a few with plain trigonometry. The particle checks step a world with frame times chosen
 * so that emission and deaths fall on known frames. Settings are tried both through the registered
 * validators and by direct assignment, which bypasses validation.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

using namespace eng;

namespace {
void expectVec(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(Camera, ProjectionRoundTripsAndMatchesTheFieldOfView) {
    World w;
    Screen::of(w).setSize(1600, 900);
    auto& go = w.createObject("Cam");
    go.setTag("MainCamera");
    go.transform().setPosition({1, 2, 3});
    go.transform().setEulerAngles({20, 35, 0});
    auto& cam = go.addComponent<Camera>();
    cam.fieldOfView = 60;
    EXPECT_NEAR(cam.aspect(), 16 / 9.0f, 1e-6);

    // Four points in front of the turned camera, at different depths and off its axis.
    Vec3 pts[] = {{1, 2, 13}, {4, -1, 9}, {-3, 5, 20}, {1.5f, 2.2f, 3.8f}};
    for (Vec3 p : pts) {
        // x and y are fractions of the view, and z is the distance along the camera's axis. That
        // distance is what makes the way back to a single world point possible.
        Vec3 v = cam.worldToViewportPoint(p);
        expectVec(cam.viewportToWorldPoint(v), p);
        expectVec(cam.screenToWorldPoint(cam.worldToScreenPoint(p)), p);
        Ray r = cam.viewportPointToRay(v);
        EXPECT_NEAR(Vec3::angle(r.direction, p - r.origin), 0, 0.05f);  // the ray passes through the point
    }
    // A point on the upper edge of the view: half the vertical field of view above the axis.
    go.transform().setRotation(Quat::identity());
    go.transform().setPosition({});
    // Half of the 60 degree field of view at distance 10: tan 30 * 10 = 5.77. The right edge lies
    // 16/9 times as far out, at 10.26.
    float h = std::tan(30 * kDeg2Rad) * 10;
    expectVec(cam.worldToViewportPoint({0, h, 10}), {0.5f, 1, 10});
    expectVec(cam.worldToViewportPoint({h * 16 / 9.0f, 0, 10}), {1, 0.5f, 10});
    expectVec(cam.worldToScreenPoint({0, 0, 5}), {800, 450, 5});
    Ray centre = cam.screenPointToRay({800, 450, 0});
    // The ray starts 0.3 ahead of the camera, not at its position.
    expectVec(centre.origin, {0, 0, 0.3f});
    expectVec(centre.direction, {0, 0, 1});
    EXPECT_LT(cam.worldToViewportPoint({0, 0, -5}).z, 0);  // behind the camera
}

TEST(Camera, MainCameraAndLookupByTag) {
    World w;
    EXPECT_EQ(Camera::main(w), nullptr);
    auto& weapon = w.createObject("WeaponCam");
    weapon.setTag("fpsCamera");
    auto& wc = weapon.addComponent<Camera>();
    // Created first but tagged differently, so the main lookup must pass it over; the greater
    // depth matters for the order of the list at the end.
    wc.depth = 1;
    auto& a = w.createObject("A");
    a.setTag("MainCamera");
    auto& ca = a.addComponent<Camera>();
    auto& b = w.createObject("B");
    b.setTag("MainCamera");
    auto& cb = b.addComponent<Camera>();
    EXPECT_EQ(Camera::main(w), &ca);
    EXPECT_EQ(Camera::findByTag(w, "fpsCamera"), &wc);
    ca.setEnabled(false);
    EXPECT_EQ(Camera::main(w), &cb);
    b.setActive(false);
    EXPECT_EQ(Camera::main(w), nullptr);
    // The second camera is out through its inactive object, so the first becomes the main one
    // again as soon as it is enabled.
    ca.setEnabled(true);
    EXPECT_EQ(Camera::main(w), &ca);
    auto all = Camera::allCameras(w);
    // The weapon camera and the first one. The camera on the inactive object is left out.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.back(), &wc);  // highest depth last
}

TEST(ParticleSystem, PlayEmitStopAndNonLoopingEnd) {
    World w;
    auto& fx = w.createObject("Explosion");
    // Inactive while it is being configured, so that play on awake starts with these settings and
    // not with the defaults.
    fx.setActive(false);
    auto& ps = fx.addComponent<ParticleSystem>();
    ps.loop = false;
    ps.duration = 1;
    ps.startLifetime = 0.5f;
    ps.emissionRate = 8;
    auto& child = w.createObject("Sparks", &fx);
    auto& sparks = child.addComponent<ParticleSystem>();
    sparks.playOnAwake = false;
    EXPECT_FALSE(ps.isPlaying());
    fx.setActive(true);  // play on awake
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_FALSE(sparks.isPlaying());
    // 8 per second * 0.125 s = 1. A particle has age 0 in the frame that emits it, so the first
    // reaches 0.5 s in frame 5, leaving 4 of the 5 emitted.
    const float dt = 0.125f;  // one particle per frame
    for (int i = 0; i < 5; ++i) w.step(dt);
    EXPECT_EQ(ps.totalEmitted(), 5);
    EXPECT_EQ(ps.particleCount(), 4);  // the first has lived its 0.5 s
    // Frame 8 completes the duration of 1 s with 8 particles emitted.
    for (int i = 0; i < 3; ++i) w.step(dt);
    EXPECT_FALSE(ps.isEmitting());  // its second is over
    EXPECT_TRUE(ps.isPlaying());   // particles still alive
    EXPECT_EQ(ps.totalEmitted(), 8);
    // The particle from frame 8 is the last to go, four frames later at 0.5 s, and the system
    // stops playing with it.
    for (int i = 0; i < 4; ++i) w.step(dt);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_EQ(ps.totalEmitted(), 8);

    // The child does not play on awake, so the parent's Play must be what starts it.
    ps.Play();  // with children
    EXPECT_TRUE(sparks.isPlaying());
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(sparks.isPlaying());
    ps.Emit(15);  // a burst while stopped
    EXPECT_EQ(ps.particleCount(), 15);
    EXPECT_TRUE(ps.IsAlive());
    w.time().timeScale = 0;
    w.step(1);
    EXPECT_EQ(ps.particleCount(), 15);  // scaled time held
    ps.useUnscaledTime = true;
    // One second of unscaled time exceeds the 0.5 s lifetime, so the whole burst dies although the
    // time scale is still 0.
    w.step(1);
    EXPECT_EQ(ps.particleCount(), 0);
    // The same emission, reached by method name with its argument wrapped in a Value.
    ASSERT_TRUE(ps.call("Emit", Value(3)));
    EXPECT_EQ(ps.particleCount(), 3);
    fx.setActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
}

// Ages are what the front end draws from: a burst starts at 0, ages with the
// system's own time step (scaled or unscaled, held while paused) and dies at the lifetime.
TEST(ParticleSystem, AgesAdvanceWithTheSystemsTimeAndEndAtTheLifetime) {
    World w;
    auto& fx = w.createObject("Burst");
    auto& ps = fx.addComponent<ParticleSystem>();
    // Added to an active object, the system would play by itself and mix its own particles into
    // the bursts counted below.
    ps.Stop(true, true);
    ps.startLifetime = 1;
    EXPECT_FLOAT_EQ(ps.lifetime(), 1);
    ps.Emit(5);
    ASSERT_EQ(ps.ages().size(), 5u);
    for (float a : ps.ages()) EXPECT_EQ(a, 0);

    const float dt = 0.25f;  // exact in binary, so the death frame is certain
    // The burst ages by this step although the system is stopped: stopping ends emission, not the
    // particles' time.
    w.step(dt);
    ps.Emit(2);  // a second burst, younger, after the first
    ASSERT_EQ(ps.ages().size(), 7u);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(ps.ages()[i], dt);
    EXPECT_EQ(ps.ages()[5], 0);
    EXPECT_EQ(ps.ages()[6], 0);

    ps.Play(false);
    ps.Pause(false);
    // Resuming must not add particles, or the ages and counts below would shift.
    ps.emissionRate = 0;
    w.step(dt);
    EXPECT_FLOAT_EQ(ps.ages()[0], dt);  // paused: no ageing
    ps.Play(false);  // resume
    w.time().timeScale = 0.5f;
    w.step(dt);
    // 0.25 + 0.25 * 0.5 = 0.375. The next step ignores the scale and adds the full 0.25, giving
    // 0.625.
    EXPECT_FLOAT_EQ(ps.ages()[0], dt * 1.5f);  // scaled time
    ps.useUnscaledTime = true;
    w.step(dt);
    EXPECT_FLOAT_EQ(ps.ages()[0], dt * 2.5f);
    w.step(dt);
    w.step(dt);  // the first burst reaches 1 s and dies; the second is at 0.875 s
    ASSERT_EQ(ps.ages().size(), 2u);
    EXPECT_EQ(ps.particleCount(), 2);
    for (float a : ps.ages()) EXPECT_FLOAT_EQ(a, 0.875f);
    w.step(dt);
    EXPECT_TRUE(ps.ages().empty());
    // 5 + 2: the total keeps counting particles that have died, and playing at rate 0 added none.
    EXPECT_EQ(ps.totalEmitted(), 7);
}

// Emission while playing: each particle is younger than the one before it,
// one frame step apart, and none outlives startLifetime.
TEST(ParticleSystem, EmittedParticlesAreOrderedOldestFirst) {
    World w;
    auto& ps = w.createObject("Smoke").addComponent<ParticleSystem>();
    ps.emissionRate = 4;  // one per 0.25 s frame
    ps.startLifetime = 1.5f;
    const float dt = 0.25f;
    for (int i = 0; i < 20; ++i) {
        w.step(dt);
        const auto& ages = ps.ages();
        // 1.5 s / 0.25 s = 6: the ages run from 0 to 1.25, and a particle reaching 1.5 is removed.
        ASSERT_LE(ages.size(), 6u);
        for (size_t k = 0; k < ages.size(); ++k) {
            EXPECT_LT(ages[k], ps.startLifetime);
            if (k > 0) {
                EXPECT_FLOAT_EQ(ages[k - 1] - ages[k], dt);
            }
        }
    }
    EXPECT_EQ(ps.particleCount(), 6);  // steady state: lifetime / frame
}

TEST(Renderers, HidingAndSkinSwapsAreObservable) {
    World w;
    auto& gun = w.createObject("AK");
    auto& body = gun.addComponent<SkinnedMeshRenderer>();
    auto& scope = gun.addComponent<MeshRenderer>();
    EXPECT_EQ(body.shape, MeshShape::Mesh);
    const TypeInfo* t = TypeRegistry::find("SkinnedMeshRenderer");
    std::string err;
    // Sets a whole record from JSON. The last two hex digits are alpha: 80 is 128, so about 0.5.
    ASSERT_TRUE(t->findField("material")->set(body, json::parse(R"({"mainTexture": "ak_gold", "color": "#FF000080"})"),
                                              nullptr, err))
        << err;
    EXPECT_EQ(body.material.mainTexture, "ak_gold");
    EXPECT_NEAR(body.material.color.a, 128 / 255.0f, 1e-6);
    // A key that the record lacks must fail and be named in the error, so that a misspelt one does
    // not go unnoticed.
    EXPECT_FALSE(t->findField("material")->set(body, json::parse(R"({"mainTex": "x"})"), nullptr, err));
    EXPECT_NE(err.find("mainTex"), std::string::npos);
    // Asking for the base type finds both kinds of renderer on the object.
    EXPECT_EQ(gun.getComponents<Renderer>().size(), 2u);
    scope.setEnabled(false);
    EXPECT_FALSE(scope.isVisible());
    EXPECT_TRUE(body.isVisible());
    auto& light = gun.addComponent<Light>();
    light.intensity = 8;
    EXPECT_TRUE(light.isLit());
    light.intensity = 0;
    EXPECT_FALSE(light.isLit());
    auto errs = Renderer::staticType().validate(scope);
    EXPECT_TRUE(errs.empty());
    scope.shape = MeshShape::Mesh;
    // A mesh shape with no mesh chosen is expected to give one error, where the default shape gave
    // none.
    EXPECT_EQ(MeshRenderer::staticType().validate(scope).size(), 1u);
}

TEST(ParticleSystem, SceneChecksRefuseRunawayCountsAndRates) {
    const TypeInfo* t = TypeRegistry::find("ParticleSystem");
    ASSERT_NE(t, nullptr);
    struct Case {
        int maxParticles;
        float emissionRate;
        bool ok;
    };
    // The caps themselves are still valid and one particle more is not. NaN has its own case
    // because comparing it with a limit is false either way, so a plain greater-than test would
    // let it through.
    const Case cases[] = {{ParticleSystem::kParticleCap, ParticleSystem::kRateCap, true},
                          {ParticleSystem::kParticleCap + 1, 10, false},
                          {2147483647, 10, false},
                          {1000, 1e30f, false},
                          {1000, std::numeric_limits<float>::quiet_NaN(), false}};
    for (const Case& c : cases) {
        // Starts from the defaults for each case, so the two fields set here decide the result.
        ParticleSystem ps;
        ps.maxParticles = c.maxParticles;
        ps.emissionRate = c.emissionRate;
        EXPECT_EQ(t->validate(ps).empty(), c.ok) << c.maxParticles << " / " << c.emissionRate;
    }
}

TEST(ParticleSystem, RunawayValuesSetFromCodeStayWithinTheCap) {
    // A huge count and rate once made one frame spawn billions of particles.
    World w;
    auto& ps = w.createObject("Fire").addComponent<ParticleSystem>();
    ps.maxParticles = 2147483647;
    ps.emissionRate = 1e30f;
    // So long a lifetime that nothing dies between the two frames; what holds the count down can
    // then be the cap alone.
    ps.startLifetime = 1e30f;
    w.step(1.0f / 60);
    w.step(1.0f / 60);
    EXPECT_EQ(ps.particleCount(), ParticleSystem::kParticleCap);
    // The system is already full, and the count plus this number would not fit in an int. The
    // result must still be exactly the cap.
    ps.Emit(2147483647);
    EXPECT_EQ(ps.particleCount(), ParticleSystem::kParticleCap);
}
