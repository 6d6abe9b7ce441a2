#include "app/platform/DesktopInput.hpp"

#include "engine/render/FreeFlyCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TouchPad.hpp"

namespace app {

using eng::Vec2;

namespace {

// These names are in normalised form, because held_ is searched with normalised binding names:
// "Mouse Left" in a binding matches "mouse left" here. Other buttons give nullptr and are not
// tracked.
const char* mouseKeyName(MouseButton b) {
    switch (b) {
        case MouseButton::Left: return "mouse left";
        case MouseButton::Right: return "mouse right";
        case MouseButton::Middle: return "mouse middle";
        default: return nullptr;
    }
}

bool isAppAction(Action a) {
    return a == Action::Fullscreen || a == Action::Overlay || a == Action::Screenshot || a == Action::Record;
}
bool isMoveAction(Action a) {
    return a == Action::MoveForward || a == Action::MoveBack || a == Action::MoveLeft || a == Action::MoveRight;
}

// The empty rectangle is only a fallback: widget() and lookArea() return objects that have a
// RectTransform.
eng::Rect areaRect(eng::GameObject& go) {
    auto* rt = go.getComponent<eng::RectTransform>();
    return rt ? rt->screenRect() : eng::Rect{};
}

}  // namespace

DesktopInput::DesktopInput(KeyBindings bindings) : bindings_(std::move(bindings)) {}

// The swap empties the queue, so each press is handed out once.
std::vector<Action> DesktopInput::takeAppActions() {
    std::vector<Action> out;
    out.swap(appActions_);
    return out;
}

// Keeps held_ free of duplicates, so one release is enough to clear a key. Releasing a key that is
// not listed does nothing.
void DesktopInput::setHeld(const std::string& key, bool down) {
    auto it = std::find(held_.begin(), held_.end(), key);
    if (down && it == held_.end()) held_.push_back(key);
    if (!down && it != held_.end()) held_.erase(it);
}

// Bindings keep the spelling they were given, so they are normalised here before the search. An
// action with two keys stays held until both are up.
bool DesktopInput::actionHeld(Action a) const {
    for (const std::string& k : bindings_.binding(a).keys)
        if (std::find(held_.begin(), held_.end(), KeyBindings::normalise(k)) != held_.end()) return true;
    return false;
}

// Opposite keys cancel out. Forward and right together give (1, 1), whose squared length 2 is
// above 1, so it is scaled to about (0.71, 0.71) and diagonals are no faster.
Vec2 DesktopInput::moveDirection() const {
    Vec2 d{(actionHeld(Action::MoveRight) ? 1.0f : 0.0f) - (actionHeld(Action::MoveLeft) ? 1.0f : 0.0f),
           (actionHeld(Action::MoveForward) ? 1.0f : 0.0f) - (actionHeld(Action::MoveBack) ? 1.0f : 0.0f)};
    return d.sqrLength() > 1.0f ? d.normalized() : d;
}

// Maps the window's finger ids to small ids from 0 upwards, clear of the synthetic ones from 100.
// With 0 and 1 in use, lifting 0 makes the next finger 0 again. Without create, an unknown finger
// gives -1, as happens for one still on the glass after releaseAll().
int DesktopInput::touchId(std::int64_t windowFinger, bool create) {
    auto it = touchIds_.find(windowFinger);
    if (it != touchIds_.end()) return it->second;
    if (!create) return -1;
    // The lowest id no finger on the glass is using.
    int id = 0;
    for (;;) {
        bool taken = false;
        for (auto& [finger, used] : touchIds_) taken |= used == id;
        if (!taken) break;
        ++id;
    }
    touchIds_[windowFinger] = id;
    return id;
}

void DesktopInput::handle(const InputEvent& e, eng::World& world) {
    eng::Input& in = eng::Input::of(world);
    // Window y runs down and engine y runs up: at height 720, a window y of 20 becomes 700.
    auto flip = [&](float x, float y) { return Vec2{x, static_cast<float>(screenHeight_) - y}; };
    switch (e.type) {
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            const bool down = e.type == InputEventType::KeyDown;
            const std::string name = KeyBindings::normalise(e.key);
            // Auto-repeat is dropped so that holding a key queues its front-end action once.
            if (down && e.repeat) break;
            in.setKey(name, down);
            setHeld(name, down);
            // Front-end actions are queued at the event itself, so a press and release between two
            // updates still counts. The other actions are worked out from held_ in update().
            if (down)
                for (Action a : bindings_.actionsFor(name))
                    if (isAppAction(a)) appActions_.push_back(a);
            break;
        }
        case InputEventType::MouseMove:
            if (mouseLook_ && freeFlyLook_) {
                // Captured for a free-fly camera: a virtual pointer that never hits the window edge.
                freeFlyMouse_ += Vec2{e.dx, -e.dy};
                in.setMousePosition(freeFlyMouse_);
                break;
            }
            in.setMousePosition(flip(e.x, e.y));
            // Several moves can arrive in one frame; they add up here until updateLook() uses
            // them.
            if (mouseLook_) lookDelta_ += Vec2{e.dx, -e.dy};
            break;
        case InputEventType::MouseDown:
        case InputEventType::MouseUp: {
            const bool down = e.type == InputEventType::MouseDown;
            const char* key = mouseKeyName(e.button);
            if (mouseLook_) {
                // Captured: the buttons are controls (fire, zoom), not pointer clicks.
                if (key) setHeld(key, down);
                break;
            }
            in.setMousePosition(flip(e.x, e.y));
            // Only releases reach held_ in pointer mode, so a click in a menu does not trigger an
            // action bound to that button.
            if (key && !down) setHeld(key, false);
            // Needs play to have been running at the last update() and something to look at. The
            // press is swallowed so that it does not also click a widget, and the capture itself
            // starts in the next update().
            if (down && e.button == MouseButton::Left && released_ && timeWasRunning_ && (lookArea(world) || freeFlyLook_)) {
                // A click on the running game takes the mouse back for looking.
                released_ = false;
                break;
            }
            // The cast relies on MouseButton numbering left, right and middle as 0, 1 and 2.
            if (e.button != MouseButton::Other) in.setMouseButton(static_cast<int>(e.button), down);
            break;
        }
        case InputEventType::MouseWheel:
            in.addScroll({e.dx, e.dy});
            break;
        case InputEventType::FingerDown: {
            int id = touchId(e.fingerId, true);
            in.beginTouch(id, flip(e.x, e.y));
            break;
        }
        case InputEventType::FingerMove: {
            int id = touchId(e.fingerId, false);
            // A finger without an id was not pressed as far as the engine knows, so its moves are
            // ignored.
            if (id >= 0) in.moveTouch(id, flip(e.x, e.y));
            break;
        }
        case InputEventType::FingerUp: {
            int id = touchId(e.fingerId, false);
            if (id >= 0) in.endTouch(id, flip(e.x, e.y));
            touchIds_.erase(e.fingerId);
            break;
        }
        case InputEventType::WindowResized:
            screenHeight_ = std::max(1, e.height);
            eng::Screen::of(world).setSize(e.width, e.height);
            break;
        case InputEventType::FocusLost:
            // mouseLook_ is left alone here; the next update() sees focused_ and ends the capture.
            focused_ = false;
            releaseAll(world);
            break;
        case InputEventType::FocusGained:
            focused_ = true;
            break;
        case InputEventType::Quit:
            break;
    }
}

