#pragma once
// A player in the real gameplay scene, driven through the HUD: the story mission from
// the menu, look-pad drags that line up a shot, the stick that walks to a spot, and
// fingers held on buttons.
#include <algorithm>
#include <cmath>
#include <string>

#include "SceneFixture.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/InputControl.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace shelltest {

inline constexpr const char* kHud = "/StoryMode/HUD/";
inline constexpr const char* kControls = "/StoryMode/HUD/Controls/";
// What the player's eye stops at: everything but the player's own body.
inline constexpr std::uint32_t kSight = ~((1u << 2) | (1u << 11));

class PlayTest : public SceneTest {
protected:
    eng::Input& touches() { return eng::Input::of(*world); }
    // A finger held on an element for a while, then lifted.
    void hold(const std::string& path, double seconds) {
        int id = touchDown(path);
        run(seconds);
        lift(id);
    }

    // Boot, the main menu, then a story mission at the easy difficulty through the menu's
    // buttons, up to its briefing.
    void reachStoryBriefing() {
        reachMenu();
        beforeStory();
        launchStory(true);
        world->step(kFrame);
        ASSERT_NE(gc(), nullptr);
    }
    // What the player did in the menu before starting (nothing by default).
    virtual void beforeStory() {}
    void startMission() {
        tap(std::string(kHud) + "Briefing/StartMissionButton");
        run(2.5);  // the weapon is drawn and ready
    }

    sf::GameController* gc() const { return sf::GameController::instance.get(); }
    virtual sf::FPSPlayer* player() const { return gc() ? gc()->_fpsPlayer.get() : nullptr; }
    // Where the mode's HUD controls stand (the story's unless a mode's test says otherwise).
    virtual std::string controls() const { return kControls; }
    sf::InputControl* inputRecord() const { return player() ? player()->InputComponent.get() : nullptr; }
    sf::PlayerWeapons* inventory() const { return gc() ? gc()->playerWeapons.get() : nullptr; }
    sf::WeaponBehavior* weaponInHand() const { return inventory() ? inventory()->currentWeaponBehavior() : nullptr; }
    eng::Transform& camera() const { return player()->cameraObj->transform(); }
    std::string text(const std::string& path) const {
        auto* go = object(path);
        auto* t = go ? go->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }

    static eng::GameObject* headPartOf(eng::GameObject& soldier) {
        for (auto* part : soldier.children())
            if (part->compareTag("EnemyHead")) return part;
        return nullptr;
    }
    static eng::Vec3 headOf(eng::GameObject& soldier) {
        auto* head = headPartOf(soldier);
        return head ? head->transform().position() : soldier.transform().position();
    }

    // Yaw and pitch (degrees) of a direction.
    static float yawOf(eng::Vec3 d) { return std::atan2(d.x, d.z) * 57.29578f; }
    static float pitchOf(eng::Vec3 d) { return std::asin(std::clamp(d.normalized().y, -1.0f, 1.0f)) * 57.29578f; }
    static float wrap(float a) {
        while (a > 180.0f) a -= 360.0f;
        while (a < -180.0f) a += 360.0f;
        return a;
    }

