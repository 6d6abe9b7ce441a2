#pragma once
// The player's per-frame input record. Player, weapon and movement components never
// read touches: they read the held/pressed flags and move/look values here. The HUD
// buttons (directly or through the mission controllers), the movement stick and the
// on-screen joystick axes fill it; it also walks the player between the level's rail
// points on the navigation agent.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Image;
class NavMeshAgent;
class Text;
class Toggle;
}  // namespace eng

namespace sf {

class FPSPlayer;
class FPSRigidBodyWalker;
class SmoothMouseLook;

class InputControl : public eng::Component {
    ENG_COMPONENT(InputControl, eng::Component)
public:
    // ---- owner links ----
    eng::Ref<FPSPlayer> FPSPlayerComponent;
    eng::Ref<eng::NavMeshAgent> navMeshAgent;
    eng::Ref<eng::GameObject> ref_FPSRigidBody;  // the walker's object
    eng::Ref<eng::GameObject> smoothMouseLook;   // the look control's object

    // ---- actions ----
    bool fireHold = false;
    bool firePress = false;
    bool reloadPress = false;
    bool fireModePress = false;
    bool jumpHold = false;
    bool jumpPress = false;
    bool crouchHold = false;
    bool proneHold = false;
    bool sprintHold = false;
    bool zoomHold = false;
    bool zoomPress = false;
    bool leanLeftHold = false;
    bool leanRightHold = false;
    bool useHold = false;
    bool usePress = false;
    bool usePressUp = false;
    bool toggleCameraHold = false;
    bool toggleCameraDown = false;
    bool grenadeHold = false;
    bool deadzonePress = false;
    bool meleePress = false;
    bool flashlightPress = false;
    bool holsterPress = false;
    bool dropPress = false;
    bool bulletTimePress = false;
    bool moveHold = false;
    bool movePress = false;
    bool throwHold = false;
    bool helpPress = false;
    bool menuPress = false;
    bool pausePress = false;
    bool selectNextPress = false;
    bool selectPrevPress = false;
    bool selectGrenPress = false;
    bool selectWeap1Press = false;
    bool selectWeap2Press = false;
    bool selectWeap3Press = false;
    bool selectWeap4Press = false;
    bool selectWeap5Press = false;
    bool selectWeap6Press = false;
    bool selectWeap7Press = false;
    bool selectWeap8Press = false;
    bool selectWeap9Press = false;
    bool selectWeap0Press = false;
    float mouseWheel = 0.0f;

    // ---- direction buttons ----
    bool leftHold = false;
    bool rightHold = false;
    bool forwardHold = false;
    bool backHold = false;
    float moveXButton = 0.0f;  // -1, 0 or 1
    float moveYButton = 0.0f;

    // ---- analog ----
    float deadzone = 0.25f;
    eng::Vec2 moveInput{};
    eng::Vec2 lookInput{};
    float moveX = 0.0f;
    float moveY = 0.0f;
    float lookX = 0.0f;
    float lookY = 0.0f;

    // ---- gamepad pad (kept for the readers; nothing here writes them) ----
    bool xboxDpadLeftHold = false;
    bool xboxDpadRightHold = false;
    bool xboxDpadUpHold = false;
    bool xboxDpadDownHold = false;
    bool xboxDpadLeftPress = false;
    bool xboxDpadRightPress = false;
    bool xboxDpadUpPress = false;
    bool xboxDpadDownPress = false;
    bool xbdpLstate = false;
    bool xbdpRstate = false;
    bool xbdpUstate = false;
    bool xbdpDstate = false;

    // ---- rail movement ----
    eng::Vec3 DestPoint{};                    // position being walked to
    eng::Vec2 myLook{};
    eng::Ref<eng::GameObject> tempTransform;  // last rail target
    bool changePoint = false;                 // walking to a rail point

    // ---- HUD widgets ----
    eng::Ref<eng::GameObject> SwitchButton;
    eng::Ref<eng::GameObject> ReloadButton;
    eng::Ref<eng::GameObject> GrenadeButton;
    eng::Ref<eng::GameObject> ZoomButton;
    eng::Ref<eng::GameObject> BulletField;
    eng::Ref<eng::Text> BulletInfo;
    eng::Ref<eng::Image> BulletFiller;
    eng::Ref<eng::Toggle> TogglerAutoShoot;
    eng::Ref<eng::GameObject> ShootButton;
    eng::Ref<eng::GameObject> PickButton;
    eng::Ref<eng::Text> PickUpName;
    eng::Ref<eng::Text> GrenadeTxt;

    // ---- firing mode ----
    bool AutoShoot = false;  // fire automatically while aiming at an enemy
    bool CanShoot = false;

    void Start() override;
    void Update() override;

    // ---- operations (HUD widgets unless noted) ----
    void setPointer(float x, float y);
    void SwitchWeapon(bool value);
    void SelectGrenade(bool v);
    void Zoom(bool v);
    void Reload(bool v);
    void Crouch(bool v);  // also reached through the mission controllers
    void PickWeapon(bool v);
    void WeaponOperateState(bool value);
    void StopFire();
    void setBulletInfo(int totalInClip, int remainingInMag);
    void ShowPickUpButton(bool value, const std::string& data);
    float AccelerateInput(float input);
    // Walks the player to a rail point (the level controller calls this).
    void MoveToNextPos(eng::GameObject* point);

    // Radial dead zone used for the joystick axes: below `dz` nothing, above it the
    // magnitude is rescaled so it starts again from 0.
    static eng::Vec2 applyDeadzone(eng::Vec2 v, float dz);

    // The walker and look control named by the owner links (null when absent).
    FPSRigidBodyWalker* walker() const;
    SmoothMouseLook* lookControl() const;

private:
    void railStep();
};

}  // namespace sf
