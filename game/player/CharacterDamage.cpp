/*
 * Carries one character from its first hit to its death. ApplyDamage is the main entry: it may
 * raise the alarm, lets the brain react, lowers the hit points and stores the hit's direction and
 * origin. At zero it hides the markers, notifies listeners and the mission, and picks a death path
 * by the number of listed bodies. Die replaces the object with a corpse copy, while RagDollDie
 * keeps it and hands it to physics. Both retire the brain through deathBookkeeping first, and both
 * push along the stored attackDir2, so that must be written before either runs.
 */
#include "game/player/CharacterDamage.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/minimap/Minimap.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/AI.hpp"
#include "game/enemies/NPCRegistry.hpp"
#include "game/enemies/NPCSpawner.hpp"
#include "game/mission/GameController.hpp"
#include "game/mission/LevelController.hpp"
#include "game/mission/LevelControllerLevelMode.hpp"
#include "game/mission/MissionController.hpp"
#include "game/mission/UIController.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/PlayerWeapons.hpp"
#include "game/player/RagdollHelper.hpp"
#include "game/player/RemoveBody.hpp"
#include "game/player/WeaponBehavior.hpp"
#include "game/mission/MapMarker.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(CharacterDamage) {
    t.field("onDie", &CharacterDamage::onDie);
    t.field("AIComponent", &CharacterDamage::AIComponent);
    t.field("RemoveBodyComponent", &CharacterDamage::RemoveBodyComponent);
    t.field("hitPoints", &CharacterDamage::hitPoints);
    t.field("attackForce", &CharacterDamage::attackForce);
    t.field("gunItem", &CharacterDamage::gunItem);
    t.field("gunObj", &CharacterDamage::gunObj);
    t.field("gunItemRotation", &CharacterDamage::gunItemRotation);
    t.field("bodies", &CharacterDamage::bodies);
    t.field("deadReplacement", &CharacterDamage::deadReplacement);
    t.field("dieSound", &CharacterDamage::dieSound);
    t.field("notParent", &CharacterDamage::notParent);
    t.field("removeBody", &CharacterDamage::removeBody);
    t.field("bodyStayTime", &CharacterDamage::bodyStayTime);
    t.field("gunStayTime", &CharacterDamage::gunStayTime);
    t.field("sloMoDeathChance", &CharacterDamage::sloMoDeathChance);
    t.field("sloMoBackstab", &CharacterDamage::sloMoBackstab);
    t.field("sloMoDeathTime", &CharacterDamage::sloMoDeathTime);
    t.field("sloMoBackstabTime", &CharacterDamage::sloMoBackstabTime);
    t.field("raymask", &CharacterDamage::raymask);
    t.field("isFriendlyWolf", &CharacterDamage::isFriendlyWolf);
    // The public name ApplyDamage is bound to the one-argument form, so callers by name never
    // supply an attacker.
    t.op("ApplyDamage", &CharacterDamage::ApplyDamageAmount);
    t.op("Die", &CharacterDamage::Die);
    t.validate([](const CharacterDamage& c, std::vector<std::string>& errs) {
        if (c.sloMoDeathChance < 0.0f || c.sloMoDeathChance > 1.0f) errs.push_back("sloMoDeathChance must be within 0..1");
        if (c.bodyStayTime < 0.0f) errs.push_back("bodyStayTime must not be negative");
    });
}

namespace {

FPSPlayer* findPlayer(eng::World& w) { return w.findObjectOfType<FPSPlayer>(); }

// Falls back to 2.0 for a missing object or capsule, so the quarter taken in ApplyDamage is then
// 0.5.
float capsuleHeightOf(eng::GameObject* player) {
    if (!player) return 2.0f;
    if (auto* c = player->getComponent<eng::CapsuleCollider>()) return c->height;
    return 2.0f;
}

}  // namespace

// A character's brain sits on the character itself: without it no shot would count.
void CharacterDamage::Awake() {
    // A brain that is already assigned is kept; the lookup covers only this object.
    if (!AIComponent) AIComponent = getComponent<AI>();
}

// Sets the base for the 65% test in ApplyDamage. It runs on every enable, so a character enabled
// again at 40 points has 40 as its new base.
void CharacterDamage::OnEnable() { initialHitPoints = hitPoints; }

// With no attacker and isPlayer false, this form cannot turn the brain, count as a backstab or
// start slow motion. It can still raise the alarm and kill.
void CharacterDamage::ApplyDamageAmount(float damage) {
    ApplyDamage(damage, {}, transform().position(), nullptr, false, false, nullptr, 0.0f);
}

