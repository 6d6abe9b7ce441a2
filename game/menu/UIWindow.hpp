#pragma once
// A panel the player can drag around; pressing it brings it in front of its siblings.
#include "engine/core/Component.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace sf {

class UIWindow : public eng::Component, public eng::IPointerDownHandler, public eng::IDragHandler {
    ENG_COMPONENT(UIWindow, eng::Component)
public:
    void OnPointerDown(const eng::PointerEventData& e) override;
    void OnDrag(const eng::PointerEventData& e) override;
};

}  // namespace sf
