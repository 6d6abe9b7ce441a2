#pragma once
// Screen blur behind menus: once switched on, the next rendered frame is copied,
// blurred with a box average over neighbouring pixels and shown on a quad in front of
// the camera until switched off. The front end hands over the frame it rendered
// (OnScreenRendered) while wantsCapture() says so, and uploads `blurredPixels`.
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"

namespace sf {

class CamBlurController : public eng::Component {
    ENG_COMPONENT(CamBlurController, eng::Component)
public:
    eng::Ref<eng::GameObject> blurQuad;  // shows the blurred copy
    int blurRadius = 2;                  // neighbours on each side that are averaged
    bool isBlurred = false;

    // The blurred copy, RGBA8 rows bottom to top as rendered.
    std::vector<std::uint8_t> blurredPixels;
    int blurredWidth = 0, blurredHeight = 0;

    void blurScreen();
    void disableBlur();
    bool wantsCapture() const { return isBlurred && blurredPixels.empty(); }
    // The frame just rendered (RGBA8, width x height); ignored unless a copy is wanted.
    void OnScreenRendered(const std::vector<std::uint8_t>& rgba, int width, int height);

    // Box average of an RGBA8 image: each pixel becomes the mean of the pixels within
    // `radius` in both directions (fewer at the edges). Empty when the sizes do not fit.
    static std::vector<std::uint8_t> BoxBlur(const std::vector<std::uint8_t>& rgba, int width, int height,
                                             int radius);
};

}  // namespace sf