// Does nothing if the brain already hunts the player, if the first child carries the sniper tag,
// or if the alarm is on. The flag is set before the routine starts, so further hits during the
// same alarm do not start it again.
void CharacterDamage::raiseAlarm() {
    AI* ai = AIComponent.get();
    if (ai && ai->huntPlayer) return;
    const auto& kids = gameObject().children();
    if (!kids.empty() && kids.front()->compareTag("sniperEnemy")) return;
    auto* gc = GameController::instance.get();
    if (!gc || gc->alarm) return;
    gc->alarm = true;
    // The siren is the HUD object's ninth sound source.
    if (auto* ui = UIController::instanse.get()) {
        auto sources = ui->gameObject().getComponents<eng::AudioSource>();
        // The size check keeps index 8 valid when the HUD object has fewer than nine sources.
        if (sources.size() > 8) sources[8]->setEnabled(true);
    }
    gc->StartAlarmOffRoutine();
}

void CharacterDamage::ApplyDamage(float damage, eng::Vec3 attackDir, eng::Vec3 attackerPos,
                                  eng::GameObject* attacker, bool isPlayer, bool isExplosion,
                                  eng::Rigidbody* hitBody, float bodyForce) {
    // Runs before the dead check, so even a hit on a body lying as a ragdoll can raise the alarm.
    raiseAlarm();
    // A ragdoll keeps this component, so this return stops later hits from repeating the death
    // steps.
    if (hitPoints <= 0.0f) return;

    AI* ai = AIComponent.get();
    float now = static_cast<float>(world().time().time());
    // The ratio uses the points left before this hit is subtracted. From 100, a hit of 40 leaves
    // 60 without a reaction; the next hit sees 0.60 and turns the brain. The check on
    // initialHitPoints also keeps the division off zero.
    if (ai && !ai->damaged && !ai->huntPlayer && initialHitPoints > 0.0f && hitPoints / initialHitPoints < 0.65f &&
        attacker && !isExplosion) {
        if (isPlayer) {
            if (!ai->ignoreFriendlyFire) ai->beAttacked(attacker, nullptr, 0.25f * capsuleHeightOf(attacker));
        } else if (AI* other = attacker->getComponent<AI>(); other && other->factionNum != ai->factionNum) {
            ai->beAttacked(attacker, other, other->eyeHeight);
        }
        // Set even when friendly fire is ignored or the attacker shares the faction, so later hits
        // skip the whole reaction while the flag stands.
        ai->damaged = true;
    }

    // Tested with the plain damage first: a hit that kills by itself goes straight to zero and
    // skips the backstab bonus and its slow motion.
    if (hitPoints - damage > 0.0f) {
        bool backstab = false;
        if (isPlayer && ai && ai->playerIsBehind) {
            FPSPlayer* player = findPlayer(world());
            WeaponBehavior* weapon = player ? player->currentWeapon() : nullptr;
            backstab = weapon && weapon->meleeActive;
        }
        if (backstab) {
            hitPoints -= damage * 32.0f;  // any backstab kills
            if (sloMoBackstab)
                if (FPSPlayer* player = findPlayer(world())) player->startBulletTime(sloMoBackstabTime);
        } else {
            hitPoints -= damage;
        }
    } else {
        hitPoints = 0.0f;
    }

    // Kept in fields because the pushes happen later, in Die or a frame on in ApplyForce.
    attackerPos2 = attackerPos;
    attackDir2 = attackDir;
    explosionCheck = isExplosion;
    if (ai) ai->attackedTime = now;

    if (hitPoints > 0.0f) return;
    // The backstab multiplier can overshoot: 100 points and a hit of 10 give -220, brought back to
    // 0 here.
    hitPoints = 0.0f;
    if (auto* marker = gameObject().getComponent<eng::MinimapMarker>()) marker->setEnabled(false);
    // The radar switches markers back on by component; the flag keeps a dead one hidden.
    if (auto* marker = gameObject().getComponent<MapMarker>()) marker->isActive = false;
    const auto& kids = gameObject().children();
    if (kids.size() > 1) kids[1]->setActive(false);  // health bar
    // Listeners run before the kill report and before either death path starts.
    onDie.invoke({}, gameObject().name());
    if (ai)
        if (auto* voice = ai->vocalFx.get()) voice->Stop();
    if (!isFriendlyWolf) reportKill(isPlayer);
    // A draw of exactly 0 would pass the <= test against a chance of 0, so the first check keeps 0
    // meaning never.
    if (isPlayer && sloMoDeathChance > 0.0f && world().random().value() <= sloMoDeathChance)
        if (FPSPlayer* player = findPlayer(world())) player->startBulletTime(sloMoDeathTime);

    // Zero or one listed body means a corpse copy; two or more mean a ragdoll.
    if (bodies.size() <= 1)
        Die();
    else if (!ragdollActive)
        RagDollDie(hitBody, bodyForce);
}

