/*
 * Keeps a physics body hanging by switching its gravity off at Awake, then hands gravity back on
 * the first damage; the fallen flag makes that happen once.
 */
#include "game/player/AppleFall.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(AppleFall) {
    t.field("rb", &AppleFall::rb);
    t.field("aSource", &AppleFall::aSource);
    t.field("fallen", &AppleFall::fallen);
    t.op("ApplyDamage", &AppleFall::ApplyDamage);
}

void AppleFall::Awake() {
    if (!rb) rb = getComponent<eng::Rigidbody>();
    if (!aSource) aSource = getComponent<eng::AudioSource>();
    // Hangs in place until hit.
    if (auto* body = rb.get(); body && !fallen) body->useGravity = false;
}

void AppleFall::ApplyDamage(float /*damage*/) {
    if (fallen) return;
    fallen = true;
    const float scale = world().time().timeScale;
    if (auto* src = aSource.get()) {
        // Pitch follows the time scale, so slow motion deepens the sound: at 0.5 it falls between
        // 0.375 and 0.5.
        src->pitch = world().random().range(0.75f * scale, scale);
        src->Play();
    }
    if (auto* body = rb.get()) {
        body->useGravity = true;
        // A body at rest may be asleep, and gravity does not move it until it is woken.
        body->WakeUp();
    }
}

}  // namespace sf
