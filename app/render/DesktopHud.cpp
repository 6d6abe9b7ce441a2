/*
 * Reads the player's and weapon's state out of the running game by field name and turns it into
 * screen feedback: crosshair, hit marker, damage direction, low-health vignette, footsteps, gun
 * motion, tracers and ejected shells. update() runs once a frame and builds `shown_`, the tracers
 * and the shell items afresh, while timers, smoothed values and shots in flight carry over between
 * frames. draw() then paints the flat parts from `shown_` and works nothing out from the game.
 * DesktopLayout decides which interface objects and phrases suit desktop or touch, and
 * drawnTexts() uses it to list the texts with their screen boxes.
 */
#include "app/render/DesktopHud.hpp"

#include <algorithm>
#include <cmath>

#include "app/render/Font.hpp"
#include "app/render/Renderer2D.hpp"
#include "app/render/SceneView.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"

namespace app {

namespace {

using json = nlohmann::json;

// The four readers share one contract: a missing key is fine and leaves `out` at its default, and
// a value of the wrong type sets `err` and returns false. That lets load() chain them with &&.
bool readNumber(const json& j, const char* key, float& out, std::string& err) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        err = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = j[key].get<float>();
    return true;
}

bool readText(const json& j, const char* key, std::string& out, std::string& err) {
    if (!j.contains(key)) return true;
    if (!j[key].is_string()) {
        err = std::string("\"") + key + "\" must be a text";
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

bool readColor(const json& j, const char* key, eng::Color& out, std::string& err) {
    if (!j.contains(key)) return true;
    const json& c = j[key];
    // The size is checked before the elements are read, and every element must be a number, so the
    // conversions below cannot throw.
    if (!c.is_array() || c.size() != 4 || !std::all_of(c.begin(), c.end(), [](const json& v) { return v.is_number(); })) {
        err = std::string("\"") + key + "\" must be [r, g, b, a]";
        return false;
    }
    out = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
    return true;
}

bool readVec3(const json& j, const char* key, eng::Vec3& out, std::string& err) {
    if (!j.contains(key)) return true;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); })) {
        err = std::string("\"") + key + "\" must be [x, y, z]";
        return false;
    }
    out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    return true;
}

// A number field of a component by name; `fallback` when it is not there.
double field(const eng::Component& c, const std::string& name, double fallback) {
    // The lookup goes through the type's reflection data, so this file needs no game headers. A
    // misspelt or missing field does not fail; it yields `fallback`, which each caller picks so
    // that the effect stays quiet or neutral. Booleans become 1 or 0, so flags can be tested with
    // != 0.
    const eng::FieldInfo* f = c.typeInfo().findField(name);
    if (!f) return fallback;
    json v = f->get(c);
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return v.is_number() ? v.get<double>() : fallback;
}

// Whether solid ground lies within `probe` metres under the player (its own colliders and
// triggers aside).
bool groundUnder(eng::World& world, const eng::GameObject& player, float probe) {
    // Walks up the parents, so a collider on a child object such as a limb still counts as the
    // player's own.
    auto notPlayers = [&](const eng::Collider& c) {
        for (const eng::GameObject* o = &c.gameObject(); o; o = o->parent())
            if (o == &player) return true;
        return false;
    };
    eng::RaycastHit hit;
    return eng::Physics::RaycastFirst(world, player.transform().position(), eng::Vec3{0, -1, 0}, hit, probe,
                                      eng::Physics::DefaultRaycastLayers, notPlayers,
                                      eng::QueryTriggerInteraction::Ignore);
}

// Gives the first active and enabled component of the type. Null, for an unknown type or no live
// player, makes update() show nothing.
const eng::Component* findPlayer(eng::World& world, const std::string& type) {
    const eng::TypeInfo* ti = eng::TypeRegistry::find(type);
    if (!ti) return nullptr;
    for (eng::Component* c : world.findComponentsOfType(*ti))
        if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Metres a second above which a move is a teleport, and below which the player stands.
constexpr float kTeleportSpeed = 25.0f;
constexpr float kStillSpeed = 0.3f;

// Scales the colour's own alpha instead of replacing it, so a half-transparent colour faded by
// half ends at a quarter.
eng::Color alpha(eng::Color c, float a) {
    c.a *= std::clamp(a, 0.0f, 1.0f);
    return c;
}

}  // namespace

