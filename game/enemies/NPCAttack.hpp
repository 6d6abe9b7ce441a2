#pragma once
// A soldier's weapon: instant-hit shots in bursts with spread, muzzle flash and shot
// sound. The brain (AI) starts a burst with Fire(); Update keeps it going.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"
#include "engine/physics/Physics.hpp"

namespace eng {
class AudioSource;
class Renderer;
}  // namespace eng

namespace sf {

class AI;
class FPSRigidBodyWalker;
class WeaponEffects;

class NPCAttack : public eng::Component {
    ENG_COMPONENT(NPCAttack, eng::Component)
public:
    eng::Ref<AI> AIComponent;
    eng::Ref<WeaponEffects> WeaponEffectsComponent;
    eng::Ref<FPSRigidBodyWalker> FPSWalker;
    eng::Ref<eng::GameObject> playerObj;
    eng::Ref<eng::GameObject> myTransform;
    eng::Vec3 targetPos{};  // aim point of the last shot
    float inaccuracy = 0.5f;  // world units per axis
    float fireRate = 0.097f;
    int burstShots = 0;
    int randomShots = 0;
    float force = 20.0f;
    float damage = 10.0f;
    bool isMeleeAttack = false;
    float damageAmt = 0.0f;  // damage of the last shot
    bool doneShooting = true;
    int shotsFired = 0;
    bool randBurstState = false;
    int randShotsAmt = 0;
    bool shooting = false;
    bool reloading = false;
    bool impactSoundRoomMade = false;  // this soldier's room in the impact-sound pool
    bool mFlashState = false;
    eng::Vec3 rayOrigin{};
    eng::Vec3 targetDir{};
    eng::Ref<eng::GameObject> hitObject;  // what the last shot hit
    eng::Ref<eng::Renderer> muzzleFlash;
    eng::Ref<eng::GameObject> muzzleFlashTransform;
    std::string firesnd;
    float fireFxRandPitch = 0.86f;
    eng::Ref<eng::AudioSource> aSource;
    float shootStartTime = 0.0f;

    void OnEnable() override;
    void Update() override;

    void Fire();

private:
    float now() const;
    bool targetValid() const;
    void shoot();
    void hitSomething(const eng::RaycastHit& hit, eng::Vec3 direction);
};

}  // namespace sf
