#pragma once
// The sights: the camera's field of view (normal, running, aiming), the look
// sensitivity while aiming, the sight sounds, the weapon's bob and the camera
// animator's Idle/Walking/Sprinting flags. Whether the player aims is the vitals'
// decision (FPSPlayer.zoomed); this applies it.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Animator;
class AudioSource;
class Camera;
}  // namespace eng

namespace sf {

class FPSPlayer;
class FPSRigidBodyWalker;
class PlayerWeapons;
class SmoothMouseLook;
class WeaponBehavior;

enum class zoomType { hold = 0, toggle = 1, both = 2 };

class Ironsights : public eng::Component {
    ENG_COMPONENT(Ironsights, eng::Component)
public:
    float defaultFov = 75.0f;
    float sprintFov = 85.0f;
    float weaponCamFovDiff = 20.0f;
    float nextFov = 75.0f;
    float newFov = 75.0f;
    float FovSmoothSpeed = 0.15f;
    zoomType zoomMode = zoomType::both;
    float zoomSensitivity = 0.5f;
    std::string sightsUpSnd;
    std::string sightsDownSnd;
    bool zoomSfxState = true;
    bool reloading = false;  // a reload is under way (set by the weapon)

    // Weapon bob (scene-tuned): position amplitude per pose and speed.
    eng::Vec3 walkPositionBob{0.01f, 0.01f, 0.0f};
    eng::Vec3 sprintPositionBob{0.03f, 0.02f, 0.0f};
    eng::Vec3 zoomPositionBob{0.002f, 0.002f, 0.0f};
    float walkBobSpeed = 9.0f;
    float sprintBobSpeed = 12.0f;
    eng::Vec3 sprintPose{0.0f, -0.05f, -0.05f};  // weapon offset while running
    float poseSpeed = 8.0f;

    eng::Ref<eng::AudioSource> aSource;         // sights sounds
    eng::Ref<eng::GameObject> WeapCameraObj;    // the weapon camera (its Camera follows the main one)
    eng::Ref<eng::Camera> mainCamera;           // this object's Camera when empty
    eng::Ref<eng::GameObject> gunObj;           // what the bob moves (the weapon holder)
    eng::Ref<eng::Animator> CameraAnimatorComponent;
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    eng::Ref<FPSRigidBodyWalker> FPSWalkerComponent;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;
    eng::Ref<SmoothMouseLook> SmoothMouseLookComponent;

    void Start() override;
    void Update() override;

    // Whether the aim pose is on this frame (aim wanted, alive, weapon ready, not reloading).
    bool aimPoseActive() const;
    // A weapon switch: the holder sinks `depth` below its rest position while the old
    // weapon goes, and the new one rises back from `depth` below.
    void lowerForSwitch(float depth);
    void raiseAfterSwitch(float depth);
    float switchDrop() const { return switchDrop_; }

private:
    WeaponBehavior* weapon() const;
    void playSight(const std::string& clip);
    float fovVelocity_ = 0.0f;
    bool aimState_ = false;
    eng::Vec3 gunBase_{};
    bool haveGunBase_ = false;
    float bobTime_ = 0.0f;
    float switchDrop_ = 0.0f;
};

}  // namespace sf
