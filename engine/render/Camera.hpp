#pragma once
// A perspective camera: the view from its object's position along its forward axis
// (+z), vertical field of view in degrees, aspect from the screen. Viewport points
// run 0..1 from the bottom-left, with z the distance along the view direction; screen
// points are pixels from the bottom-left.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Ray.hpp"

namespace eng {

class Camera : public Component {
    ENG_COMPONENT(Camera, Component)
public:
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw in increasing depth
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    int cullingMask = -1;  // layer bits

    float aspect() const;
    Vec3 worldToViewportPoint(Vec3 p) const;
    Vec3 viewportToWorldPoint(Vec3 v) const;
    Ray viewportPointToRay(Vec3 v) const;  // from the near plane through the point
    Vec3 worldToScreenPoint(Vec3 p) const;
    Vec3 screenToWorldPoint(Vec3 s) const;
    Vec3 screenToViewportPoint(Vec3 s) const;
    Vec3 viewportToScreenPoint(Vec3 v) const;
    Ray screenPointToRay(Vec3 s) const { return viewportPointToRay(screenToViewportPoint(s)); }

    // The first active, enabled camera tagged "MainCamera", or null.
    static Camera* main(World& w);
    static Camera* findByTag(World& w, std::string_view tag);
    static std::vector<Camera*> allCameras(World& w);  // by depth

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
