#pragma once
// The bot's hands: the only way it acts on the game. Two kinds:
//   TouchControls   fingers on the screen through eng::Input (the headless runner), as a
//                   phone player presses HUD buttons and drags the stick and the look pad;
//   (the window's)  real key and mouse events, in app/ (see WindowBotControls).
// The bot calls these between frames; each call describes what the hands do during the
// next frame. Nothing here knows the game: only user-interface objects and screen points.
#include <map>
#include <string>

#include "engine/math/Math.hpp"

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace sfbot {

// What a HUD button stands for, so the window's hands can use its key binding.
enum class Action { None, Fire, Reload, Zoom, Jump, Crouch, Run, Grenade, Use, Pause, SwitchWeapon };

class Controls {
public:
    virtual ~Controls() = default;
    // Called once before each frame the bot plays.
    virtual void beginFrame(eng::World& w) = 0;
    // Presses and releases a user-interface button (a frame apart).
    virtual void tap(eng::GameObject& button, Action a = Action::None) = 0;
    // Holds a HUD button down (fire, use, grenade) or lets it go.
    virtual void hold(eng::GameObject& button, Action a, bool down) = 0;
    // The movement stick's value: a direction inside the unit circle, (0, 0) lets go.
    virtual void stick(eng::GameObject* stickObject, eng::Vec2 value) = 0;
    // Drags the look pad by this many screen pixels during the next frame; (0, 0) lifts.
    virtual void look(eng::GameObject* padObject, eng::Vec2 pixels) = 0;
    // Lets everything go (a screen changed under the fingers).
    virtual void releaseAll() = 0;
};

// Fingers through eng::Input; finger ids from 8000 up so scripts' clicks never clash.
class TouchControls : public Controls {
public:
    explicit TouchControls(eng::World& w) : world_(w) {}
    void beginFrame(eng::World& w) override;
    void tap(eng::GameObject& button, Action a) override;
    void hold(eng::GameObject& button, Action a, bool down) override;
    void stick(eng::GameObject* stickObject, eng::Vec2 value) override;
    void look(eng::GameObject* padObject, eng::Vec2 pixels) override;
    void releaseAll() override;

private:
    struct Finger {
        int id = 0;
        eng::Vec2 at;
        bool down = false;
        bool liftNextFrame = false;
    };
    int newId() { return nextId_++; }
    void lift(Finger& f);
    eng::Vec2 padStartPoint(eng::GameObject& pad) const;

    eng::World& world_;
    int nextId_ = 8000;
    Finger stick_, look_;
    eng::Vec2 stickCentre_;
    std::map<std::uint64_t, Finger> buttons_;  // by instance id: lifted in a fixed order
    std::map<int, Finger> taps_;
};

}  // namespace sfbot
