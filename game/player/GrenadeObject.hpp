#pragma once
// A thrown grenade: the explosive on the same object goes off when the fuse the
// throwing weapon set runs out (a longer pull leaves a shorter fuse).
#include "engine/core/Component.hpp"

namespace sf {

class ExplosiveObject;
class WeaponBehavior;

class GrenadeObject : public eng::Component {
    ENG_COMPONENT(GrenadeObject, eng::Component)
public:
    // Set by the weapon at each throw; the default is a full 2 s fuse plus the 0.2 s
    // the weapon adds, for grenades placed in a scene.
    float fuseTimeAmt = 2.2f;
    float startTime = 0.0f;  // when this throw became active
    eng::Ref<ExplosiveObject> ExplosiveObjectComponent;  // found on the object when empty
    eng::Ref<WeaponBehavior> WeaponBehaviorComponent;    // the weapon that threw it, if known

    void Start() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace sf
