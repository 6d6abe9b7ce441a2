#pragma once
// One way for every attacker to hurt what it hits. A player shot, a blast, the planted
// bomb, a soldier's shot and an enemy bullet each hand their hit on one object to `Deliver`, which finds the receivers that object has and
// hands each of them the hit. The receivers keep their own rules (head parts, the
// alarm, detonation, blocking); what really differs between attackers is said by the
// attacker, in its `Reach`: which receivers it reaches on which layers, whether a
// soldier takes it only while the soldier's brain is on, whether the scripted enemies
// take it as a blast. Head shots count only for the player's own hits (`byPlayer`).
//
//     damage::Hit hit{.amount = damageAmt, .direction = dir, .from = camera, .attacker = playerObj,
//                     .byPlayer = true};
//     damage::Taken took = damage::Deliver(*hitObject, hit, damage::kPlayerShot);
//     if (took.any()) player->UpdateHitTime();
#include <cstdint>
#include <vector>

#include "engine/math/Math.hpp"
#include "game/shell/PhysicsLayers.hpp"

namespace eng {
class Component;
class GameObject;
class Rigidbody;
}  // namespace eng

namespace sf {

class AppleFall;
class CharacterDamage;
class FPSPlayer;
class LocationDamage;
class Vanta_DamageManager;

namespace damage {

// One hit, as the attacker hands it over.
struct Hit {
    float amount = 0.0f;
    eng::Vec3 direction{};               // the way the hit travels (a soldier's fall)
    eng::Vec3 from{};                    // where the attacker, or the blast, is
    eng::GameObject* attacker = nullptr;  // whom a soldier turns to; the player's attacker
    bool byPlayer = false;               // the player's own hit: head parts multiply and count head shots
    bool explosion = false;
    bool melee = false;                  // a melee blow on the player (blocking)
    eng::Rigidbody* body = nullptr;      // the body struck, pushed when a soldier dies as a ragdoll
    float bodyForce = 0.0f;
    // The player the attacker knows: an object that stands for the player but reaches
    // no vitals of its own (a separate body root) stands for this one.
    FPSPlayer* player = nullptr;
};

// Which receivers an attacker reaches, by the layer of the object it hits.
struct Reach {
    std::uint32_t characters = 0;  // CharacterDamage and LocationDamage on the object
    // A hanging prop (AppleFall), and the first of a breakable, an explosive or a mine.
    std::uint32_t props = 0;
    std::uint32_t player = 0;    // the object stands for the player (FPSPlayer)
    bool playerTag = false;      // ...and so does an object tagged "Player", on any layer
    bool brainOn = false;        // a soldier's receivers take it only while its brain is on
    bool simpleEnemies = false;  // scripted enemies on a character layer take it as a blast
    // Terrorists take it on their body parts (Vanta_DamageManager; a blast only once, on the
    // terrorist's own collider), and a shot reaches the scripted enemies through the live
    // mission's hitEnemy (the story mission passes it on; level mode does not).
    bool terrorists = false;
    bool scriptedShot = false;
};

inline constexpr std::uint32_t kEveryLayer = ~0u;

// The attackers.
// A player shot: soldiers while their brain is on, breakable and world props.
inline constexpr Reach kPlayerShot{.characters = layers::bit(layers::kCharacters),
                                   .props = layers::bit(layers::kWorld) | layers::bit(layers::kBreakable),
                                   .brainOn = true,
                                   .terrorists = true,
                                   .scriptedShot = true};
// A blast: soldiers and scripted enemies, the player's body, world props (breakables
// on their own layer are out of a blast's reach).
inline constexpr Reach kBlast{.characters = layers::bit(layers::kCharacters),
                              .props = layers::bit(layers::kWorld),
                              .player = layers::bit(layers::kPlayer),
                              .simpleEnemies = true,
                              .terrorists = true};
// The planted bomb picks its own victims, every soldier or else the player
// near it, and reaches them wherever they stand.
inline constexpr Reach kBombOnSoldier{.characters = kEveryLayer};
inline constexpr Reach kBombOnPlayer{.player = kEveryLayer};
// A soldier's shot: soldiers, the player's body and lean collider, props on every layer below
// the player's.
inline constexpr Reach kSoldierShot{.characters = layers::bit(layers::kCharacters),
                                    .props = layers::bit(layers::kPlayer) - 1u,
                                    .player = layers::bit(layers::kPlayer) | layers::bit(layers::kPlayerLean)};
// An enemy bullet hurts only the player, known by the tag.
inline constexpr Reach kEnemyBullet{.playerTag = true};

// The receivers that took a hit.
struct Taken {
    CharacterDamage* character = nullptr;
    LocationDamage* part = nullptr;
    AppleFall* hangingProp = nullptr;
    eng::Component* prop = nullptr;  // the breakable, explosive or mine
    FPSPlayer* player = nullptr;
    bool enemy = false;  // a scripted enemy
    Vanta_DamageManager* terrorist = nullptr;  // the terrorist's body part
    bool any() const { return character || part || hangingProp || prop || player || enemy || terrorist; }
};

// The players one attack has reached: a player takes one attack once, however many of
// their colliders it touches (a blast).
struct Reached {
    std::vector<const FPSPlayer*> players;
};

// The vitals an object standing for the player belongs to: an FPSPlayer on it or
// above, else the one its walker (on it or above) names, else `known`.
FPSPlayer* PlayerOf(eng::GameObject& go, FPSPlayer* known = nullptr);

// Hands `hit` to every receiver `reach` finds on `target`. With `once`, a player
// already in it is passed over and one newly hit is added.
Taken Deliver(eng::GameObject& target, const Hit& hit, const Reach& reach, Reached* once = nullptr);

}  // namespace damage
}  // namespace sf
