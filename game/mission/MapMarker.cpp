/*
 * Gives a world object an icon that lives in the radar's hierarchy, not under the object itself.
 * Start makes the icon hidden, and Update hands the marker to the radar's checkIn, which calls
 * back into show, hide, setLocalPos and setOpacity. Because the icon is a separate object,
 * OnDisable must hide it and OnDestroy must remove it. The setters do nothing while there is no
 * icon.
 */
#include "game/mission/MapMarker.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/mission/MapCanvasController.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(MapMarker) {
    t.field("markerSprite", &MapMarker::markerSprite);
    t.field("markerSize", &MapMarker::markerSize);
    t.field("isActive", &MapMarker::isActive);
    t.field("markerImage", &MapMarker::markerImage);
    t.op("show", &MapMarker::show);
    t.op("hide", &MapMarker::hide);
    t.op("createIconOnActiveMap", &MapMarker::createIconOnActiveMap);
    t.validate([](const MapMarker& m, std::vector<std::string>& errs) {
        if (m.markerSize < 0) errs.push_back("markerSize cannot be negative");
    });
}

namespace {
// The radar without the "no radar" complaint: a marker asks every frame.
MapCanvasController* quietRadar(eng::World& w) {
    // Shares the radar's static reference: a radar found here is registered for other callers too,
    // and one from another world is not accepted.
    if (auto* r = MapCanvasController::_instance.get(); r && &r->world() == &w) return r;
    auto all = w.findObjectsOfType<MapCanvasController>(true);
    if (all.size() != 1) return nullptr;
    MapCanvasController::_instance = all.front();
    return all.front();
}
eng::GameObject* iconContainer(MapCanvasController* radar) {
    if (!radar) return nullptr;
    auto* group = radar->markerGroup.get();
    return group ? &group->gameObject() : nullptr;
}
}  // namespace

void MapMarker::Start() {
    if (markerSprite.empty()) eng::Log::write(" Please, specify the marker sprite.");
    // An icon may already exist, from loaded data or from an earlier createIconOnActiveMap call;
    // making another would leave the first without an owner.
    if (!markerImage) makeIcon();
}

void MapMarker::makeIcon() {
    auto& icon = world().createObject("Marker");
    auto& rect = icon.addComponent<eng::RectTransform>();
    auto& image = icon.addComponent<eng::Image>();
    // Without a radar or a marker group the icon is still made but gets no parent here;
    // createIconOnActiveMap can move it later. The local position and scale are set after
    // parenting, so they are relative to the container.
    if (auto* parent = iconContainer(MapCanvasController::Instance(world()))) icon.setParent(parent, false);
    image.sprite = markerSprite;
    icon.transform().setLocalPosition(eng::Vec3::zero());
    icon.transform().setLocalScale(eng::Vec3::one());
    rect.anchoredPosition = {};
    rect.sizeDelta = {markerSize, markerSize};
    // The icon stays hidden until checkIn has decided that the marker is in range.
    icon.setActive(false);
    markerImage = &image;
}

void MapMarker::createIconOnActiveMap() {
    auto* image = markerImage.get();
    if (!image) {
        makeIcon();
        return;
    }
    auto* parent = iconContainer(MapCanvasController::Instance(world()));
    if (parent && image->gameObject().parent() != parent) image->gameObject().setParent(parent, false);
}

void MapMarker::Update() {
    MapCanvasController* radar = nullptr;
    // The registered radar is tried first even after a failed search, so a marker with noRadar_
    // set still picks up a radar that someone else registers later. The flag only stops this
    // marker from searching again.
    if (auto* r = MapCanvasController::_instance.get(); r && &r->world() == &world()) radar = r;
    else if (!noRadar_) noRadar_ = !(radar = quietRadar(world()));
    if (radar) radar->checkIn(*this);
    // Icons stay upright when the map turns.
    if (auto* image = markerImage.get()) image->transform().setRotation(eng::Quat::identity());
}

void MapMarker::OnDisable() { hide(); }

void MapMarker::OnDestroy() {
    // At world shutdown the icon is left to the world's own teardown.
    if (auto* image = markerImage.get(); image && !world().shuttingDown()) world().destroy(&image->gameObject());
}

void MapMarker::show() {
    if (auto* image = markerImage.get()) image->gameObject().setActive(true);
}

void MapMarker::hide() {
    if (auto* image = markerImage.get()) image->gameObject().setActive(false);
}

bool MapMarker::isVisible() const {
    auto* image = markerImage.get();
    // Reads the icon's own active flag, so a hidden parent panel does not make it count as hidden.
    return image && image->gameObject().activeSelf();
}

eng::Vec3 MapMarker::getPosition() const { return transform().position(); }

void MapMarker::setLocalPos(eng::Vec3 pos) {
    auto* image = markerImage.get();
    if (!image) return;
    image->transform().setLocalPosition(pos);
    if (auto* rect = image->getComponent<eng::RectTransform>()) rect->anchoredPosition = {pos.x, pos.y};
}

void MapMarker::setOpacity(float opacity) {
    if (auto* image = markerImage.get()) image->color = eng::Color(1, 1, 1, opacity);
}

}  // namespace sf
