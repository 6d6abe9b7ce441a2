/*
 * Turns world positions into icon positions on a flat map centred on the player. Awake gathers the
 * panel's child parts and measures the inner area, Update applies the player's yaw to the panel or
 * the arrow, and checkIn works out one marker's distance, opacity and place and writes them back
 * through the marker's own setters. The radar keeps no list of markers; a marker has to call
 * checkIn itself. Callers reach the radar through a static reference, which findRadar fills and
 * tests against the asking world.
 */
#include "game/mission/MapCanvasController.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/mission/MapMarker.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(InnerMap) { t.field("InnerMapRect", &InnerMap::InnerMapRect); }
ENG_REGISTER_COMPONENT(MapArrow) { t.field("ArrowRect", &MapArrow::ArrowRect); }
ENG_REGISTER_COMPONENT(MarkerGroup) { t.field("MarkerGroupRect", &MarkerGroup::MarkerGroupRect); }

ENG_REGISTER_COMPONENT(MapCanvasController) {
    t.field("playerTransform", &MapCanvasController::playerTransform);
    t.field("radarDistance", &MapCanvasController::radarDistance);
    t.field("hideOutOfRadius", &MapCanvasController::hideOutOfRadius);
    t.field("useOpacity", &MapCanvasController::useOpacity);
    t.field("maxRadarDistance", &MapCanvasController::maxRadarDistance);
    t.field("rotateMap", &MapCanvasController::rotateMap);
    t.field("scale", &MapCanvasController::scale);
    t.field("minimalOpacity", &MapCanvasController::minimalOpacity);
    t.field("mapRect", &MapCanvasController::mapRect);
    t.field("innerMap", &MapCanvasController::innerMap);
    t.field("mapArrow", &MapCanvasController::mapArrow);
    t.field("markerGroup", &MapCanvasController::markerGroup);
    t.field("innerMapRadius", &MapCanvasController::innerMapRadius);
    // Only negative values are refused here. A maxRadarDistance no larger than radarDistance
    // passes, because it matters only while icons beyond the radius are kept, and checkIn deals
    // with it then.
    t.validate([](const MapCanvasController& m, std::vector<std::string>& errs) {
        if (m.radarDistance < 0) errs.push_back("radarDistance cannot be negative");
        if (m.maxRadarDistance < 0) errs.push_back("maxRadarDistance cannot be negative");
        if (m.scale < 0) errs.push_back("scale cannot be negative");
    });
}

// ---- child parts ----

void InnerMap::Awake() {
    if (!InnerMapRect) InnerMapRect = getComponent<eng::RectTransform>();
}

float InnerMap::getMapRadius() const {
    // The radar may ask before this part has woken.
    eng::RectTransform* r = InnerMapRect ? InnerMapRect.get() : getComponent<eng::RectTransform>();
    if (!r) return 0;
    // This equals half the shorter side only while the pivot is centred: a 100 by 80 rect then has
    // its min corner at (-50, -40), which gives 40. A pivot on the left or bottom edge would make
    // the radius 0.
    eng::Vec2 c = r->rect().min;
    return std::min(std::fabs(c.x), std::fabs(c.y));
}

void MapArrow::Awake() {
    if (!ArrowRect) ArrowRect = getComponent<eng::RectTransform>();
}

void MapArrow::rotate(eng::Quat rotation) { transform().setLocalRotation(rotation); }

void MarkerGroup::Awake() {
    if (!MarkerGroupRect) MarkerGroupRect = getComponent<eng::RectTransform>();
}

// ---- radar ----

namespace {
MapCanvasController* findRadar(eng::World& w, bool logErrors) {
    // The static reference is shared by all worlds, so a radar that belongs to another world is
    // passed over and the search below may replace it.
    if (auto* r = MapCanvasController::_instance.get(); r && &r->world() == &w) return r;
    auto all = w.findObjectsOfType<MapCanvasController>(true);
    // With none or several nothing is registered, so the next call searches the whole world again.
    if (all.size() == 1) {
        MapCanvasController::_instance = all.front();
        return all.front();
    }
    if (logErrors) {
        if (all.empty())
            eng::Log::write("You should add Map prefab to your canvas");
        else
            eng::Log::write("You have more than one MapCanvasController in the scene.");
    }
    return nullptr;
}
}  // namespace

