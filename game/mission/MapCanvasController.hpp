#pragma once
// The HUD radar: a round map panel with an inner area, the player's arrow in the middle
// and one icon per tracked world object. The panel keeps icons within `radarDistance`
// of the player (in the horizontal plane) inside the inner area, fades those between
// `radarDistance` and `maxRadarDistance` on the rim, and turns either the arrow or the
// whole map with the player's yaw. Markers (MapMarker) own their icons and ask the radar
// to place them once per frame.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class RectTransform;
class World;
}  // namespace eng

namespace sf {

class MapMarker;

// The inner map area of the radar panel.
class InnerMap : public eng::Component {
    ENG_COMPONENT(InnerMap, eng::Component)
public:
    eng::Ref<eng::RectTransform> InnerMapRect;

    void Awake() override;
    // Half of the smaller side: the first (bottom-left) local corner's smaller coordinate.
    float getMapRadius() const;
};

// The player's arrow in the middle of the radar.
class MapArrow : public eng::Component {
    ENG_COMPONENT(MapArrow, eng::Component)
public:
    eng::Ref<eng::RectTransform> ArrowRect;

    void Awake() override;
    void rotate(eng::Quat rotation);
};

// The container of every icon, a child of the inner map.
class MarkerGroup : public eng::Component {
    ENG_COMPONENT(MarkerGroup, eng::Component)
public:
    eng::Ref<eng::RectTransform> MarkerGroupRect;

    void Awake() override;
};

class MapCanvasController : public eng::Component {
    ENG_COMPONENT(MapCanvasController, eng::Component)
public:
    // ---- scene data and state, in declaration order ----
    static inline eng::Ref<MapCanvasController> _instance;
    eng::Ref<eng::GameObject> playerTransform;  // required
    float radarDistance = 10;
    bool hideOutOfRadius = true;
    bool useOpacity = true;
    float maxRadarDistance = 10;
    bool rotateMap = false;
    float scale = 1;
    float minimalOpacity = 0.3f;
    eng::Ref<eng::RectTransform> mapRect;
    eng::Ref<InnerMap> innerMap;
    eng::Ref<MapArrow> mapArrow;
    eng::Ref<MarkerGroup> markerGroup;
    float innerMapRadius = 0;

    // The registered radar, else the only one in the world (registered on the way).
    // None, with a log line, when the world has no radar or more than one.
    static MapCanvasController* Instance(eng::World& w);
    static MapCanvasController* Instance();  // in the current world

    InnerMap* InnerMapComponent() const { return innerMap.get(); }
    MarkerGroup* markerGroupComponent() const { return markerGroup.get(); }

    void Awake() override;
    void Update() override;

    // Places, fades, shows or hides one marker's icon.
    void checkIn(MapMarker& marker);
    float distanceToPlayer(eng::Vec3 position) const;
};

}  // namespace sf