    // A finger on the look pad, clear of the buttons.
    eng::Vec2 lookPadPoint() {
        auto* rt = object(controls() + "UI_Aim")->getComponent<eng::RectTransform>();
        eng::Rect r = rt->screenRect();
        return {r.min.x + r.size.x * 0.3f, r.min.y + r.size.y * 0.55f};
    }
    // One drag on the look pad: down, `pixels` spread over a few frames, held still while
    // the view catches up, then lifted.
    void drag(eng::Vec2 pixels) {
        eng::Vec2 at = lookPadPoint();
        int id = ++touchId_;
        touches().beginTouch(id, at);
        world->step(kFrame);
        const int steps = std::max(2, static_cast<int>(std::ceil(std::max(std::fabs(pixels.x), std::fabs(pixels.y)) / 12.0f)));
        for (int i = 0; i < steps; ++i) {
            at = at + pixels * (1.0f / static_cast<float>(steps));
            touches().moveTouch(id, at);
            world->step(kFrame);
        }
        // A resting finger trembles by less than the pad's dead band: the view settles.
        for (int i = 0; i < 40; ++i) {
            touches().moveTouch(id, at + eng::Vec2{i % 2 ? 0.05f : 0.0f, 0.0f});
            world->step(kFrame);
        }
        touches().endTouch(id, at);
        world->step(kFrame);
    }
    // Turns the view with look-pad drags until the crosshair rests on `point` (within
    // `tolerance` degrees), as a player lines up a shot. The pad's response is measured
    // on the way, so the test does not depend on the look sensitivity.
    bool aimAt(eng::Vec3 point, float tolerance = 0.3f, int maxDrags = 12) {
        for (int i = 0; i < maxDrags; ++i) {
            eng::Vec3 want = point - camera().position();
            eng::Vec3 fwd = camera().forward();
            float yawErr = wrap(yawOf(want) - yawOf(fwd));
            float pitchErr = pitchOf(want) - pitchOf(fwd);
            if (std::fabs(yawErr) < tolerance && std::fabs(pitchErr) < tolerance) return true;
            eng::Vec2 px{std::clamp(yawErr / degPerPixel_.x, -150.0f, 150.0f),
                         std::clamp(pitchErr / degPerPixel_.y, -150.0f, 150.0f)};
            // Tiny corrections still need a movement the pad takes for a drag.
            if (std::fabs(yawErr) >= tolerance && std::fabs(px.x) < 3.0f) px.x = px.x < 0 ? -3.0f : 3.0f;
            if (std::fabs(yawErr) < tolerance) px.x = 0;
            if (std::fabs(pitchErr) >= tolerance && std::fabs(px.y) < 3.0f) px.y = px.y < 0 ? -3.0f : 3.0f;
            if (std::fabs(pitchErr) < tolerance) px.y = 0;
            eng::Vec3 before = camera().forward();
            drag(px);
            eng::Vec3 after = camera().forward();
            float dYaw = wrap(yawOf(after) - yawOf(before));
            float dPitch = pitchOf(after) - pitchOf(before);
            if (std::fabs(px.x) >= 10.0f && std::fabs(dYaw) > 0.05f) degPerPixel_.x = dYaw / px.x;
            if (std::fabs(px.y) >= 10.0f && std::fabs(dPitch) > 0.05f) degPerPixel_.y = dPitch / px.y;
        }
        return false;
    }

    static float flatDistance(const eng::GameObject& a, const eng::GameObject& b) {
        eng::Vec3 d = a.transform().position() - b.transform().position();
        d.y = 0.0f;
        return d.length();
    }
    // Turns towards a spot on the ground with the look pad, then walks there with the
    // stick held forward (a straight line, so the way must be clear).
    bool walkTo(eng::Vec3 spot) {
        eng::Vec3 eye = camera().position();
        if (!aimAt({spot.x, eye.y, spot.z}, 1.0f)) return false;
        auto left = [&] {
            eng::Vec3 d = spot - player()->transform().position();
            d.y = 0.0f;
            return d.length();
        };
        int stick = touchDown(controls() + "Joystick");
        slide(stick, {0.0f, 90.0f}, 5);
        float last = left();
        for (int f = 0; f < 60 * 20 && left() > 0.3f; ++f) {
            slide(stick, {f % 2 ? 0.01f : -0.01f, 0.0f}, 1);  // a finger never rests quite still
            if (left() > last + 0.5f) break;  // walked past it
            last = std::min(last, left());
        }
        lift(stick);
        run(0.5);
        return left() < 0.6f;
    }

    eng::Vec2 degPerPixel_{0.3f, 0.3f};
};

}  // namespace shelltest