// Values are read into a fresh tuning, not into the current one: keys missing from `feel` return
// to their defaults, and a bad document leaves the running tuning alone. The && chain stops at the
// first failure, so `err` describes that one. A new tuning field needs its own line in this chain
// or the JSON cannot set it.
bool DesktopHud::load(const json& feel, std::string& err) {
    DesktopHudTuning t;
    if (!feel.is_object()) {
        err = "\"feel\" must be an object";
        return false;
    }
    bool ok = readText(feel, "playerType", t.playerType, err) && readText(feel, "healthField", t.healthField, err) &&
              readText(feel, "maxHealthField", t.maxHealthField, err) &&
              readText(feel, "hurtTimeField", t.hurtTimeField, err) && readText(feel, "hitTimeField", t.hitTimeField, err) &&
              readText(feel, "crosshairShownField", t.crosshairShownField, err) &&
              readText(feel, "weaponType", t.weaponType, err) && readText(feel, "shotTimeField", t.shotTimeField, err) &&
              readText(feel, "cameraTag", t.cameraTag, err) && readNumber(feel, "gap", t.gap, err) &&
              readNumber(feel, "gapPerSpeed", t.gapPerSpeed, err) && readNumber(feel, "gapMax", t.gapMax, err) &&
              readNumber(feel, "shotGap", t.shotGap, err) && readNumber(feel, "shotRecover", t.shotRecover, err) &&
              readNumber(feel, "tick", t.tick, err) && readNumber(feel, "thickness", t.thickness, err) &&
              readColor(feel, "crosshairColor", t.crosshairColor, err) && readNumber(feel, "hitSeconds", t.hitSeconds, err) &&
              readNumber(feel, "hitSize", t.hitSize, err) && readNumber(feel, "hitGap", t.hitGap, err) &&
              readColor(feel, "hitColor", t.hitColor, err) && readNumber(feel, "hurtSeconds", t.hurtSeconds, err) &&
              readNumber(feel, "hurtRadius", t.hurtRadius, err) && readNumber(feel, "hurtLength", t.hurtLength, err) &&
              readNumber(feel, "hurtWidth", t.hurtWidth, err) && readColor(feel, "hurtColor", t.hurtColor, err) &&
              readNumber(feel, "lowHealth", t.lowHealth, err) && readNumber(feel, "vignetteWidth", t.vignetteWidth, err) &&
              readColor(feel, "vignetteColor", t.vignetteColor, err) &&
              readText(feel, "reloadingField", t.reloadingField, err) &&
              readText(feel, "reloadStartField", t.reloadStartField, err) &&
              readText(feel, "reloadTimeField", t.reloadTimeField, err) &&
              readText(feel, "drawTimeField", t.drawTimeField, err) &&
              readText(feel, "readyTimeField", t.readyTimeField, err) &&
              readNumber(feel, "swayPerTurn", t.swayPerTurn, err) && readNumber(feel, "swayMax", t.swayMax, err) &&
              readNumber(feel, "swaySmooth", t.swaySmooth, err) && readNumber(feel, "kickBack", t.kickBack, err) &&
              readNumber(feel, "kickPitch", t.kickPitch, err) && readNumber(feel, "reloadDrop", t.reloadDrop, err) &&
              readNumber(feel, "reloadTilt", t.reloadTilt, err) && readNumber(feel, "drawDrop", t.drawDrop, err) &&
              readNumber(feel, "drawTilt", t.drawTilt, err) && readText(feel, "aimField", t.aimField, err) &&
              readNumber(feel, "aimSpeed", t.aimSpeed, err) &&
              readNumber(feel, "aimSightHeight", t.aimSightHeight, err) &&
              readNumber(feel, "aimForward", t.aimForward, err) && readNumber(feel, "aimSway", t.aimSway, err) &&
              readNumber(feel, "tracerSpeed", t.tracerSpeed, err) &&
              readNumber(feel, "tracerLength", t.tracerLength, err) &&
              readNumber(feel, "tracerWidth", t.tracerWidth, err) &&
              readNumber(feel, "tracerRange", t.tracerRange, err) && readColor(feel, "tracerColor", t.tracerColor, err) &&
              readVec3(feel, "tracerFrom", t.tracerFrom, err) && readVec3(feel, "shellFrom", t.shellFrom, err) &&
              readVec3(feel, "shellVelocity", t.shellVelocity, err) && readVec3(feel, "shellSize", t.shellSize, err) &&
              readNumber(feel, "shellSeconds", t.shellSeconds, err) &&
              readNumber(feel, "shellGravity", t.shellGravity, err) && readNumber(feel, "shellSpin", t.shellSpin, err) &&
              readColor(feel, "shellColor", t.shellColor, err) && readText(feel, "stepClip", t.stepClip, err) &&
              readNumber(feel, "groundProbe", t.groundProbe, err) &&
              readNumber(feel, "stepStride", t.stepStride, err) && readNumber(feel, "runStride", t.runStride, err) &&
              readNumber(feel, "runSpeed", t.runSpeed, err) && readNumber(feel, "stepVolume", t.stepVolume, err);
    if (ok && feel.contains("attackerTags")) {
        const json& tags = feel["attackerTags"];
        ok = tags.is_array() && std::all_of(tags.begin(), tags.end(), [](const json& v) { return v.is_string(); });
        if (ok) for (const json& v : tags) t.attackerTags.push_back(v.get<std::string>());
        else err = "\"attackerTags\" must be a list of tags";
    }
    if (ok) t_ = std::move(t);
    return ok;
}