void DesktopInput::releaseAll(eng::World& world) {
    eng::Input& in = eng::Input::of(world);
    // Nothing stays held while the window is away: keys, fingers, axes.
    in.resetAll();
    // The local records are cleared together with the engine's. Otherwise the next update() would
    // send releases and touch ends for presses that no longer exist. A key kept down through the
    // focus change counts again only after a new press.
    held_.clear();
    wasHeld_.fill(false);
    for (auto& f : widgetFingers_) f = {};
    stick_ = {};
    look_ = {};
    lookDelta_ = {};
    touchIds_.clear();
    // Makes updateStick() write the axes again even if the direction is unchanged.
    axesSet_ = false;
    lastAxes_ = {};
}

// The order of names is a priority: with the default bindings, Fire tries ShootButton before
// FireButton. Inactive objects are passed over, so a hidden button is not pressed.
eng::GameObject* DesktopInput::widget(eng::World& world, const std::vector<std::string>& names) const {
    for (const std::string& n : names) {
        eng::GameObject* go = world.find(n);
        if (go && go->activeInHierarchy() && go->getComponent<eng::RectTransform>()) return go;
    }
    return nullptr;
}

// The configured widget wins. If it is absent or inactive, an active touch pad takes its place,
// and nullptr means there is nothing to drag on.
eng::GameObject* DesktopInput::lookArea(eng::World& world) const {
    if (!bindings_.lookWidget.empty())
        if (eng::GameObject* go = widget(world, {bindings_.lookWidget})) return go;
    if (auto* pad = world.findObjectOfType<eng::TouchPad>())
        if (pad->isActiveAndEnabled() && pad->gameObject().getComponent<eng::RectTransform>())
            return &pad->gameObject();
    return nullptr;
}

