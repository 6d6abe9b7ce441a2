/*
 * Takes a fresh snapshot of what a player could perceive, which the bot then queries between
 * frames. refresh() rebuilds it in a fixed order: readScreens() walks the live UI tree and fills
 * the texts and buttons, and readHud() then parses its figures out of those same texts, so it must
 * run second. readWorld() adds the player, camera, enemies and goal markers. The button and text
 * lookups answer from the snapshot, while lineOfSight(), path() and onMesh() ask the world at the
 * moment of the call. A SeenButton pointer points into the snapshot and must not be kept past the
 * next refresh().
 */
#include "app/headless/bot/BotSenses.hpp"

#include <algorithm>
#include <cctype>
#include <functional>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/nav/GoalMarker.hpp"
#include "engine/nav/NavigationSystem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/services/Services.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/EventTrigger.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/ui/TouchPad.hpp"

namespace sfbot {
namespace {

// What a player's eye stops at: the ground and props, breakables, scenery, characters.
constexpr std::uint32_t kSightMask = (1u << 0) | (1u << 1) | (1u << 10) | (1u << 13);

// An object counts as under itself, and a null start gives false, so a ray hit may be passed in
// directly.
bool isUnder(const eng::GameObject* go, const eng::GameObject* root) {
    for (; go; go = go->parent())
        if (go == root) return true;
    return false;
}

// Visits a parent before its children. An inactive object ends the descent, so nothing below it is
// visited, whatever its own state.
void walk(eng::GameObject* go, const std::function<void(eng::GameObject&)>& fn) {
    if (!go->activeInHierarchy()) return;
    fn(*go);
    for (auto* ch : go->children()) walk(ch, fn);
}

// The object's own Text wins, then the first active direct child that has one; deeper descendants
// are not searched. Without any, the caption is empty and the button can be found only by its
// widget name.
std::string captionOf(const eng::GameObject& go) {
    if (auto* t = go.getComponent<eng::Text>()) return upper(t->text);
    for (auto* ch : go.children())
        if (ch->activeInHierarchy())
            if (auto* t = ch->getComponent<eng::Text>()) return upper(t->text);
    return {};
}

// "42 M" or "42M": the distance marker's figure and unit.
bool isDistanceMarker(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == 0) return false;
    while (i < s.size() && s[i] == ' ') ++i;
    // The length test must come first because it keeps s[i] in range: "42" leaves i at 2, and 3 is
    // not 2. "42 M" reaches i = 3 and 4 == 4, while "42 MAX" fails since the unit must be the last
    // character.
    return i + 1 == s.size() && (s[i] == 'M' || s[i] == 'm');
}

}  // namespace

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative char values,
    // which bytes outside ASCII can be.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Skips everything before the first digit, so "HP 75" gives 75; a minus sign is skipped as well.
int leadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && !std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == s.size()) return -1;
    long v = 0;
    // The bound is checked before each digit is added, so the value stops at nine digits and fits
    // an int: "1234567890" gives 123456789.
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && v < 100000000; ++i) v = v * 10 + (s[i] - '0');
    return static_cast<int>(v);
}

void Senses::refresh() {
    scene_ = world_.activeSceneName;
    advert_ = eng::Services::instance().ads().currentAdvert().has_value();
    readScreens();
    readHud();
    readWorld();
}

// ---- screens ---------------------------------------------------------------

void Senses::readScreens() {
    buttons_.clear();
    texts_.clear();
    stick_.reset();
    lookPad_.reset();
    auto* es = eng::EventSystem::current(world_);
    const eng::Vec2 screen = eng::Screen::of(world_).size();
    for (auto* root : world_.roots()) {
        walk(root, [&](eng::GameObject& go) {
            auto* rt = go.getComponent<eng::RectTransform>();
            if (!rt) return;
            // Texts are recorded before the size and position checks below, so one lying outside
            // the screen still counts for showsText() and the HUD figures.
            if (auto* t = go.getComponent<eng::Text>(); t && t->enabled() && t->drawAlpha() > 0.05f && !t->text.empty())
                texts_.push_back({&go, t->text});
            eng::Rect r = rt->screenRect();
            if (r.size.x < 4 || r.size.y < 4) return;  // scaled away
            eng::Vec2 c = r.center();
            if (c.x < 0 || c.y < 0 || c.x > screen.x || c.y > screen.y) return;
            // Only what a finger at the centre would reach: the element itself or its own parts.
            auto reachable = [&] {
                // Without an event system nothing is reachable, so neither buttons nor the stick
                // are reported.
                eng::GameObject* hit = es ? es->raycast(c) : nullptr;
                return hit && isUnder(hit, &go);
            };
            // The return is taken even when the stick is covered, so a joystick never ends up in
            // the button list.
            if (auto* j = go.getComponent<eng::Joystick>(); j && j->enabled()) {
                if (reachable()) stick_ = &go;
                return;
            }
            // The pad is accepted without the reachability test: buttons may lie over its centre,
            // and TouchControls::padStartPoint() searches for a free point itself.
            if (auto* p = go.getComponent<eng::TouchPad>(); p && p->enabled()) {
                lookPad_ = &go;
                return;
            }
            // The first kind of component found decides alone: an object with a non-interactable
            // Selectable stays unpressable even if it also carries an EventTrigger.
            bool pressable = false;
            if (auto* sel = go.getComponent<eng::Selectable>()) pressable = sel->isInteractable();
            else if (auto* trig = go.getComponent<eng::EventTrigger>())
                pressable = trig->enabled() && eng::CanvasGroup::groupsAllowInteraction(go);
            else
                // A widget of the game's own that takes the finger (the hold-to-unlock button).
                for (auto& c : go.components())
                    if (c->enabled() && (dynamic_cast<eng::IPointerDownHandler*>(c.get()) ||
                                         dynamic_cast<eng::IPointerClickHandler*>(c.get())))
                        pressable = eng::CanvasGroup::groupsAllowInteraction(go);
            if (!pressable) return;
            // Only a Graphic that is nearly transparent rules a button out; an object without a
            // Graphic passes.
            if (auto* g = go.getComponent<eng::Graphic>(); g && g->drawAlpha() < 0.05f) return;
            if (!reachable()) return;
            buttons_.push_back({&go, captionOf(go), c});
        });
    }
}

