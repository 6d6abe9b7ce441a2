#pragma once
// The root of a user interface drawn over the screen. Its size is its reference
// resolution scaled to fit the screen (see RectLayout::canvasScale); every element
// below it is laid out in canvas units and hit-tested in screen pixels.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/ui/RectLayout.hpp"

namespace eng {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
    ENG_COMPONENT(Canvas, Component)
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;  // 0 fits the width, 1 the height
    float scaleFactor = 1;         // constant pixel size mode
    int sortingOrder = 0;          // higher draws on top of lower

    Vec2 screenSize() const;
    float scale() const;
    Vec2 size() const { return RectLayout::canvasSize(screenSize(), scale()); }  // canvas units
    bool isRootCanvas() const;
    // The placement of the canvas' own rectangle (centred on its pivot) on the screen.
    Rect localRect() const;
    Affine2 toScreen() const;
    // Keeps the canvas' own RectTransform (if any) describing the whole screen, as game
    // code reads its size, pivot and position.
    void syncRectTransform();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