void DesktopInput::update(eng::World& world) {
    eng::Input& in = eng::Input::of(world);
    // Read again each frame so that flip() uses the engine's current height for the next events.
    screenHeight_ = eng::Screen::of(world).height();

    const bool running = world.time().timeScale > 0.0f;
    if (running && !timeWasRunning_) released_ = false;  // play resumed: look again
    timeWasRunning_ = running;

    eng::GameObject* area = lookArea(world);
    // Without a look pad, a development free-fly camera takes the captured mouse instead.
    bool freeFly = false;
    if (!area)
        for (auto* cam : world.findObjectsOfType<eng::FreeFlyCamera>())
            if (cam->isActiveAndEnabled() && !cam->requireRightMouse) freeFly = true;
    freeFlyLook_ = freeFly;
    // Every condition must hold for the capture. released_ is set further down when Pause is
    // pressed, so that press ends the capture one update later.
    const bool look = mouseLookEnabled_ && focused_ && running && !released_ && (area || freeFly);
    // This comes before the action loop, so an action held by a mouse button sees its release in
    // this same update.
    if (look != mouseLook_) {
        // Mouse buttons held in one mode must not stay held in the other.
        for (const char* k : {"mouse left", "mouse right", "mouse middle"}) setHeld(k, false);
        for (int b = 0; b < 3; ++b) in.setMouseButton(b, false);
        lookDelta_ = {};
        mouseLook_ = look;
    }
    in.mousePresent = !mouseLook_;

    for (int i = 0; i < kActionCount; ++i) {
        const auto a = static_cast<Action>(i);
        const bool held = actionHeld(a);
        const bool was = wasHeld_[static_cast<size_t>(i)];
        // Stored before the early continues below, so the history stays right for every action.
        wasHeld_[static_cast<size_t>(i)] = held;
        if (isAppAction(a)) continue;
        // Buttons are sent only on a change, and whether or not a widget for the action is on
        // screen.
        if (held != was) in.setButton(actionName(a), held);
        if (isMoveAction(a)) continue;
        Finger& f = widgetFingers_[static_cast<size_t>(i)];
        // Each action has its own finger, so several widgets can be held at once: index 4 uses
        // finger 104.
        const int id = kWidgetFingerBase + i;
        if (held && !was) {
            if (a == Action::Pause) released_ = true;
            // With no widget found, f.down stays false and the later release sends no touch end.
            if (eng::GameObject* w = widget(world, bindings_.binding(a).widgets)) {
                f.pos = areaRect(*w).center();
                f.down = true;
                in.beginTouch(id, f.pos);
            }
        } else if (!held && was && f.down) {
            // Lifts at the stored position, so the release works even if the widget has moved or
            // gone since the press.
            in.endTouch(id, f.pos);
            f.down = false;
        }
    }
    updateStick(world);
    // Passing nullptr outside mouse look lifts the look finger. A free-fly camera has no area
    // either; its motion goes through the virtual pointer in handle().
    updateLook(world, mouseLook_ ? area : nullptr);
}

// Drives the on-screen stick with a synthetic finger, or writes the movement axes directly when
// there is no usable stick. The two ways exclude each other, and each hands over cleanly when a
// stick appears or disappears.
void DesktopInput::updateStick(eng::World& world) {
    eng::Input& in = eng::Input::of(world);
    const Vec2 dir = moveDirection();
    eng::Joystick* stick = world.findObjectOfType<eng::Joystick>();
    eng::RectTransform* bg = nullptr;
    if (stick && stick->isActiveAndEnabled()) {
        bg = stick->background.get();
        if (!bg) bg = stick->getComponent<eng::RectTransform>();
    }
    if (!bg) {
        // The stick vanished during a push, so its finger is lifted before the axes take over.
        if (stick_.down) {
            in.endTouch(kStickFinger, stick_.pos);
            stick_ = {};
        }
        // No stick on screen: the keys write the stick's axes themselves.
        if (!axesSet_ || !(dir == lastAxes_)) {
            in.setAxis("Joystick Move X", dir.x);
            in.setAxis("Joystick Move Y", dir.y);
            lastAxes_ = dir;
            axesSet_ = true;
        }
        return;
    }
    axesSet_ = false;
    const eng::Rect r = bg->screenRect();
    const Vec2 centre = r.center();
    // A push to the stick's edge runs on a phone; the keys walk at 0.8 of the travel and
    // run at the edge while the run key is held.
    const float push = actionHeld(Action::Run) ? 0.98f : 0.8f;
    // On a 200 by 200 background with handleRange 1, walking moves the finger 80 pixels and
    // running 98. The floor of 0.05 keeps a tiny handleRange from reducing the push to nothing.
    const float travel = 0.5f * std::min(r.size.x, r.size.y) * std::max(stick->handleRange, 0.05f) * push;
    if (dir.sqrLength() < 1e-6f) {
        if (stick_.down) in.endTouch(kStickFinger, stick_.pos);
        stick_ = {};
        return;
    }
    if (!stick_.down) {
        // Press at the centre first so floating sticks settle there, push on the next frame.
        stick_.down = true;
        stick_.fresh = true;
        stick_.start = stick_.pos = centre;
        in.beginTouch(kStickFinger, centre);
        return;
    }
    stick_.fresh = false;
    // Measured from the press point, not from the current position, so holding a key does not push
    // further each frame. Pressing the run key only changes the travel.
    const Vec2 target = stick_.start + dir * travel;
    if ((target - stick_.pos).sqrLength() > 1e-6f) {
        stick_.pos = target;
        in.moveTouch(kStickFinger, target);
    }
}

