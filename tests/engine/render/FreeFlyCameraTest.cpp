/*
 * Drives a fly camera through simulated keys and mouse positions and compares where it ends up and
 * faces with values worked out by hand. Rig holds a world, one camera and the input state, and its
 * helpers feed input and then step the world in fixed frames. The default speed of 6 units a
 * second and turn of 0.15 degrees per mouse unit underlie most of the expected numbers. The last
 * test pins those defaults as registered fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/FreeFlyCamera.hpp"

using namespace eng;

namespace {

// Ten frames make one second, so ten frames of movement equal the speed per second.
constexpr float kDt = 0.1f;

// Compares by component with a tolerance, because the positions are sums of ten or so float steps
// and pass through rotations.
void expectVec(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A camera at the origin looking along +z, with the mouse already reported once (the
// first report is not a movement).
struct Rig {
    World w;
    // Members are initialised in the order they are declared: the object needs the world and the
    // camera needs the object, so this order must stay.
    GameObject& go = w.createObject("Cam");
    FreeFlyCamera& cam = go.addComponent<FreeFlyCamera>();
    Input& in = Input::of(w);
    Vec2 mouse{400, 300};

    Rig() {
        in.setMousePosition(mouse);
        w.step(kDt);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.step(kDt);
    }
    // Holds the keys for n frames, then releases them and runs one more. At speed 6, five frames
    // move the camera 6 * 0.5 = 3 units.
    void hold(std::initializer_list<const char*> keys, int n) {
        for (const char* k : keys) in.setKey(k, true);
        frames(n);
        for (const char* k : keys) in.setKey(k, false);
        frames(1);  // the release frame moves nothing
    }
    // Takes a relative movement but reports an absolute position, so the running position is kept
    // in mouse. One call is one frame.
    void moveMouse(Vec2 d) {
        mouse += d;
        in.setMousePosition(mouse);
        w.step(kDt);
    }
    Vec3 pos() const { return go.transform().position(); }
    Vec3 fwd() const { return go.transform().forward(); }
};

}  // namespace

TEST(FreeFlyCamera, KeysMoveAtTheirSpeedInTheirDirection) {
    // Expected displacement after one second. With Shift the speed is 6 * 3 = 18; on a diagonal
    // each axis gets 6 / sqrt(2) = 4.2426; opposite keys cancel out.
    struct Case {
        std::vector<const char*> keys;  // names as the desktop front end reports them
        Vec3 perSecond;
    } cases[] = {
        {{"W"}, {0, 0, 6}},
        {{"S"}, {0, 0, -6}},
        {{"D"}, {6, 0, 0}},
        {{"A"}, {-6, 0, 0}},
        {{"Up"}, {0, 0, 6}},
        {{"Left"}, {-6, 0, 0}},
        {{"Space"}, {0, 6, 0}},
        {{"E"}, {0, 6, 0}},
        {{"C"}, {0, -6, 0}},
        {{"Q"}, {0, -6, 0}},
        {{"W", "Left Shift"}, {0, 0, 18}},
        {{"W", "D"}, {4.2426f, 0, 4.2426f}},  // diagonals are not faster
        {{"W", "S"}, {0, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys.front()) + (c.keys.size() > 1 ? std::string("+") + c.keys[1] : ""));
        // A fresh rig for each case, so that it starts from the origin with no key held.
        Rig r;
        for (const char* k : c.keys) r.in.setKey(k, true);
        r.frames(10);  // 1 s
        expectVec(r.pos(), c.perSecond);
    }
}

TEST(FreeFlyCamera, MovesAlongTheViewAndKeepsFlyingWhilePaused) {
    Rig r;
    r.go.transform().setEulerAngles({0, 90, 0});  // facing +x
    r.hold({"W"}, 5);
    expectVec(r.pos(), {3, 0, 0});

    // Looking 30 degrees down, forward dives; rising stays vertical.
    r.go.transform().setPosition({});
    // With the view 30 degrees down, one second forward gives 6 * sin 30 = 3 down and 6 * cos 30 =
    // 5.196 ahead. A second of rising then lifts y from -3 to 3 and leaves z alone.
    r.go.transform().setEulerAngles({30, 0, 0});
    r.hold({"W"}, 10);
    expectVec(r.pos(), {0, -3, 5.196f});
    r.hold({"Space"}, 10);
    expectVec(r.pos(), {0, 3, 5.196f});

    r.go.transform().setPosition({});
    // With game time stopped the camera must still cover 2 units in a second. The downward pitch
    // is still set, but it does not affect sideways movement.
    r.w.time().timeScale = 0;
    r.cam.moveSpeed = 2;
    r.hold({"D"}, 10);
    expectVec(r.pos(), {2, 0, 0});
}

TEST(FreeFlyCamera, MouseTurnsByTheSensitivityAndPitchStopsShortOfStraightUpOrDown) {
    Rig r;
    r.moveMouse({100, 0});  // 15 degrees to the right
    EXPECT_NEAR(r.go.transform().eulerAngles().y, 15, 1e-3);
    r.moveMouse({0, 100});  // mouse up looks up
    EXPECT_NEAR(r.fwd().y, std::sin(15 * kDeg2Rad), 1e-4);

    // Asks for 10000 * 0.15 = 1500 degrees, several full turns, so a pitch that wrapped instead of
    // being clamped would end up somewhere else.
    r.moveMouse({0, 10000});
    EXPECT_NEAR(r.fwd().y, std::sin(FreeFlyCamera::kMaxPitch * kDeg2Rad), 1e-4);
    r.moveMouse({0, 20});  // pinned at the limit, not wrapping past it
    EXPECT_NEAR(r.fwd().y, std::sin(FreeFlyCamera::kMaxPitch * kDeg2Rad), 1e-4);
    r.moveMouse({0, -100000});
    EXPECT_NEAR(r.fwd().y, -std::sin(FreeFlyCamera::kMaxPitch * kDeg2Rad), 1e-4);
    EXPECT_NEAR(r.go.transform().eulerAngles().y, 15, 1e-2);  // yaw untouched by pitching
    // The difference from 0 is taken as an angle, so a roll reported as just under 360 also counts
    // as none.
    EXPECT_NEAR(mathf::deltaAngle(0, r.go.transform().eulerAngles().z), 0, 1e-2);  // never rolls

    r.frames(3);  // a still mouse turns nothing
    EXPECT_NEAR(r.fwd().y, -std::sin(FreeFlyCamera::kMaxPitch * kDeg2Rad), 1e-4);

    Rig inv;
    inv.cam.invertY = true;
    inv.moveMouse({0, 100});
    EXPECT_NEAR(inv.fwd().y, -std::sin(15 * kDeg2Rad), 1e-4);
}

TEST(FreeFlyCamera, FirstPointerReportAndRightButtonGate) {
    // The pointer's first position is a jump from the origin, not a movement.
    World w;
    auto& go = w.createObject("Cam");
    go.addComponent<FreeFlyCamera>();
    Input& in = Input::of(w);
    w.step(kDt);
    in.setMousePosition({640, 360});
    w.step(kDt);
    expectVec(go.transform().forward(), {0, 0, 1});
    // 20 units further right turn the view by 20 * 0.15 = 3 degrees.
    in.setMousePosition({660, 360});
    w.step(kDt);
    EXPECT_NEAR(go.transform().eulerAngles().y, 3, 1e-3);

    Rig r;
    r.cam.requireRightMouse = true;
    r.moveMouse({100, 0});
    expectVec(r.fwd(), {0, 0, 1});
    // The 100 units moved before the press must be dropped rather than saved up: the yaw
    // afterwards is 15, not 30.
    r.in.setMouseButton(1, true);
    r.moveMouse({100, 0});
    EXPECT_NEAR(r.go.transform().eulerAngles().y, 15, 1e-3);
}

TEST(FreeFlyCamera, TurnsOnFromARotationSetByOthers) {
    Rig r;
    r.moveMouse({100, 0});
    r.go.transform().setEulerAngles({-20, 200, 0});  // e.g. a cut to a new viewpoint
    // The turn must start from the rotation now on the transform, not from angles remembered from
    // the last move: 200 - 15 = 185 for yaw and -20 + 15 = -5 for pitch.
    r.moveMouse({-100, -100});
    const Vec3 e = r.go.transform().eulerAngles();
    EXPECT_NEAR(e.y, 185, 1e-2);
    EXPECT_NEAR(mathf::deltaAngle(0, e.x), -5, 1e-2);
}

TEST(FreeFlyCamera, SceneFieldsAreRegisteredWithTheirDefaults) {
    const TypeInfo* ti = TypeRegistry::find("FreeFlyCamera");
    ASSERT_NE(ti, nullptr);
    FreeFlyCamera c;
    struct Field {
        const char* name;
        json value;
    } fields[] = {{"moveSpeed", 6.0}, {"fastMultiplier", 3.0}, {"lookSensitivity", 0.15},
                  {"invertY", false}, {"requireRightMouse", false}};
    for (auto& f : fields) {
        SCOPED_TRACE(f.name);
        const FieldInfo* fi = ti->findField(f.name);
        ASSERT_NE(fi, nullptr);
        const json v = fi->get(c);
        // Booleans must match exactly; numbers get a tolerance because a float 0.15 differs
        // slightly from the double in the table.
        if (f.value.is_boolean())
            EXPECT_EQ(v, f.value);
        else
            EXPECT_NEAR(v.get<double>(), f.value.get<double>(), 1e-6);
    }
    c.moveSpeed = -1;
    EXPECT_EQ(ti->validate(c).size(), 1u);
}
