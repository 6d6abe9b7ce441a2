#pragma once
// The HUD look area: the view turns only while this area is being dragged. Each
// frame it tells the look control whether aiming is allowed and hands it the drag.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace sf {

class SmoothMouseLook;

class UI_Aim : public eng::Component,
               public eng::IBeginDragHandler,
               public eng::IDragHandler,
               public eng::IEndDragHandler {
    ENG_COMPONENT(UI_Aim, eng::Component)
public:
    eng::Ref<SmoothMouseLook> smoothMouseLook;  // found in the scene when empty
    bool canMouseLook = false;

    void Start() override;
    void Update() override;
    void OnBeginDrag(const eng::PointerEventData& e) override;
    void OnDrag(const eng::PointerEventData& e) override;
    void OnEndDrag(const eng::PointerEventData& e) override;
    void OnDisable() override;

private:
    bool holdingDrag_ = false;
    eng::Vec2 delta_{};
};

}  // namespace sf