// Exact match against captions stored in upper case, so the argument must be upper case too. Among
// equal captions the first in scene order is returned.
const SeenButton* Senses::button(std::string_view caption) const {
    for (auto& b : buttons_)
        if (b.caption == caption) return &b;
    return nullptr;
}

const SeenButton* Senses::buttonNamed(std::string_view name) const {
    for (auto& b : buttons_)
        if (b.object->name() == name) return &b;
    return nullptr;
}

// Only the text on screen is converted, so the argument has to be given in upper case.
bool Senses::showsText(std::string_view text) const {
    for (auto& t : texts_)
        if (upper(t.text).find(text) != std::string::npos) return true;
    return false;
}

void Senses::readHud() {
    // Starting from the defaults makes a figure whose widget has gone read as -1 instead of
    // keeping the last frame's value.
    hud_ = {};
    for (auto& t : texts_) {
        const std::string& n = t.object->name();
        if (n == "HPText") hud_.health = leadingNumber(t.text);
        else if (n == "BulletInfo") hud_.magazine = leadingNumber(t.text);
        else if (n == "AmmoLeft") hud_.spare = leadingNumber(t.text);
        else if (n == "GrenadeCount") hud_.grenades = leadingNumber(t.text);
        else if (n == "EnemyCount") hud_.enemyCounter = t.text;
        else if (isDistanceMarker(t.text)) hud_.distance = t.text;
    }
}

// ---- the world ---------------------------------------------------------------

void Senses::readWorld() {
    enemies_.clear();
    player_ = world_.findWithTag("Player");
    camera_ = world_.findWithTag("MainCamera");
    eng::GameObject* cam = camera_.get();
    muzzleFlash_ = false;
    if (cam)
        walk(cam, [&](eng::GameObject& go) {
            if (go.name() == "MuzzleFlash") muzzleFlash_ = true;
        });
    // The tag sits on the head, so the soldier itself is the head's parent; a head without a
    // parent is skipped.
    for (eng::GameObject* head : world_.findGameObjectsWithTag("EnemyHead")) {
        eng::GameObject* body = head->parent();
        if (!body || !body->activeInHierarchy() || body->isDestroyPending()) continue;
        // A dead simple enemy stays standing with its hit boxes off: nothing left to shoot.
        if (auto* hit = head->getComponent<eng::Collider>(); hit && !hit->enabled()) continue;
        // A soldier that fell (ragdoll) lies with its head near its middle.
        eng::Vec3 h = head->transform().position(), b = body->transform().position();
        // An upright soldier has its head at least 0.3 above the body's origin and leans no more
        // than about 45 degrees (up.y of 0.7). With the body at y = 1.0, a head at 1.2 is skipped.
        if (h.y < b.y + 0.3f || body->transform().up().y < 0.7f) continue;
        Enemy e;
        e.object = body;
        e.head = h;
        e.body = b + eng::Vec3{0, 0.15f, 0};
        // Without a camera the enemy is still listed, with distance 0 and no part visible. Hidden
        // enemies are listed too, so callers must check the visibility flags.
        if (cam) {
            eng::Vec3 eye = cam->transform().position();
            e.distance = eng::Vec3::distance(eye, e.body);
            e.bodyVisible = lineOfSight(eye, e.body, body);
            e.headVisible = lineOfSight(eye, e.head, body);
            e.visible = e.bodyVisible || e.headVisible;
        }
        enemies_.push_back(e);
    }
    goals_.clear();
    for (eng::GoalMarker* m : world_.findObjectsOfType<eng::GoalMarker>()) {
        SeenGoal g;
        g.object = &m->gameObject();
        g.position = m->transform().position();
        g.order = m->order;
        g.action = m->action;
        g.caption = upper(m->caption);
        g.radius = m->radius;
        g.note = m->note;
        goals_.push_back(std::move(g));
    }
    std::stable_sort(goals_.begin(), goals_.end(), [](const SeenGoal& a, const SeenGoal& b) { return a.order < b.order; });
}

// A clear line counts as sight, and so does a first hit on the target or one of its parts. With a
// null target any hit blocks. Triggers never block.
bool Senses::lineOfSight(eng::Vec3 from, eng::Vec3 to, const eng::GameObject* target) const {
    eng::RaycastHit hit;
    if (!eng::Physics::Linecast(world_, from, to, hit, kSightMask, eng::QueryTriggerInteraction::Ignore)) return true;
    return target && isUnder(hit.gameObject, target);
}

std::vector<eng::Vec3> Senses::path(eng::Vec3 from, eng::Vec3 to) const {
    auto& nav = world_.system<eng::NavigationSystem>();
    eng::NavPath p = nav.calculatePath(from, to);
    return p.corners;
}

std::optional<eng::Vec3> Senses::onMesh(eng::Vec3 p, float within) const {
    eng::Vec3 out;
    if (world_.system<eng::NavigationSystem>().samplePosition(p, within, out)) return out;
    return std::nullopt;
}

}  // namespace sfbot
