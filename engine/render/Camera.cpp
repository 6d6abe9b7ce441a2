/*
 * Converts points between world, viewport and screen space, and keeps enabled cameras listed with
 * the RenderSystem. Viewport x and y run from 0 to 1 across the view, and z is the distance along
 * the camera's local z axis in both viewport and screen space. Screen conversions are the viewport
 * ones scaled by the screen size. Camera lookups search the RenderSystem's list, so a disabled
 * camera is not found.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/render/RenderSystem.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(Camera) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("depth", &Camera::depth);
    t.field("backgroundColor", &Camera::backgroundColor);
    t.field("cullingMask", &Camera::cullingMask);
    t.validate([](const Camera& c, std::vector<std::string>& errs) {
        // At 180 the half angle would be 90 degrees, where the tangent used by the projections
        // blows up.
        if (c.fieldOfView <= 0 || c.fieldOfView >= 180) errs.push_back("fieldOfView must be between 0 and 180");
        if (c.nearClipPlane <= 0 || c.farClipPlane <= c.nearClipPlane)
            errs.push_back("need 0 < nearClipPlane < farClipPlane");
    });
}

namespace {
constexpr float kMinDepth = 1e-6f;
}

float Camera::aspect() const { return Screen::of(world()).aspect(); }

// With a 90 degree view and aspect 1, th is 1, so local (1, 0, 2) gives x = 0.5 + 0.5 * 1 / 2 =
// 0.75 and y = 0.5.
Vec3 Camera::worldToViewportPoint(Vec3 p) const {
    const Transform& tr = transform();
    Vec3 q = tr.rotation().inverse() * (p - tr.position());
    float th = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // Avoids dividing by zero in the camera's plane while keeping the sign. The returned z is the
    // unclamped one, negative behind the camera.
    float z = std::fabs(q.z) < kMinDepth ? (q.z < 0 ? -kMinDepth : kMinDepth) : q.z;
    return {0.5f + 0.5f * q.x / (z * th * aspect()), 0.5f + 0.5f * q.y / (z * th), q.z};
}

// Inverse of worldToViewportPoint: (0.75, 0.5, 2) with the same view gives local (1, 0, 2). At z =
// 0 every point lands on the camera itself.
Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
    float th = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    Vec3 q{(v.x * 2 - 1) * v.z * th * aspect(), (v.y * 2 - 1) * v.z * th, v.z};
    const Transform& tr = transform();
    return tr.position() + tr.rotation() * q;
}

// Starts on the near plane and ignores v.z; the second point, one unit deeper, only supplies the
// direction.
Ray Camera::viewportPointToRay(Vec3 v) const {
    Vec3 nearPt = viewportToWorldPoint({v.x, v.y, nearClipPlane});
    Vec3 farPt = viewportToWorldPoint({v.x, v.y, nearClipPlane + 1});
    return {nearPt, (farPt - nearPt).normalized()};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    Vec2 s = Screen::of(world()).size();
    return {v.x * s.x, v.y * s.y, v.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 sp) const {
    Vec2 s = Screen::of(world()).size();
    return {sp.x / s.x, sp.y / s.y, sp.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 p) const { return viewportToScreenPoint(worldToViewportPoint(p)); }
Vec3 Camera::screenToWorldPoint(Vec3 s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

Camera* Camera::findByTag(World& w, std::string_view tag) {
    for (Camera* c : RenderSystem::of(w).cameras())
        if (c->compareTag(tag)) return c;
    return nullptr;
}

Camera* Camera::main(World& w) { return findByTag(w, "MainCamera"); }

std::vector<Camera*> Camera::allCameras(World& w) {
    // auto makes a copy, so sorting leaves the RenderSystem's own order alone. The stable sort
    // keeps that order among cameras of equal depth.
    auto list = RenderSystem::of(w).cameras();
    std::stable_sort(list.begin(), list.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return list;
}

void Camera::OnEnable() { RenderSystem::of(world()).addCamera(this); }
void Camera::OnDisable() { RenderSystem::of(world()).removeCamera(this); }

}  // namespace eng
