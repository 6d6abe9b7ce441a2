/*
 * Times a fuse from the moment the object is enabled and, once it has run out, sets off the
 * neighbouring explosive through its ordinary damage path.
 */
#include "game/player/GrenadeObject.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/player/ExplosiveObject.hpp"
#include "game/player/WeaponBehavior.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(GrenadeObject) {
    t.field("fuseTimeAmt", &GrenadeObject::fuseTimeAmt);
    t.field("startTime", &GrenadeObject::startTime);
    t.field("ExplosiveObjectComponent", &GrenadeObject::ExplosiveObjectComponent);
    t.field("WeaponBehaviorComponent", &GrenadeObject::WeaponBehaviorComponent);
}

void GrenadeObject::Start() {
    if (!ExplosiveObjectComponent) ExplosiveObjectComponent = getComponent<ExplosiveObject>();
    if (!ExplosiveObjectComponent)
        eng::Log::write("grenade \"" + gameObject().name() + "\": no ExplosiveObject on it; it will not go off");
}

// Each enable restarts the fuse, so a reactivated object does not inherit the elapsed time of an
// earlier throw.
void GrenadeObject::OnEnable() { startTime = static_cast<float>(world().time().time()); }

void GrenadeObject::Update() {
    auto* explosive = ExplosiveObjectComponent.get();
    if (!explosive || explosive->detonated) return;
    // With a start at 10 s and a 2.2 s fuse this first holds just after 12.2 s; one point above
    // the remaining hit points makes the damage exceed them.
    if (startTime + fuseTimeAmt < static_cast<float>(world().time().time()))
        explosive->ApplyDamage(explosive->hitPoints + 1.0f);
}

}  // namespace sf
