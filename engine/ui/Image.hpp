#pragma once
// A sprite drawn in its rectangle, optionally filled only partly (health bars,
// ammunition fillers, radial timers).
#include <map>
#include <string>

#include "engine/ui/Graphic.hpp"

namespace eng {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
    ENG_COMPONENT(Image, Graphic)
public:
    std::string sprite;  // sprite name; empty draws a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;  // 0..1, used by the Filled type
    bool preserveAspect = false;

    void setFillAmount(float f) { fillAmount = mathf::clamp01(f); }
    // Sizes the rectangle to the sprite's pixel size (known sprites only; see spriteSizes).
    void SetNativeSize();
    // Pixel sizes of sprites by name, filled by the content loader or the front end.
    static std::map<std::string, Vec2, std::less<>>& spriteSizes();
};

}  // namespace eng
