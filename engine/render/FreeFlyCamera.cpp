#include "engine/render/FreeFlyCamera.hpp"

#include <initializer_list>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(FreeFlyCamera) {
    t.field("moveSpeed", &FreeFlyCamera::moveSpeed);
    t.field("fastMultiplier", &FreeFlyCamera::fastMultiplier);
    t.field("lookSensitivity", &FreeFlyCamera::lookSensitivity);
    t.field("invertY", &FreeFlyCamera::invertY);
    t.field("requireRightMouse", &FreeFlyCamera::requireRightMouse);
    t.validate([](const FreeFlyCamera& c, std::vector<std::string>& errs) {
        if (!(c.moveSpeed >= 0)) errs.push_back("moveSpeed must be >= 0");
        if (!(c.fastMultiplier > 0)) errs.push_back("fastMultiplier must be > 0");
    });
}

namespace {
constexpr int kRightMouse = 1;

// Key names as Input keeps them (the desktop front end feeds the physical key's name).
bool held(const Input& in, std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (in.getKey(k)) return true;
    return false;
}
float axisOf(const Input& in, std::initializer_list<const char*> plus, std::initializer_list<const char*> minus) {
    return (held(in, plus) ? 1.0f : 0.0f) - (held(in, minus) ? 1.0f : 0.0f);
}
}  // namespace

// Creates the input system now so it publishes before this component's first Update.
void FreeFlyCamera::OnEnable() { Input::of(world()); }

void FreeFlyCamera::Update() {
    const Input& in = Input::of(world());
    look(in);
    fly(in, world().time().unscaledDeltaTime());
}

void FreeFlyCamera::look(const Input& in) {
    if (!mouseSeen_) {
        const Vec2 p = in.mousePosition();
        mouseSeen_ = p.x != 0 || p.y != 0;
        return;
    }
    if (requireRightMouse && !in.getMouseButton(kRightMouse)) return;
    const Vec2 d = in.mouseDelta();
    if (d.x == 0 && d.y == 0) return;

    Transform& tr = transform();
    if (!haveAngles_ || Quat::angle(tr.rotation(), applied_) > 1e-3f) {
        const Vec3 e = tr.eulerAngles();
        yaw_ = e.y;
        pitch_ = mathf::deltaAngle(0, e.x);  // signed: negative looks up
        haveAngles_ = true;
    }
    // Screen y runs up, and a positive pitch looks down: moving the mouse up looks up.
    yaw_ = mathf::repeat(yaw_ + d.x * lookSensitivity, 360.0f);
    pitch_ = mathf::clamp(pitch_ + (invertY ? d.y : -d.y) * lookSensitivity, -kMaxPitch, kMaxPitch);
    tr.setRotation(Quat::euler(pitch_, yaw_, 0));
    applied_ = tr.rotation();
}

void FreeFlyCamera::fly(const Input& in, float dt) {
    const float side = axisOf(in, {"d", "right"}, {"a", "left"});
    const float ahead = axisOf(in, {"w", "up"}, {"s", "down"});
    const float rise = axisOf(in, {"space", "e"}, {"c", "q"});
    Transform& tr = transform();
    // Ahead follows the view (look down and fly down); rising is always straight up.
    Vec3 dir = tr.right() * side + tr.forward() * ahead + Vec3::up() * rise;
    if (dir.sqrLength() < 1e-8f) return;
    const float speed = moveSpeed * (held(in, {"left shift", "right shift"}) ? fastMultiplier : 1.0f);
    tr.setPosition(tr.position() + dir.normalized() * (speed * dt));
}

}  // namespace eng
