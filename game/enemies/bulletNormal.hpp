#pragma once
// A terrorist's bullet: flies straight along its own forward axis, hurts the player
// it touches, and vanishes at its first contact; it is removed at the end of its
// lifetime whatever happened.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace eng {
class Collider;
struct Collision;
}  // namespace eng

namespace sf {

class FPSPlayer;

class bulletNormal : public eng::Component {
    ENG_COMPONENT(bulletNormal, eng::Component)
public:
    float LifeTime = 2.0f;
    float Damage = 5.0f;
    float speed = 100.0f;
    eng::Ref<FPSPlayer> fpsPlayer;  // the player met at the last contact with the player

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const eng::Collision& c) override;
    void OnTriggerEnter(eng::Collider& other) override;

    // One flight step of the frame's length.
    void Move();
    void DestroyBullet();
    // A contact with `other`: hurts the player it belongs to, then the bullet is spent.
    void HitObject(eng::GameObject& other);

    bool spent() const { return spent_; }

private:
    bool spent_ = false;
};

}  // namespace sf
