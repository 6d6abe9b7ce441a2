#pragma once
// Small shared steps of the mission devices: the HUD's bank of sounds, switching off
// an object's map marker and the body animation state of the third-person rig.

namespace eng {
class Animator;
class AudioSource;
class Collider;
class Component;
class GameObject;
}  // namespace eng

namespace sf {

class UIController;

namespace devices {

// Positions in the HUD object's audio sources that devices switch.
inline constexpr int kGateOpeningSound = 2;
inline constexpr int kGateClosingSound = 3;
inline constexpr int kSimpleDoorSound = 5;
inline constexpr int kHackingSound = 6;
inline constexpr int kTypingSound = 7;

// The HUD audio source at `index` (0-based), or null.
eng::AudioSource* hudAudio(const UIController* ui, int index);
// Enables or disables that source when it exists.
void setHudAudio(const UIController* ui, int index, bool on);
// Whether the collider belongs to the player.
bool isPlayer(const eng::Collider& other);
// The radar marker of `go` stops showing it (map markers of either kind).
void deactivateMapMarker(eng::GameObject& go);
// Body animation parameter "State", integer or float as the body's controller declares;
// on the body's animator, else the first one below it.
void setBodyState(eng::Animator& anim, float value);
void setBodyState(eng::GameObject* body, float value);

}  // namespace devices
}  // namespace sf
