#pragma once
// The behaviours that give an EnemyBase its kind: one stands and fires, one walks
// sideways between two points, one runs along a list of points, one hides behind
// cover. Each turns toward the enemy's target while it may look at the player.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/math/Math.hpp"

namespace sf {

class EnemyBase;

// What EnemyBase asks of its kind.
class EnemyKind : public eng::Component {
    ENG_COMPONENT(EnemyKind, eng::Component)
public:
    bool canLookAtPlayer = false;  // turn toward the target each frame
    eng::Ref<EnemyBase> enemyBase;

    void Awake() override;
    void Update() override;

    virtual void activateEnemy() = 0;  // woken
    virtual void Fire();               // one shot, then the next after fireSpeed
    virtual void deadAction();         // dying (bullet or grenade)
    virtual void flashedEnemy();       // blinded
    virtual void recoverFromFlash();   // blindness over: fire from where it stands

protected:
    void fireAfter(float seconds);
    float fireSpeed() const;
    float randomIn(float lo, float hi);
};

class EnemyStationary : public EnemyKind {
    ENG_COMPONENT(EnemyStationary, EnemyKind)
public:
    void activateEnemy() override;
};

class EnemyStrafer : public EnemyKind {
    ENG_COMPONENT(EnemyStrafer, EnemyKind)
public:
    float strafeSpeed = 1.0f;
    float fireIntervalMin = 1.0f, fireIntervalMax = 2.0f;  // firing pause between walks
    float strafIntervalMin = 1.0f, strafIntervalMax = 2.0f;  // one walk's duration
    eng::Vec3 initialPos{};
    eng::Vec3 maxMoveToPos{};
    bool isMoveRight = false;
    float startWait = 0.0f;
    eng::Vec3 targetPos{};
    bool canMove = false;

    void Awake() override;
    void Update() override;
    void activateEnemy() override;
    void deadAction() override;
    void flashedEnemy() override;
    void recoverFromFlash() override;
    void startStrafing();
    void stopStraffing();

private:
    void showWalk();
};

class EnemyRunner : public EnemyKind {
    ENG_COMPONENT(EnemyRunner, EnemyKind)
public:
    std::vector<eng::Vec3> moveToPoints;  // [0] becomes the own position
    int currentPointIndex = 0;
    float startDelay = 0.0f;
    float stayTimeMin = 1.0f, stayTimeMax = 2.0f;
    bool stopAtLast = false;

    static constexpr float kRunSpeed = 4.0f;

    void Awake() override;
    void activateEnemy() override;
    void deadAction() override;
    void flashedEnemy() override;
    eng::Sequence runAtPoint(float wait);
};

class EnemyHider : public EnemyKind {
    ENG_COMPONENT(EnemyHider, EnemyKind)
public:
    float hideTimeMin = 1.0f, hideTimeMax = 2.0f;
    float fireTimeMin = 1.0f, fireTimeMax = 2.0f;

    void Awake() override;
    void activateEnemy() override;
    void hideBehind();
    void comeOutAndFire();
};

}  // namespace sf
