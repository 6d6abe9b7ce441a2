/*
 * Registers the image's sprite and fill settings for scene data and sizes its rectangle from a
 * shared table of sprite sizes. SetNativeSize() depends on that table being filled beforehand.
 */
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/Image.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {

// The numbers follow the enumerators' order in the header, so reordering them there means changing
// these too.
ENG_REGISTER_ENUM(ImageType, {"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3});
ENG_REGISTER_ENUM(FillMethod, {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3},
                  {"Radial360", 4});

ENG_REGISTER_COMPONENT(Image) {
    t.field("sprite", &Image::sprite);
    t.field("type", &Image::type);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("fillAmount", &Image::fillAmount);
    t.field("preserveAspect", &Image::preserveAspect);
    t.op("SetNativeSize", &Image::SetNativeSize);
    t.validate([](const Image& i, std::vector<std::string>& errs) {
        if (i.fillAmount < 0 || i.fillAmount > 1) errs.push_back("fillAmount must be in 0..1");
    });
}

std::map<std::string, Vec2, std::less<>>& Image::spriteSizes() {
    // Created on the first call and shared by the whole process.
    static std::map<std::string, Vec2, std::less<>> sizes;
    return sizes;
}

void Image::SetNativeSize() {
    auto it = spriteSizes().find(sprite);
    RectTransform* rt = getComponent<RectTransform>();
    if (it == spriteSizes().end() || !rt) {
        // Only a named sprite with no known size is logged; an empty name or a missing
        // RectTransform returns quietly.
        if (!sprite.empty() && it == spriteSizes().end())
            Log::write("Image \"" + name() + "\": size of sprite \"" + sprite + "\" is unknown");
        return;
    }
    // With both anchors at one point, sizeDelta is the full size, not an amount added to a
    // stretched span.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = it->second;
}

}  // namespace eng