void DesktopInput::updateLook(eng::World& world, eng::GameObject* area) {
    eng::Input& in = eng::Input::of(world);
    if (!area) {
        if (look_.down) in.endTouch(kLookFinger, look_.pos);
        look_ = {};
        lookDelta_ = {};
        return;
    }
    const eng::Rect r = areaRect(*area);
    if (!look_.down) {
        look_.down = true;
        look_.fresh = true;
        look_.start = look_.pos = r.center();
        in.beginTouch(kLookFinger, look_.pos);
        return;
    }
    look_.fresh = false;
    if (look_.lifting) {
        // The finger reached the edge last frame: lift it now; the motion since waits
        // in lookDelta_ for the next drag.
        in.endTouch(kLookFinger, look_.pos);
        look_ = {};
        return;
    }
    Vec2 d = lookDelta_ * bindings_.mouseSensitivity;
    if (bindings_.invertY) d.y = -d.y;
    lookDelta_ = {};
    if (d.sqrLength() < 1e-8f) {
        // A resting finger on glass still reports every frame; a resting mouse does not.
        // Without this the first motion after a pause reads as spread over the whole
        // pause, and the touch look (which scales by the touch's own time step) barely
        // turns. The nudge is far below any look threshold.
        lookNudge_ = !lookNudge_;
        in.moveTouch(kLookFinger, look_.pos + Vec2{lookNudge_ ? 1e-3f : 0.0f, 0.0f});
        return;
    }
    const Vec2 next = look_.pos + d;
    // Keep the finger on the area: lift it and put it back in the middle when it
    // would run off; the motion carries over to the next drag.
    const float margin = 0.1f * std::min(r.size.x, r.size.y);
    const bool inside = next.x > r.min.x + margin && next.x < r.max().x - margin && next.y > r.min.y + margin &&
                        next.y < r.max().y - margin;
    if (!inside) {
        // Move as far as still fits this frame and carry only the rest: a flick wider
        // than the area would otherwise be carried over, whole, from drag to drag.
        const Vec2 lo{r.min.x + margin, r.min.y + margin}, hi{r.max().x - margin, r.max().y - margin};
        float t = 1.0f;
        for (int axis = 0; axis < 2; ++axis) {
            const float p = axis ? look_.pos.y : look_.pos.x, v = axis ? d.y : d.x;
            const float limit = v > 0 ? (axis ? hi.y : hi.x) - p : (axis ? lo.y : lo.x) - p;
            if (std::abs(v) > 1e-6f) t = std::min(t, std::max(limit / v * 0.999f, 0.0f));
        }
        if (t > 0.01f) {
            look_.pos = look_.pos + d * t;
            in.moveTouch(kLookFinger, look_.pos);
            look_.lifting = true;  // comes up next frame, after this move has been read
        } else {
            in.endTouch(kLookFinger, look_.pos);
            look_ = {};
            t = 0.0f;
        }
        Vec2 rest = d * (1.0f - t) / std::max(bindings_.mouseSensitivity, 1e-3f);
        if (bindings_.invertY) rest.y = -rest.y;
        lookDelta_ = lookDelta_ + rest;
        return;
    }
    look_.pos = next;
    in.moveTouch(kLookFinger, next);
}

}  // namespace app