// Forgets the history tied to one player. The last seen times, position and look angles are not
// cleared, because dropping `seen_`, `shotSeen_` and `lookSeen_` makes the next update take them
// anew before comparing. State added to the class that must not survive a respawn belongs here
// too.
void DesktopHud::reset() {
    player_ = nullptr;
    shown_ = {};
    seen_ = hurtSeen_ = hitSeen_ = hurtHasSource_ = lookSeen_ = false;
    swayYaw_ = swayPitch_ = 0;
    aim_ = 0;
    speed_ = 0;
    walked_ = 0;
    shots_.clear();
    tracers_.clear();
    shells_.clear();
    shellItems_.clear();
    shotSeen_ = false;
}

void DesktopHud::update(eng::World& world, float dt) {
    const eng::Component* player = findPlayer(world, t_.playerType);
    // A different component, or none, means a new player or scene, and old timestamps would
    // otherwise show up as fresh hits or wounds.
    if (player != player_) {
        reset();
        player_ = player;
    }
    shown_ = {};
    tracers_.clear();
    shellItems_.clear();
    if (!player) return;
    const double now = world.time().time();
    const double health = field(*player, t_.healthField, 0);
    // The floor of 1 keeps the division for the health share away from zero.
    const double maxHealth = std::max(1.0, field(*player, t_.maxHealthField, 100));
    const double hurt = field(*player, t_.hurtTimeField, 0);
    const double hit = field(*player, t_.hitTimeField, 0);
    const eng::Vec3 pos = player->transform().position();
    eng::GameObject* cam = world.findWithTag(t_.cameraTag);

    // What the player was shown before this HUD first saw it does not count as new.
    if (!seen_) {
        seen_ = true;
        lastHurt_ = hurt;
        lastHit_ = hit;
        lastPos_ = pos;
    }
    // Hits and wounds are noticed by their timestamp changing from the last one seen, not by
    // comparing it with the clock.
    if (hit != lastHit_) {
        lastHit_ = hit;
        hitSeen_ = true;
    }
    if (hurt != lastHurt_) {
        lastHurt_ = hurt;
        hurtSeen_ = true;
        // The game does not keep who hurt the player: the nearest attacker is the best guess.
        hurtHasSource_ = false;
        // The attacker's position is copied at the moment of the wound. The bar later points to
        // that spot even if the attacker moves, and with no tagged object about, no bar shows.
        float best = 1e30f;
        for (const std::string& tag : t_.attackerTags)
            for (eng::GameObject* o : world.findGameObjectsWithTag(tag)) {
                const float d = (o->transform().position() - pos).length();
                if (d < best) {
                    best = d;
                    hurtFrom_ = o->transform().position();
                    hurtHasSource_ = true;
                }
            }
    }
    // Ground speed, smoothed so a single step does not flicker the crosshair; a jump
    // faster than anyone runs is a spawn or a checkpoint, not movement.
    if (dt > 0) {
        // Only the horizontal part counts, so falling does not widen the crosshair or add
        // footsteps.
        eng::Vec3 d = pos - lastPos_;
        d.y = 0;
        float v = d.length() / dt;
        if (v > kTeleportSpeed) v = 0;
        // Closes a share of the gap that grows with the frame time. At 60 frames a second the
        // share is about a sixth; from a tenth of a second up it is capped at 1, since a larger
        // share would overshoot.
        speed_ += (v - speed_) * std::min(1.0f, dt * 10);
        // A step each stride on the ground; the first comes half a stride after setting off.
        // (The body moves on physics steps, so some frames move it nothing: standing still
        // is told by the smoothed speed.)
        if (speed_ > kStillSpeed && groundUnder(world, player->gameObject(), t_.groundProbe)) {
            walked_ += v * dt;
            // The minimum keeps the fmod() below from dividing by zero when a stride is set to 0.
            // The remainder is carried over: with a stride of 2, a walked distance of 2.1 sounds a
            // step and leaves 0.1.
            const float stride = std::max(0.1f, speed_ >= t_.runSpeed ? t_.runStride : t_.stepStride);
            if (walked_ >= stride) {
                walked_ = std::fmod(walked_, stride);
                shown_.footstep = true;
            }
        } else if (speed_ <= kStillSpeed) {
            walked_ = std::max(t_.stepStride, t_.runStride) * 0.5f;
        }
    }
    // Updated even when dt is 0, so a move made while time stands still is not counted as speed on
    // the next running frame.
    lastPos_ = pos;

    shown_.active = true;
    const float share = static_cast<float>(health / maxHealth);
    // With lowHealth at 0.3, a share of 0.15 gives a strength of 0.5; just under the limit it
    // starts at 0.25, so the warning is visible at once. The sine makes it pulse between 0.7 and 1
    // of that, about once a second.
    if (health > 0 && share < t_.lowHealth && t_.lowHealth > 0)
        shown_.vignette = std::clamp(1.0f - share / t_.lowHealth, 0.25f, 1.0f) *
                          (0.85f + 0.15f * std::sin(static_cast<float>(now) * 6.0f));

    const float hurtAge = static_cast<float>(now - lastHurt_);
    if (hurtSeen_ && hurtHasSource_ && cam && hurtAge >= 0 && hurtAge < t_.hurtSeconds) {
        // The offset is measured along the camera's forward and right axes laid flat, so looking
        // up or down does not shift the bar. Straight ahead gives 0, to the right a quarter turn,
        // behind a half turn. It is worked out again each frame, which is why the bar swings as
        // the view turns.
        const eng::Vec3 to = hurtFrom_ - cam->transform().position();
        const eng::Vec3 fwd = cam->transform().forward(), right = cam->transform().right();
        const float ahead = eng::Vec3::dot(to, eng::Vec3{fwd.x, 0, fwd.z}.normalized());
        const float side = eng::Vec3::dot(to, eng::Vec3{right.x, 0, right.z}.normalized());
        // An attacker straight above or below has no horizontal direction, so no bar is shown for
        // it.
        if (std::fabs(ahead) + std::fabs(side) > 1e-3f) {
            shown_.hurtAngle = std::atan2(side, ahead);
            shown_.hurtAlpha = 1.0f - hurtAge / t_.hurtSeconds;
        }
    }

    // The weapon in hand: the live one drawn last.
    const eng::Component* weapon = nullptr;
    if (const eng::TypeInfo* wt = eng::TypeRegistry::find(t_.weaponType))
        for (eng::Component* c : world.findComponentsOfType(*wt))
            if (c->isActiveAndEnabled() &&
                (!weapon || field(*c, t_.drawTimeField, 0) > field(*weapon, t_.drawTimeField, 0)))
                weapon = c;
    // Without a weapon, or without the shot field, the age comes out enormous and the kick below
    // is 0.
    const float since = weapon ? static_cast<float>(now - field(*weapon, t_.shotTimeField, -1e9)) : 1e9f;
    // addShot() comes before flyShots() so that a new shell or streak is already drawn in the
    // frame of its shot. It uses the `aim_` of the previous update, as aiming is advanced further
    // down.
    if (weapon) addShot(world, *weapon, cam, now);
    flyShots(now);
    // Falls in a straight line from 1 at the shot to 0 after shotRecover seconds. The crosshair
    // uses it as it is; the gun uses its square, which is down to a quarter halfway through and so
    // looks snappier.
    const float kick = t_.shotRecover > 0 && since >= 0 ? std::max(0.0f, 1.0f - since / t_.shotRecover) : 0.0f;

    // The gun lags the look, kicks with the shot, dips to reload and rises when drawn.
    if (cam && dt > 0) {
        constexpr float kDeg = 180.0f / 3.14159265f;
        const eng::Vec3 f = cam->transform().forward();
        // Yaw is 0 along +z and grows towards +x; pitch is positive when looking down. The clamp
        // matters because rounding can push the value just past 1, where asin() gives NaN, which
        // would then stay in the smoothed sway.
        const float yaw = std::atan2(f.x, f.z) * kDeg, pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f)) * kDeg;
        if (!lookSeen_) {
            lookSeen_ = true;
            lastYaw_ = yaw;
            lastPitch_ = pitch;
        }
        float dYaw = yaw - lastYaw_;
        // Takes the short way round: turning from 179 to -179 degrees reads as -358 and is
        // corrected to 2. Without this the gun would jerk whenever the view crosses the seam.
        if (dYaw > 180) dYaw -= 360;
        if (dYaw < -180) dYaw += 360;
        const float dPitch = pitch - lastPitch_;
        lastYaw_ = yaw;
        lastPitch_ = pitch;
        const float follow = std::min(1.0f, dt * t_.swaySmooth);
        // The target is the turning rate in degrees a second, reversed so the gun trails the view,
        // scaled and held within swayMax. When the view stops, the target is 0 and the gun drifts
        // back to the centre.
        swayYaw_ += (std::clamp(-dYaw / dt * t_.swayPerTurn, -t_.swayMax, t_.swayMax) - swayYaw_) * follow;
        swayPitch_ += (std::clamp(-dPitch / dt * t_.swayPerTurn, -t_.swayMax, t_.swayMax) - swayPitch_) * follow;
    }
    const bool reloading = weapon && field(*weapon, t_.reloadingField, 0) != 0;
    const bool aiming = health > 0 && !reloading && field(*player, t_.aimField, 0) != 0;
    // Eases between 0 at the hip and 1 on the sights. Starting a reload or dying lowers the target
    // to 0, so the gun glides back instead of jumping.
    if (dt > 0) aim_ += ((aiming ? 1.0f : 0.0f) - aim_) * std::min(1.0f, dt * t_.aimSpeed);
    // Blends the sway from full at the hip to aimSway on the sights: with aimSway at 0.2 and the
    // gun half raised, 0.6 of the sway remains.
    const float swayShare = 1.0f - (1.0f - t_.aimSway) * aim_;
    float gunPitch = swayPitch_ * swayShare - t_.kickPitch * kick * kick, gunRoll = 0;
    eng::Vec3 gunOffset{0, 0, -t_.kickBack * kick * kick};
    if (cam && weapon && aim_ > 1e-3f) {
        // Where the gun hangs in the camera's axes: brought onto the centre line.
        const eng::Transform& ct = cam->transform();
        const eng::Vec3 local = ct.rotation().inverse() * (weapon->transform().position() - ct.position());
        // Cancelling local.x and local.y puts the gun's origin on the view's centre line, and
        // aimSightHeight lowers it further so the sights, not the origin, sit in the middle.
        // Scaling by `aim_` makes the gun travel there gradually.
        gunOffset += eng::Vec3{-local.x, -local.y - t_.aimSightHeight, t_.aimForward} * aim_;
    }
    if (reloading) {
        const double length = std::max(0.1, field(*weapon, t_.reloadTimeField, 1));
        // Progress through the reload from 0 to 1. If the start field is missing, `now` stands in
        // for it and progress stays at 0, so the gun does not move. The sine then takes the dip
        // from nothing to its lowest at half time and back.
        const float p = std::clamp(static_cast<float>((now - field(*weapon, t_.reloadStartField, now)) / length), 0.0f, 1.0f);
        const float dip = std::sin(p * 3.14159265f);
        gunOffset.y -= t_.reloadDrop * dip;
        gunPitch += t_.reloadTilt * dip;
        gunRoll += t_.reloadTilt * 0.5f * dip;
    }
    if (weapon) {
        const double ready = field(*weapon, t_.readyTimeField, 0);
        const double drawn = now - field(*weapon, t_.drawTimeField, -1e9);
        if (ready > 0 && drawn >= 0 && drawn < ready) {
            // Runs from 1 when the weapon is drawn to 0 when it is ready. Squared, it has the gun
            // three quarters of the way up at half time and settling gently at the end.
            const float d = 1.0f - static_cast<float>(drawn / ready);
            gunOffset.y -= t_.drawDrop * d * d;
            gunPitch += t_.drawTilt * d * d;
        }
    }
    shown_.gunOffset = gunOffset;
    shown_.gunRotation = eng::Quat::euler(gunPitch, swayYaw_ * swayShare, gunRoll);
    shown_.aim = aim_;

    // The crosshair only while the game shows its own (not zoomed, not reloading).
    if (health > 0 && field(*player, t_.crosshairShownField, 1) != 0 && world.time().timeScale > 0) {
        shown_.crosshair = true;
        shown_.gap = std::min(t_.gapMax, t_.gap + t_.gapPerSpeed * speed_ + t_.shotGap * kick);
    }

    const float hitAge = static_cast<float>(now - lastHit_);
    // Fades from 1 to one half and then disappears at once, so the marker stays readable for its
    // whole time: with hitSeconds at 0.2, an age of 0.1 gives 0.75.
    if (hitSeen_ && hitAge >= 0 && hitAge < t_.hitSeconds) shown_.hitAlpha = 1.0f - 0.5f * hitAge / t_.hitSeconds;
}