MapCanvasController* MapCanvasController::Instance(eng::World& w) { return findRadar(w, true); }

// Without a current world the answer is null and nothing is logged.
MapCanvasController* MapCanvasController::Instance() {
    eng::World* w = eng::World::current();
    return w ? Instance(*w) : nullptr;
}

void MapCanvasController::Awake() {
    if (!playerTransform) eng::Log::write("You must specify the player transform");
    // The part references are looked up afresh, so values loaded for them do not survive Awake.
    // The radius is measured once, after innerMap is known; resizing the panel later does not move
    // the icons' rim.
    mapRect = getComponent<eng::RectTransform>();
    innerMap = gameObject().getComponentInChildren<InnerMap>(true);
    if (!innerMap) eng::Log::write("InnerMap component is missing from children");
    mapArrow = gameObject().getComponentInChildren<MapArrow>(true);
    if (!mapArrow) eng::Log::write("MapArrow component is missing from children");
    markerGroup = gameObject().getComponentInChildren<MarkerGroup>(true);
    if (!markerGroup) eng::Log::write("MerkerGroup component is missing. It must be a child of InnerMap");
    if (auto* inner = innerMap.get()) innerMapRadius = inner->getMapRadius();
}

void MapCanvasController::Update() {
    auto* player = playerTransform.get();
    if (!player) return;
    float yaw = player->transform().eulerAngles().y;
    if (rotateMap) {
        transform().setLocalRotation(eng::Quat::euler(0, 0, yaw));
        if (auto* arrow = mapArrow.get()) arrow->rotate(eng::Quat::identity());
    } else if (auto* arrow = mapArrow.get()) {
        // The panel stays still here, so the arrow takes the negated yaw: a yaw of 90 degrees
        // becomes a z angle of -90, a clockwise quarter turn on the canvas.
        arrow->rotate(eng::Quat::euler(0, 0, -yaw));
    }
}

float MapCanvasController::distanceToPlayer(eng::Vec3 position) const {
    auto* player = playerTransform.get();
    if (!player) return 0;
    eng::Vec3 p = player->transform().position();
    // Height is ignored: an object 3 away in x, 4 in z and 30 above the player is at distance 5.
    return eng::Vec2{position.x - p.x, position.z - p.z}.length();
}

void MapCanvasController::checkIn(MapMarker& marker) {
    auto* player = playerTransform.get();
    if (!player) return;
    if (!marker.isActive) {
        if (marker.isVisible()) marker.hide();
        return;
    }
    // scale stretches both distances, so a radarDistance of 10 with scale 2 covers 20 world units
    // and the icons draw closer to the middle.
    float r = radarDistance * scale;
    eng::Vec3 pos = marker.getPosition();
    float d = distanceToPlayer(pos);
    float opacity = 1;
    float placement = d;
    if (d > r) {
        if (hideOutOfRadius) {
            if (marker.isVisible()) marker.hide();
            return;
        }
        float m = scale * maxRadarDistance;
        // A fade band without width is a setup mistake: say so and leave the icon as it
        // was rather than hide it as if the object were out of range.
        if (useOpacity && m - r <= 0) {
            eng::Log::write("Max radar distance should be bigger than radar distance");
            return;
        }
        if (d > m) {
            if (marker.isVisible()) marker.hide();
            return;
        }
        placement = r;  // on the rim
        // Opacity falls linearly across the band. With r = 10, m = 20 and a floor of 0.3, a marker
        // at 15 gets 0.5, while one at 18 would get 0.2 and is raised to 0.3.
        if (useOpacity) opacity = std::max(1 - (d - r) / (m - r), minimalOpacity);
    }
    if (!marker.isVisible()) marker.show();
    eng::Vec3 p = player->transform().position();
    eng::Vec2 v = eng::Vec2{pos.x - p.x, pos.z - p.z}.normalized();
    // A zero radius would divide by zero; the icon goes to the middle instead.
    float along = r > 0 ? placement / r : 0;
    // Half the icon's size is taken off so that it stays inside the rim. With an inner radius of
    // 50 and a 10 unit icon, the rim lies at 45 and a marker at half the radar distance sits at
    // 22.5.
    eng::Vec2 local = v * (along * (innerMapRadius - marker.markerSize / 2));
    marker.setLocalPos({local.x, local.y, 0});
    marker.setOpacity(opacity);
}

}  // namespace sf
