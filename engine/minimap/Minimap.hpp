#pragma once
// Map icons for tracked objects. A MinimapMarker on an object describes its icon; on the
// by-name message "createIconOnActiveMap" it registers that icon with the active map, the
// Minimap most recently enabled. The map lists its icons with their objects' current world
// positions; an icon goes away with its marker.
//
//   {"type": "MinimapMarker", "fields": {"sprite": "enemy_dot", "color": "#FF3030", "size": 6.5}}
//   {"type": "Minimap"}
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/System.hpp"

namespace eng {

class Minimap;

class MinimapMarker : public Component {
    ENG_COMPONENT(MinimapMarker, Component)
public:
    std::string sprite;
    Color color = Color::white();
    float size = 6.5f;
    bool createOnStart = false;  // register without waiting for the message

    // Puts this marker's icon on the active map (moving it there from any other map).
    // False, with a log line, when no map is active.
    bool createIconOnActiveMap();
    void removeIcon();
    Minimap* map() const { return map_.get(); }

    void Start() override;
    void OnDestroy() override;

private:
    friend class Minimap;
    Ref<Minimap> map_;
};

struct MinimapIcon {
    Ref<MinimapMarker> marker;
    std::string sprite;
    Color color;
    float size = 0;
    Vec3 worldPosition;
    bool visible = false;  // the marker is active and enabled
};

class Minimap : public Component {
    ENG_COMPONENT(Minimap, Component)
public:
    // Icons in registration order, read live from their markers.
    std::vector<MinimapIcon> icons() const;
    int iconCount() const;
    bool hasIcon(const MinimapMarker& m) const;

    // The map that createIconOnActiveMap uses in this world, or null.
    static Minimap* active(World& w);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class MinimapMarker;
    void add(MinimapMarker& m);
    void remove(const MinimapMarker& m);
    void prune() const;
    mutable std::vector<Ref<MinimapMarker>> markers_;
};

// Enabled maps of a world, in the order they were enabled.
class MinimapSystem : public System {
public:
    explicit MinimapSystem(World& w) : System(w) {}
    Minimap* activeMap() const;
    void mapEnabled(Minimap* m);
    void mapDisabled(Minimap* m);
    void onComponentDestroyed(Component& c) override;

private:
    std::vector<Minimap*> maps_;
};

}  // namespace eng