// Turns a change of the weapon's shot time into one shell and one tracer. Start, velocity and end
// point are fixed here in world space, so later camera movement does not bend the flight;
// flyShots() only works out how far along each one is.
void DesktopHud::addShot(eng::World& world, const eng::Component& weapon, eng::GameObject* cam, double now) {
    const double shot = field(weapon, t_.shotTimeField, 0);
    if (!shotSeen_) {
        // A shot from before this HUD first looked is not new.
        shotSeen_ = true;
        lastShot_ = shot;
        return;
    }
    if (shot == lastShot_ || !cam) return;
    lastShot_ = shot;
    const eng::Transform& ct = cam->transform();
    if (t_.shellSeconds > 0) {
        // The list is capped at 32, and the oldest entry at the front makes way. The tracers
        // further down follow the same rule.
        if (shells_.size() >= 32) shells_.erase(shells_.begin());
        // shellFrom and shellVelocity are given in the camera's axes and turned into world space
        // here, so shells leave on the same side of the view whichever way the player faces.
        shells_.push_back({ct.position() + ct.rotation() * t_.shellFrom, ct.rotation() * t_.shellVelocity,
                           ct.rotation() * eng::Quat::euler(0, 0, 90), now});
    }
    if (t_.tracerSpeed <= 0) return;
    const eng::Vec3 fwd = ct.forward();
    // Where the view's centre line meets the world: the shot's own spread is the game's.
    eng::Vec3 to = ct.position() + fwd * t_.tracerRange;
    eng::RaycastHit hit;
    // The ray starts half a metre ahead, past anything right at the camera. If it meets nothing,
    // `to` stays at tracerRange along the view.
    if (eng::Physics::Raycast(world, ct.position() + fwd * 0.5f, fwd, hit, t_.tracerRange)) to = hit.point;
    // From where the drawn gun's muzzle shows on screen (the gun is drawn through a view
    // of its own), so the streak reads as leaving the gun rather than the eye.
    const eng::Vec3 onSights{0, -t_.aimSightHeight, t_.tracerFrom.z};
    // The start slides with `aim_` from the hip muzzle to a point just under the centre line,
    // matching the way the drawn gun moves onto the sights.
    const eng::Vec3 from = ct.position() + ct.rotation() * eng::Vec3::lerp(t_.tracerFrom, onSights, aim_);
    const eng::Vec3 dir = (to - from).normalized();
    if (eng::Vec3::dot(to - from, dir) <= 0) return;  // too close for a streak to show
    if (shots_.size() >= 32) shots_.erase(shots_.begin());
    shots_.push_back({from, to, now});
}

