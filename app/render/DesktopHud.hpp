#pragma once
// What the desktop adds over the game's HUD while keyboard and mouse are in use:
// a crosshair that opens up with movement and fire, a hit marker, a mark on the
// screen's edge towards whoever hurt the player, and a red vignette at low health.
// It only reads the engine's model of the game (component fields by name, tags,
// the camera), named in content/desktop/hud.json; nothing here changes the game.
//
//   DesktopHud hud;
//   hud.load(doc["feel"], err);          // the "feel" object of hud.json
//   hud.update(world, dt);               // every frame, after the world's step
//   if (desktopLayout) hud.draw(ui, w, h); // after the game's HUD
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/render/DrawList.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Component;
class GameObject;
class World;
}  // namespace eng

namespace app {

class Font;
class Renderer2D;

// How the desktop lays out the game's own HUD while keyboard and mouse are in use
// (content/desktop/hud.json): the phone controls it leaves out, and its own wording for
// phrases that speak of them ("TAP FIRE ..." names a button the desktop does not draw).
// The HUD's objects and texts stay as the game set them.
struct DesktopLayout {
    std::unordered_set<std::string> touchOnly;    // object names
    std::unordered_set<std::string> desktopOnly;  // drawn only in the desktop layout (key captions)
    // Phrase -> the desktop's phrase, replaced wherever a drawn text holds it (the
    // tutorial tips, and briefings and hints the levels write at run time).
    std::vector<std::pair<std::string, std::string>> wording;
    // Reads "touchOnly", "desktopOnly" and "desktopWording"; false with a reason when one has
    // the wrong kind.
    bool load(const nlohmann::json& doc, std::string& err);
    // Whether `go` or an object above it is left out of the layout: a touch-only control
    // in the desktop layout, a desktop-only caption in the phone's.
    bool leavesOut(const eng::GameObject& go, bool touchLayout) const;
    // What the desktop shows for `text`: itself unless it holds a phrase to reword.
    const std::string& wordingOf(const std::string& text) const;

private:
    mutable std::unordered_map<std::string, std::string> reworded_;  // texts seen with a phrase
};

// A text the HUD draws, and the screen box (pixels, y down) its glyphs cover.
struct DrawnText {
    std::string path;  // the text's object
    std::string text;  // as drawn
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// Every text the interface draws this frame on a screen `height` pixels tall (the
// world's eng::Screen), placed as SceneView draws them in the phone's layout or the
// desktop's (touch-only controls left out, the desktop's wording in place).
std::vector<DrawnText> drawnTexts(eng::World& world, int height, Font& font, const DesktopLayout& layout,
                                  bool touchLayout);

struct DesktopHudTuning {
    // Where the player's model lives.
    std::string playerType = "FPSPlayer";
    std::string healthField = "hitPoints";
    std::string maxHealthField = "maximumHitPoints";
    std::string hurtTimeField = "timeLastDamaged";
    std::string hitTimeField = "hitTime";
    std::string crosshairShownField = "crosshairVisibleState";
    std::string weaponType = "WeaponBehavior";
    std::string shotTimeField = "shootStartTime";
    std::string cameraTag = "MainCamera";
    std::vector<std::string> attackerTags;
    // Crosshair: gap from the centre in pixels, opened by speed and by each shot.
    float gap = 6, gapPerSpeed = 2.5f, gapMax = 40, shotGap = 10, shotRecover = 0.25f;
    float tick = 9, thickness = 2;
    eng::Color crosshairColor{1, 1, 1, 0.9f};
    // Hit marker: shown this long after a hit.
    float hitSeconds = 0.3f, hitSize = 9, hitGap = 5;
    eng::Color hitColor{1, 1, 1, 1};
    // Damage direction: a bar on a ring around the centre, fading out.
    float hurtSeconds = 1.2f, hurtRadius = 120, hurtLength = 80, hurtWidth = 8;
    eng::Color hurtColor{0.9f, 0.1f, 0.05f, 0.85f};
    // The gun's own motion: it lags the look (degrees per degree a second of turning,
    // at most swayMax, settling at swaySmooth per second), kicks back and up with each
    // shot, dips for the reload and rises when drawn (metres and degrees).
    std::string reloadingField = "reloadState";
    std::string reloadStartField = "reloadStartTime";
    std::string reloadTimeField = "reloadTime";
    std::string drawTimeField = "startTime";
    std::string readyTimeField = "readyTime";
    float swayPerTurn = 0.02f, swayMax = 4, swaySmooth = 8;
    float kickBack = 0.05f, kickPitch = 4;
    float reloadDrop = 0.12f, reloadTilt = 25;
    float drawDrop = 0.25f, drawTilt = 30;
    // Aiming down the sights (while the player's `aimField` is on and no reload runs):
    // the gun slides over `aimSpeed` per second until its sights, `aimSightHeight`
    // above the weapon's origin, sit on the view's centre line, `aimForward` nearer or
    // farther, and its sway shrinks to `aimSway` of itself.
    std::string aimField = "zoomed";
    float aimSpeed = 10, aimSightHeight = 0.06f, aimForward = 0, aimSway = 0.2f;
    // Tracers: each shot sends a streak `tracerLength` metres long at `tracerSpeed`
    // metres a second from `tracerFrom` (camera axes: right, up, ahead, where the drawn
    // gun's muzzle shows) to where the view's centre line meets the world (at most
    // `tracerRange` away).
    float tracerSpeed = 250, tracerLength = 4, tracerWidth = 0.03f, tracerRange = 300;
    eng::Vec3 tracerFrom{0.5f, -0.3f, 2.0f};
    // Ejected shells: each shot throws one from `shellFrom` at `shellVelocity` (camera
    // axes, metres and metres a second), falling at `shellGravity` and tumbling for
    // `shellSeconds`; 0 seconds throws none.
    eng::Vec3 shellFrom{0.2f, -0.12f, 0.55f}, shellVelocity{1.6f, 1.4f, 0.2f}, shellSize{0.012f, 0.03f, 0.012f};
    float shellSeconds = 0.7f, shellGravity = 9.81f, shellSpin = 900;
    eng::Color shellColor{0.85f, 0.65f, 0.25f, 1};
    eng::Color tracerColor{1, 0.85f, 0.5f, 0.9f};
    // Footsteps: the game has none for the player, so the desktop sounds `stepClip` each
    // `stepStride` metres walked (`runStride` at or above `runSpeed` metres a second)
    // while there is ground within `groundProbe` metres under the player, at `stepVolume`.
    std::string stepClip = "footstep";
    float stepStride = 1.7f, runStride = 2.4f, runSpeed = 6, stepVolume = 0.35f, groundProbe = 1.4f;
    // Low health: red edges below this share of the maximum, stronger as it falls.
    float lowHealth = 0.3f, vignetteWidth = 0.18f;
    eng::Color vignetteColor{0.6f, 0.0f, 0.0f, 0.55f};
};

class DesktopHud {
public:
    // Reads the tuning; fields left out keep their defaults. False with a reason
    // (the defaults stay) when a value has the wrong kind.
    bool load(const nlohmann::json& feel, std::string& err);
    const DesktopHudTuning& tuning() const { return t_; }

