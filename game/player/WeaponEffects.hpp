#pragma once
// What a bullet leaves where it stops: a surface-dependent impact effect and sound,
// a bullet mark from the shared pool, tracers, and explosion effects.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Collider;
class ParticleSystem;
struct RaycastHit;
}  // namespace eng

namespace sf {

class PlayerWeapons;

class WeaponEffects : public eng::Component {
    ENG_COMPONENT(WeaponEffects, eng::Component)
public:
    eng::Ref<eng::GameObject> dirtImpact, metalImpact, woodImpact, waterImpact, glassImpact, fleshImpact, stoneImpact;
    eng::Ref<eng::GameObject> explosion, explosionObj, waterSplash, rippleEffect, bubblesEffect, splashTrail;
    int dirtMarksID = -1, metalMarksID = -1, woodMarksID = -1, glassMarksID = -1, stoneMarksID = -1;
    int dirtMarksMeleeID = -1, metalMarksMeleeID = -1, woodMarksMeleeID = -1;
    int impactObjID = -1, markObjID = -1;
    std::vector<std::string> defaultImpactSounds, metalImpactSounds, woodImpactSounds, waterImpactSounds,
        glassImpactSounds, fleshImpactSounds, stoneImpactSounds;
    std::vector<std::string> defaultImpactSoundsMelee, metalImpactSoundsMelee, woodImpactSoundsMelee,
        fleshImpactSoundsMelee, stoneImpactSoundsMelee;
    std::string hitSound;  // the clip chosen for the last impact
    float hitVolumeAmt = 1.0f;
    eng::Ref<eng::ParticleSystem> npcTracerParticles, playerTracerParticles, bubbleParticles;
    eng::Ref<PlayerWeapons> PlayerWeaponsComponent;  // the player's current weapon sets the impact volume

    bool ImpactEffects(eng::Collider* hitcol, eng::Vec3 hitPoint, bool NpcAttack, bool meleeAttack,
                       eng::Vec3 rayNormal);
    // The mark placed for a hit, or null for surfaces that take none.
    eng::GameObject* BulletMarks(const eng::RaycastHit& hit, bool meleeAttack);
    void BulletTracers(eng::Vec3 direction, eng::Vec3 position, float tracerDist, float tracerDistSwim, bool isPlayer);
    void ExplosionEffect(eng::Vec3 position);

private:
    void emitAt(eng::GameObject* effect, eng::Vec3 position, eng::Quat rotation);
};

}  // namespace sf
