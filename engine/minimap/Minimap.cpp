/*
 * Keeps the link between markers and the map that shows their icons. A marker asks the world's
 * MinimapSystem for the active map and adds itself there; the map stores only references and
 * builds its icon list from the markers on each call. The link is held on both sides, so removal
 * and destruction on either side must clear the other. The system keeps raw map pointers, which
 * have to be taken out before a map goes away.
 */
#include "engine/minimap/Minimap.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(MinimapMarker) {
    t.field("sprite", &MinimapMarker::sprite);
    t.field("color", &MinimapMarker::color);
    t.field("size", &MinimapMarker::size);
    t.field("createOnStart", &MinimapMarker::createOnStart);
    t.op("createIconOnActiveMap", &MinimapMarker::createIconOnActiveMap);
    t.op("removeIcon", &MinimapMarker::removeIcon);
    t.validate([](const MinimapMarker& m, std::vector<std::string>& errs) {
        if (m.sprite.empty()) errs.push_back("sprite must name the icon's sprite");
        // Written as a negated test so that NaN is rejected too.
        if (!(m.size > 0)) errs.push_back("size must be > 0");
    });
}

ENG_REGISTER_COMPONENT(Minimap) {}

// ---- marker ------------------------------------------------------------------

bool MinimapMarker::createIconOnActiveMap() {
    Minimap* m = Minimap::active(world());
    if (!m) {
        Log::write("MinimapMarker '" + name() + "': no active minimap for its icon");
        return false;
    }
    // Leaves the old map first, so the marker is never listed on two maps. Asking again on the
    // same map changes nothing, because add() skips a marker it already has.
    if (Minimap* old = map_.get(); old && old != m) old->remove(*this);
    m->add(*this);
    map_ = m;
    return true;
}

void MinimapMarker::removeIcon() {
    if (Minimap* m = map_.get()) m->remove(*this);
    map_.reset();
}

void MinimapMarker::Start() {
    if (createOnStart) createIconOnActiveMap();
}

void MinimapMarker::OnDestroy() { removeIcon(); }

// ---- map ---------------------------------------------------------------------

Minimap* Minimap::active(World& w) {
    // Without a MinimapSystem in the world there is no active map, and the result is null.
    MinimapSystem* s = w.findSystem<MinimapSystem>();
    return s ? s->activeMap() : nullptr;
}

void Minimap::add(MinimapMarker& m) {
    if (!hasIcon(m)) markers_.emplace_back(&m);
}

// Also drops references whose marker is gone, so the list is tidied on the way.
void Minimap::remove(const MinimapMarker& m) {
    markers_.erase(std::remove_if(markers_.begin(), markers_.end(),
                                  [&](const Ref<MinimapMarker>& r) { return !r || r.get() == &m; }),
                   markers_.end());
}

// Callable from the const queries because markers_ is mutable.
void Minimap::prune() const {
    markers_.erase(std::remove_if(markers_.begin(), markers_.end(), [](const Ref<MinimapMarker>& r) { return !r; }),
                   markers_.end());
}

bool Minimap::hasIcon(const MinimapMarker& m) const {
    return std::any_of(markers_.begin(), markers_.end(), [&](const Ref<MinimapMarker>& r) { return r.get() == &m; });
}

int Minimap::iconCount() const {
    prune();
    return static_cast<int>(markers_.size());
}

std::vector<MinimapIcon> Minimap::icons() const {
    prune();
    std::vector<MinimapIcon> out;
    out.reserve(markers_.size());
    for (const Ref<MinimapMarker>& r : markers_) {
        const MinimapMarker* m = r.get();
        // A marker waiting for destruction still has a live reference after prune(), so it is left
        // out here.
        if (!m || m->isDestroyPending()) continue;
        MinimapIcon icon;
        icon.marker = r;
        icon.sprite = m->sprite;
        icon.color = m->color;
        icon.size = m->size;
        icon.worldPosition = m->transform().position();
        // Disabled markers stay in the list with visible false; the caller decides whether to draw
        // them.
        icon.visible = m->isActiveAndEnabled();
        out.push_back(std::move(icon));
    }
    return out;
}

void Minimap::OnEnable() { world().system<MinimapSystem>().mapEnabled(this); }

void Minimap::OnDisable() {
    if (MinimapSystem* s = world().findSystem<MinimapSystem>()) s->mapDisabled(this);
}

// Clears the back reference of markers that still point here; one that has moved to another map
// keeps its link.
void Minimap::OnDestroy() {
    for (const Ref<MinimapMarker>& r : markers_)
        if (MinimapMarker* m = r.get(); m && m->map_.get() == this) m->map_.reset();
    markers_.clear();
}

// ---- registry ----------------------------------------------------------------

Minimap* MinimapSystem::activeMap() const { return maps_.empty() ? nullptr : maps_.back(); }

// Removing the map first prevents duplicates and moves a re-enabled map to the end, where
// activeMap() looks. With A then B enabled, B is active; disabling B makes A active again.
void MinimapSystem::mapEnabled(Minimap* m) {
    mapDisabled(m);
    maps_.push_back(m);
}

void MinimapSystem::mapDisabled(Minimap* m) { maps_.erase(std::remove(maps_.begin(), maps_.end(), m), maps_.end()); }

// Covers a map destroyed while still listed, which would leave a dangling pointer in maps_.
void MinimapSystem::onComponentDestroyed(Component& c) {
    if (auto* m = dynamic_cast<Minimap*>(&c)) mapDisabled(m);
}

}  // namespace eng