    // What the next draw shows; nothing is active without a live player (menus, loading).
    struct Shown {
        bool active = false;
        bool crosshair = false;
        float gap = 0;         // crosshair ticks start this many pixels from the centre
        float hitAlpha = 0;    // hit marker, 0 = not shown
        float hurtAlpha = 0;   // damage direction, 0 = not shown
        float hurtAngle = 0;   // radians clockwise from straight ahead, seen from above
        float vignette = 0;    // low-health strength 0..1
        bool footstep = false; // a step sounds this frame
        // The gun's motion in the camera's axes (SceneView::ViewModelMotion).
        float aim = 0;  // 0 at the hip, 1 on the sights
        eng::Vec3 gunOffset;
        eng::Quat gunRotation;
    };

    // Follows the player; call every frame, also while the touch layout is up, so
    // what happened meanwhile is not shown as new later.
    void update(eng::World& world, float dt);
    const Shown& shown() const { return shown_; }
    // The shots' tracers in flight this frame, in world space.
    const std::vector<Tracer>& tracers() const { return tracers_; }
    // The shells in the air this frame, as shapes in world space.
    const std::vector<DrawItem>& shells() const { return shellItems_; }
    void draw(Renderer2D& ui, int width, int height);

    // Forgets what it saw (a new scene starts with no hit or hurt showing).
    void reset();

private:
    void addShot(eng::World& world, const eng::Component& weapon, eng::GameObject* cam, double now);
    void flyShots(double now);
    DesktopHudTuning t_;
    Shown shown_;
    const eng::Component* player_ = nullptr;
    bool seen_ = false;
    double lastHurt_ = 0, lastHit_ = 0;
    bool hurtSeen_ = false, hitSeen_ = false;
    bool hurtHasSource_ = false;
    eng::Vec3 hurtFrom_{};  // where the nearest attacker stood when the hurt came
    eng::Vec3 lastPos_{};
    float speed_ = 0;
    float walked_ = 0;  // metres on the ground since the last step sounded
    bool lookSeen_ = false;
    float lastYaw_ = 0, lastPitch_ = 0, swayYaw_ = 0, swayPitch_ = 0;
    float aim_ = 0;  // 0 at the hip, 1 on the sights
    struct Shot {
        eng::Vec3 from, to;
        double time = 0;
    };
    std::vector<Shot> shots_;
    struct Shell {
        eng::Vec3 from, velocity;
        eng::Quat rotation;
        double time = 0;
    };
    std::vector<Shell> shells_;
    std::vector<DrawItem> shellItems_;
    std::vector<Tracer> tracers_;
    double lastShot_ = 0;
    bool shotSeen_ = false;
};

}  // namespace app
