#pragma once
// Puts its object on the HUD radar: at start it makes an icon under the radar's icon
// container and every frame asks the radar to place, fade, show or hide it. An inactive
// marker (`isActive` false: a dead soldier, a finished stage) never shows its icon.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/Image.hpp"

namespace sf {

class MapMarker : public eng::Component {
    ENG_COMPONENT(MapMarker, eng::Component)
public:
    std::string markerSprite;  // required
    float markerSize = 6.5f;   // icon width and height in canvas units
    bool isActive = true;
    eng::Ref<eng::Image> markerImage;  // made at start

    eng::Image* MarkerImage() const { return markerImage.get(); }

    void Start() override;
    void Update() override;
    void OnDisable() override;  // a switched-off marker (a dead soldier) leaves no icon behind
    void OnDestroy() override;

    void show();
    void hide();
    bool isVisible() const;
    eng::Vec3 getPosition() const;
    void setLocalPos(eng::Vec3 pos);
    void setOpacity(float opacity);
    // Makes the icon now if it has none yet, or moves it under the radar that exists now
    // (a marker that started before the radar was made). Answers the map message
    // "createIconOnActiveMap".
    void createIconOnActiveMap();

private:
    void makeIcon();
    // The scene was searched for a radar once and had none (level mode has no radar):
    // the search is not repeated every frame.
    bool noRadar_ = false;
};

}  // namespace sf
