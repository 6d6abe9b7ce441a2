/*
 * Finds what the user interface draws and which element a screen point hits. canvases() sorts the
 * live root canvases, drawList() walks each one's object tree into a flat back-to-front list, and
 * raycast() reads that list from its end, so hits agree with what is drawn on top. The list is
 * rebuilt on each call and holds plain pointers, while the registries hold Refs that may go empty.
 */
#include "engine/ui/UiSystem.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

namespace eng {
namespace {

// Position of an object in scene order: the sibling indices from its root down.
std::vector<int> sceneKey(const GameObject& go) {
    // Indices are gathered from the object upwards, then reversed: sibling index 1 under the third
    // root gives {2, 1}. Vectors compare element by element, so an ancestor, being a shorter
    // prefix, sorts before its descendants.
    std::vector<int> key;
    for (const GameObject* g = &go; g; g = g->parent()) {
        if (g->parent()) {
            key.push_back(g->siblingIndex());
        } else {
            const auto& roots = go.world().roots();
            key.push_back(static_cast<int>(std::find(roots.begin(), roots.end(), g) - roots.begin()));
        }
    }
    std::reverse(key.begin(), key.end());
    return key;
}

void collect(const GameObject& go, const Rect& rect, const Affine2& toScreen, bool blocks,
             std::vector<UiSystem::DrawItem>& out) {
    // Groups on one object apply in component order. ignoreParentGroups discards the inherited
    // answer, but the group's own blocksRaycasts still counts.
    for (auto* cg : go.getComponents<CanvasGroup>()) {
        if (!cg->enabled()) continue;
        blocks = (cg->ignoreParentGroups ? true : blocks) && cg->blocksRaycasts;
    }
    // An object's own graphics go in before its children's, which puts the children on top.
    for (auto* g : go.getComponents<Graphic>())
        if (g->enabled()) out.push_back({g, rect, toScreen, g->drawAlpha(), blocks && g->raycastTarget});
    for (const GameObject* ch : go.children()) {
        if (!ch->activeSelf()) continue;
        // A nested canvas draws with its parent canvas, laid out like any element.
        Rect r;
        Affine2 a;
        RectTransform::place(*ch, rect, toScreen, r, a);
        collect(*ch, r, a, blocks, out);
    }
}

}  // namespace

UiSystem& UiSystem::of(World& w) { return w.system<UiSystem>(); }

void UiSystem::addCanvas(Canvas* c) {
    removeCanvas(c);
    canvases_.push_back(c);
}

void UiSystem::removeCanvas(Canvas* c) {
    // Emptied references are dropped along with c, and since addCanvas() calls this first, a
    // canvas is never listed twice.
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

void UiSystem::addEventSystem(EventSystem* e) {
    removeEventSystem(e);
    eventSystems_.push_back(e);
}

void UiSystem::removeEventSystem(EventSystem* e) {
    std::erase_if(eventSystems_, [e](const Ref<EventSystem>& r) { return !r || r.get() == e; });
}

EventSystem* UiSystem::currentEventSystem() const {
    // The first registered system that is active wins; a disabled one keeps its place in the list.
    for (auto& r : eventSystems_)
        if (EventSystem* e = r.get(); e && e->isActiveAndEnabled()) return e;
    return nullptr;
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<std::pair<std::pair<int, std::vector<int>>, Canvas*>> list;
    for (auto& r : canvases_) {
        Canvas* c = r.get();
        // Nested canvases are left out because collect() reaches them through their parent;
        // listing them too would draw them twice.
        if (c && c->isActiveAndEnabled() && c->isRootCanvas())
            list.push_back({{c->sortingOrder, sceneKey(c->gameObject())}, c});
    }
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    for (auto& [k, c] : list) out.push_back(c);
    return out;
}

std::vector<UiSystem::DrawItem> UiSystem::drawList() const {
    std::vector<DrawItem> out;
    for (Canvas* c : canvases()) {
        const GameObject& go = c->gameObject();
        bool blocks = true;
        // Groups above the canvas still apply to it.
        if (go.parent()) blocks = CanvasGroup::groupsBlockRaycasts(*go.parent());
        collect(go, c->localRect(), c->toScreen(), blocks, out);
    }
    return out;
}

Graphic* UiSystem::raycast(Vec2 screen) const {
    auto list = drawList();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        // A degenerate transform has no inverse, so the point could not be mapped back into the
        // local rectangle.
        if (!it->blocksInput || it->toScreen.degenerate()) continue;
        if (it->rect.contains(it->toScreen.unapply(screen))) return it->graphic;
    }
    return nullptr;
}

void UiSystem::preUpdate() {
    // Canvases sync before the event system runs, so pointer handling works with this frame's
    // rectangles.
    for (auto& r : canvases_)
        if (Canvas* c = r.get()) c->syncRectTransform();
    if (EventSystem* e = currentEventSystem()) e->process();
}

}  // namespace eng