// The flag is set before the mission is looked up, so a kill with no live mission is used up too
// and is not reported later.
void CharacterDamage::reportKill(bool) {
    if (killReported_) return;
    killReported_ = true;
    if (auto* mission = MissionController::live()) mission->enemyKilled(gameObject());
}

// Shared by both deaths. It must run while the brain still exists, or the registry and spawner
// would go on listing a dead character.
void CharacterDamage::deathBookkeeping() {
    AI* ai = AIComponent.get();
    if (ai) {
        if (auto* reg = ai->NPCRegistryComponent.get()) reg->UnregisterNPC(ai);
        if (auto* spawner = ai->NPCSpawnerComponent.get()) spawner->UnregisterSpawnedNPC(ai);
        if (auto* agent = ai->agent.get()) agent->stop();
        ai->stopAll();
    }
}

// Can also be called by name, in which case onDie and the kill report are skipped because they
// belong to ApplyDamage. Without a corpse template the object simply disappears.
void CharacterDamage::Die() {
    if (!dieSound.empty()) eng::AudioSource::PlayClipAtPoint(world(), dieSound, transform().position(), 1.0f);
    deathBookkeeping();
    eng::Log::write("e k charcter damage Die()");

    if (auto* corpseTemplate = deadReplacement.get()) {
        eng::GameObject& corpse = world().instantiate(*corpseTemplate);
        corpse.transform().setPosition(transform().position());
        corpse.transform().setRotation(transform().rotation());
        corpse.setActive(true);
        dead = &corpse;
        // Push the chest (or whatever body is nearest the hit) away from the attacker.
        eng::Rigidbody* chest = nullptr;
        // The loop does not stop at a match, so with several bodies named "Chest" the last one is
        // pushed.
        for (auto* body : corpse.getComponentsInChildren<eng::Rigidbody>())
            if (body->gameObject().name() == "Chest") chest = body;
        if (!chest) {
            eng::RaycastHit hit;
            if (eng::Physics::SphereCast(world(), attackerPos2, 0.2f, attackDir2.normalized(), hit, 100.0f, raymask) &&
                hit.rigidbody)
                chest = hit.rigidbody;
        }
        if (!chest) chest = corpse.getComponent<eng::Rigidbody>();
        // Normalizing makes the push independent of the length of the hit direction; the default
        // attackForce of 2.75 gives an impulse of 27.5.
        if (chest) chest->AddForce(attackDir2.normalized() * attackForce * 10.0f, eng::ForceMode::Impulse);
        if (auto* remover = corpse.getComponent<RemoveBody>()) remover->bodyStayTime = bodyStayTime;
    }
    world().destroy(&gameObject());
}

void CharacterDamage::RagDollDie(eng::Rigidbody* hitBody, float bodyForce) {
    if (!dieSound.empty()) eng::AudioSource::PlayClipAtPoint(world(), dieSound, transform().position(), 1.0f);
    deathBookkeeping();
    eng::Log::write("e k charcter damage Die()");
    ragdollActive = ragdollState = true;
    if (auto* helper = gameObject().getComponent<RagdollHelper>()) {
        helper->setRagdolled(true);
    } else {
        // Without a helper the animator has to stop first, or it would keep posing the bones that
        // physics is about to move.
        if (auto* anim = gameObject().getComponentInChildren<eng::Animator>()) anim->setEnabled(false);
        for (auto& b : bodies)
            if (auto* body = b.get()) body->isKinematic = false;
    }
    // From here on, hits that require a working brain, such as player shots, pass this body by.
    if (AI* ai = AIComponent.get()) ai->setEnabled(false);
    if (hitBody) startSequence("ApplyForce", ApplyForce(hitBody, bodyForce));
    if (removeBody) {
        // Reuses a remover already on the object, so the body does not end up with two.
        auto& remover = gameObject().getComponent<RemoveBody>() ? *gameObject().getComponent<RemoveBody>()
                                                                : gameObject().addComponent<RemoveBody>();
        remover.bodyStayTime = bodyStayTime;
    }
}

// Holds the body through a Ref because it may be destroyed during the one-frame wait. ApplyDamage
// returns early on a dead character, so attackDir2 still belongs to the killing hit.
eng::Sequence CharacterDamage::ApplyForce(eng::Rigidbody* body, float force) {
    eng::Ref<eng::Rigidbody> target = body;
    // The body turns physical at the next step; push it then.
    co_await eng::NextFrame();
    if (auto* b = target.get()) b->AddForce(attackDir2.normalized() * force * attackForce, eng::ForceMode::Impulse);
}

}  // namespace sf