// Places are worked out from the age of each shot and not advanced step by step, so the flight is
// the same at any frame rate. After an erase the index stays put, because the next entry has moved
// into its slot; advancing it would skip one.
void DesktopHud::flyShots(double now) {
    for (size_t i = 0; i < shells_.size();) {
        const Shell& sh = shells_[i];
        const float age = static_cast<float>(now - sh.time);
        if (age > t_.shellSeconds) {
            shells_.erase(shells_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        DrawItem it;
        it.shape = ShapeKind::Cylinder;
        it.position = sh.from + sh.velocity * std::max(age, 0.0f) + eng::Vec3{0, -0.5f * t_.shellGravity * age * age, 0};
        it.rotation = sh.rotation * eng::Quat::euler(t_.shellSpin * age, t_.shellSpin * 0.3f * age, 0);
        it.scale = t_.shellSize;
        it.color = t_.shellColor;
        shellItems_.push_back(it);
        ++i;
    }
    for (size_t i = 0; i < shots_.size();) {
        const Shot& s = shots_[i];
        const eng::Vec3 line = s.to - s.from;
        const float length = line.length();
        // The streak is the stretch between tail and head along the line. At speed 300 and length
        // 5, after 0.1 seconds the head is at 30 and the tail at 25; on a line of 28 it is drawn
        // from 25 to 28, and it is removed once the tail reaches 28.
        const float head = static_cast<float>(now - s.time) * t_.tracerSpeed;
        const float tail = head - t_.tracerLength;
        // A shot stamped later than `now` has not started yet: it is kept but not drawn.
        if (tail >= length || head < 0) {
            if (tail >= length) {
                shots_.erase(shots_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
            continue;
        }
        const eng::Vec3 dir = line * (1.0f / std::max(length, 1e-4f));
        Tracer t;
        t.from = s.from + dir * std::max(tail, 0.0f);
        // The small minimum gives the streak some length in the frame of the shot, when the head
        // is still at 0.
        t.to = s.from + dir * std::min(std::max(head, 0.05f), length);
        t.width = t_.tracerWidth;
        t.color = t_.tracerColor;
        tracers_.push_back(t);
        ++i;
    }
}

void DesktopHud::draw(Renderer2D& ui, int width, int height) {
    // Leaves before begin(), so the begin() and end() pair is either run whole or not at all.
    if (!shown_.active) return;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float cx = w / 2, cy = h / 2;
    ui.begin(width, height);

    // Low-health vignette: bands from each edge, the outer ones strongest.
    if (shown_.vignette > 0) {
        constexpr int kBands = 10;
        // vignetteWidth is the share of the shorter side covered by the ten bands together. On a
        // 1280 by 720 screen, 0.25 gives 180 pixels, or 18 for each band.
        const float bw = std::min(w, h) * t_.vignetteWidth / kBands;
        for (int i = 0; i < kBands; ++i) {
            const eng::Color c =
                alpha(t_.vignetteColor, shown_.vignette * (1.0f - static_cast<float>(i) / kBands));
            const float o = bw * static_cast<float>(i);
            ui.drawRect({o, o, w - 2 * o, bw}, c);
            ui.drawRect({o, h - o - bw, w - 2 * o, bw}, c);
            // The side strips stop short of the top and bottom ones. If they overlapped, the
            // corners would be blended twice and look darker.
            ui.drawRect({o, o + bw, bw, h - 2 * o - 2 * bw}, c);
            ui.drawRect({w - o - bw, o + bw, bw, h - 2 * o - 2 * bw}, c);
        }
    }

    // Damage direction: a bar on a ring, ahead at the top, turning with the view.
    if (shown_.hurtAlpha > 0) {
        const float a = shown_.hurtAngle;
        // Screen y grows downwards, so the cosine is subtracted to put angle 0 at the top; a
        // quarter turn lands on the right.
        const float x = cx + t_.hurtRadius * std::sin(a), y = cy - t_.hurtRadius * std::cos(a);
        ui.drawRect({x - t_.hurtLength / 2, y - t_.hurtWidth / 2, t_.hurtLength, t_.hurtWidth},
                    alpha(t_.hurtColor, shown_.hurtAlpha), Xform2D::rotateAround(-a * 180.0f / 3.14159265f, x, y));
    }

    // Crosshair: four ticks around the centre, with a dark rim to read on the sky.
    if (shown_.crosshair) {
        const float gap = shown_.gap, th = t_.thickness, len = t_.tick;
        const eng::Color shade{0, 0, 0, t_.crosshairColor.a * 0.5f};
        // Each tick starts `gap` away from the centre. With the centre at 640, a gap of 6 and a
        // length of 8, the left one covers 626 to 634 and the right one 646 to 654.
        const Rect2 ticks[4] = {{cx - gap - len, cy - th / 2, len, th},
                                {cx + gap, cy - th / 2, len, th},
                                {cx - th / 2, cy - gap - len, th, len},
                                {cx - th / 2, cy + gap, th, len}};
        // The rims are painted in a loop of their own before the ticks; with a small gap, one
        // tick's rim could otherwise cover its neighbour.
        for (const Rect2& r : ticks) ui.drawRect({r.x - 1, r.y - 1, r.w + 2, r.h + 2}, shade);
        for (const Rect2& r : ticks) ui.drawRect(r, t_.crosshairColor);
    }

    // Hit marker: four short diagonal strokes.
    if (shown_.hitAlpha > 0) {
        const eng::Color c = alpha(t_.hitColor, shown_.hitAlpha);
        // The distance to the middle of a stroke, which leaves its inner end hitGap from the
        // centre.
        const float r = t_.hitGap + t_.hitSize / 2;
        for (int i = 0; i < 4; ++i) {
            const float deg = 45.0f + 90.0f * static_cast<float>(i);
            const float rad = deg * 3.14159265f / 180.0f;
            const float x = cx + r * std::cos(rad), y = cy - r * std::sin(rad);
            ui.drawRect({x - t_.hitSize / 2, y - 1.5f, t_.hitSize, 3}, c, Xform2D::rotateAround(deg, x, y));
        }
    }
    ui.end();
}

bool DesktopLayout::load(const json& doc, std::string& err) {
    // Emptied first so that a second load replaces the lists instead of adding to them. Each
    // section of the document is optional.
    touchOnly.clear();
    desktopOnly.clear();
    wording.clear();
    if (doc.contains("touchOnly")) {
        if (!doc["touchOnly"].is_array()) {
            err = "\"touchOnly\" must be a list of object names";
            return false;
        }
        for (const auto& name : doc["touchOnly"]) {
            if (!name.is_string()) {
                err = "\"touchOnly\" must be a list of object names";
                touchOnly.clear();
    desktopOnly.clear();
                return false;
            }
            touchOnly.insert(name.get<std::string>());
        }
    }
    if (doc.contains("desktopOnly")) {
        const auto& names = doc["desktopOnly"];
        bool good = names.is_array();
        // The names are checked as a whole before the first is inserted, so a bad entry adds none
        // of this list.
        for (std::size_t i = 0; good && i < names.size(); ++i) good = names[i].is_string();
        if (!good) {
            err = "\"desktopOnly\" must be a list of object names";
            touchOnly.clear();
            return false;
        }
        for (const auto& name : names) desktopOnly.insert(name.get<std::string>());
    }
    if (doc.contains("desktopWording")) {
        if (!doc["desktopWording"].is_object()) {
            err = "\"desktopWording\" must map phrases to the desktop's phrases";
            return false;
        }
        for (const auto& [phrase, text] : doc["desktopWording"].items()) {
            // An empty phrase must be refused: it is found at every position, and the replacing
            // loop in wordingOf() would never end.
            if (!text.is_string() || phrase.empty()) {
                err = "\"desktopWording\": \"" + phrase + "\" must be a phrase with a text";
                wording.clear();
                return false;
            }
            // The JSON object hands out its entries sorted by phrase, not in the file's order, and
            // wordingOf() applies them in that sequence.
            wording.emplace_back(phrase, text.get<std::string>());
        }
    }
    // The cached texts were made with the previous wording.
    reworded_.clear();
    return true;
}

bool DesktopLayout::leavesOut(const eng::GameObject& go, bool touchLayout) const {
    // The list applied is that of the other layout: touch leaves out the desktop's objects, and
    // the desktop those of touch. Parents are searched as well, so naming a panel drops everything
    // beneath it.
    const auto& names = touchLayout ? desktopOnly : touchOnly;
    if (names.empty()) return false;
    for (const eng::GameObject* o = &go; o; o = o->parent())
        if (names.count(o->name())) return true;
    return false;
}

// Returns a reference to `text` itself when no phrase occurs, and otherwise one into the cache.
// The caller's string must therefore outlive the result, and a cached result should be used before
// the next call, which may clear the cache.
const std::string& DesktopLayout::wordingOf(const std::string& text) const {
    bool holds = false;
    for (const auto& [phrase, desktop] : wording)
        if (text.find(phrase) != std::string::npos) {
            holds = true;
            break;
        }
    if (!holds) return text;
    if (auto it = reworded_.find(text); it != reworded_.end()) return it->second;
    if (reworded_.size() >= 256) reworded_.clear();  // texts that keep changing (a countdown) stay few
    std::string out = text;
    // The search resumes after the inserted text, so a replacement that contains its own phrase,
    // such as "TAP" becoming "TAP OR CLICK", is not replaced again. Later phrases do see what
    // earlier ones put in.
    for (const auto& [phrase, desktop] : wording)
        for (std::size_t at = out.find(phrase); at != std::string::npos; at = out.find(phrase, at + desktop.size()))
            out.replace(at, phrase.size(), desktop);
    return reworded_.emplace(text, std::move(out)).first->second;
}

// Lays out each visible text with the given font and returns its path, its plain wording and the
// box its glyphs cover in pixels, with y down. Texts that are transparent, left out by the layout,
// empty, collapsed to nothing or without any glyphs are skipped.
std::vector<DrawnText> drawnTexts(eng::World& world, int height, Font& font, const DesktopLayout& layout,
                                  bool touchLayout) {
    std::vector<DrawnText> out;
    const float H = static_cast<float>(height);
    std::vector<GlyphQuad> quads;
    for (const auto& item : eng::UiSystem::of(world).drawList()) {
        auto* txt = dynamic_cast<eng::Text*>(item.graphic);
        if (!txt || item.alpha <= 0.0f || item.toScreen.degenerate()) continue;
        if (layout.leavesOut(txt->gameObject(), touchLayout)) continue;
        const std::string& shown = touchLayout ? txt->text : layout.wordingOf(txt->text);
        if (shown.empty()) continue;
        // The same placement as SceneView::drawUi: y down, laid out in pixels.
        const eng::Affine2& a = item.toScreen;
        // Flips the y axis of both the transform and the rectangle: on a 720 pixel high screen, an
        // origin 700 up from the bottom lands 20 below the top.
        Xform2D xf{a.ax.x, -a.ax.y, -a.ay.x, a.ay.y, a.origin.x, H - a.origin.y};
        Rect2 local{item.rect.min.x, -(item.rect.min.y + item.rect.size.y), item.rect.size.x, item.rect.size.y};
        // The uniform scale is taken out of the transform and put into the font size and the box
        // instead. A 20 point text at scale 2 is laid out at 40 in a doubled box, and `rot` then
        // only turns and moves it, so line breaks come out at the true pixel size.
        const float sc = std::sqrt(std::fabs(xf.a * xf.d - xf.b * xf.c));
        if (sc < 1e-4f) continue;
        Xform2D rot{xf.a / sc, xf.b / sc, xf.c / sc, xf.d / sc, xf.tx, xf.ty};
        TextLayout lay;
        lay.size = static_cast<float>(std::max(txt->fontSize, 1)) * sc;
        const int anchor = static_cast<int>(txt->alignment);
        // The alignment counts along rows of three, left to right and then down: 5 gives column 2
        // and row 1, the middle of the right edge.
        lay.hAlign = static_cast<HAlign>(anchor % 3);
        lay.vAlign = static_cast<VAlign>(anchor / 3);
        lay.wrap = true;
        quads.clear();
        const std::string plain = txt->richText ? SceneView::stripRichText(shown) : shown;
        font.layout(plain, local.x * sc, local.y * sc, local.w * sc, local.h * sc, lay, quads);
        if (quads.empty()) continue;
        // The box starts inside out so that the first corner sets all four sides. The test for
        // empty quads above keeps such a box from being returned.
        DrawnText d{txt->gameObject().path(), plain, 1e30f, 1e30f, -1e30f, -1e30f};
        for (const GlyphQuad& q : quads)
            for (eng::Vec2 p : {eng::Vec2{q.x0, q.y0}, eng::Vec2{q.x1, q.y0}, eng::Vec2{q.x0, q.y1}, eng::Vec2{q.x1, q.y1}}) {
                const eng::Vec2 s = rot.apply(p);
                d.x0 = std::min(d.x0, s.x);
                d.y0 = std::min(d.y0, s.y);
                d.x1 = std::max(d.x1, s.x);
                d.y1 = std::max(d.y1, s.y);
            }
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace app
