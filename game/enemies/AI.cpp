#include "game/enemies/AI.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "game/enemies/NPCRegistry.hpp"
#include "game/enemies/NPCSpawner.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/PlayerWeapons.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(AI) {
    t.field("spawned", &AI::spawned);
    t.field("playerObj", &AI::playerObj);
    t.field("NPCMgrObj", &AI::NPCMgrObj);
    t.field("CharacterDamageComponent", &AI::CharacterDamageComponent);
    t.field("agent", &AI::agent);
    t.field("AnimatorComponent", &AI::AnimatorComponent);
    t.field("objectWithAnims", &AI::objectWithAnims);
    t.field("randomSpawnChance", &AI::randomSpawnChance);
    t.field("runSpeed", &AI::runSpeed);
    t.field("walkSpeed", &AI::walkSpeed);
    t.field("factionNum", &AI::factionNum);
    t.field("huntPlayer", &AI::huntPlayer);
    t.field("patrolOnce", &AI::patrolOnce);
    t.field("walkOnPatrol", &AI::walkOnPatrol);
    t.field("waypointGroup", &AI::waypointGroup);
    t.field("firstWaypoint", &AI::firstWaypoint);
    t.field("standWatch", &AI::standWatch);
    t.field("followOnUse", &AI::followOnUse);
    t.field("shootRange", &AI::shootRange);
    t.field("attackRange", &AI::attackRange);
    t.field("listenRange", &AI::listenRange);
    t.field("shotDuration", &AI::shotDuration);
    t.field("sneakRangeMod", &AI::sneakRangeMod);
    t.field("shootAngle", &AI::shootAngle);
    t.field("delayShootTime", &AI::delayShootTime);
    t.field("eyeHeight", &AI::eyeHeight);
    t.field("ignoreFriendlyFire", &AI::ignoreFriendlyFire);
    t.field("searchMask", &AI::searchMask);
    t.op("SpawnNPC", &AI::SpawnNPC);
    t.op("CommandNPC", &AI::CommandNPC);
    t.op("ChangeFaction", &AI::ChangeFaction);
}

void AI::OnEnable() {}
void AI::Start() {}
void AI::SpawnNPC() {}
void AI::CommandNPC() {}
void AI::GoToPosition(eng::Vec3 position, bool runToPos) {
    startPosition = position;
    orderedMove = runToPos;
    cancelRotate = true;
}
eng::Sequence AI::RotateTowards(eng::Vec3, float, float, bool) { co_return; }
void AI::ChangeFaction(int f) {
    target.reset();
    factionNum = f;
}
void AI::SetAttributes(eng::GameObject*, const std::string&) {}
void AI::TravelToPoint(eng::Vec3) {}
void AI::SetSpeed(float) {}
bool AI::CanSeeTarget() { return false; }
int AI::PickNextWaypoint(int index) const { return index; }

void AI::beAttacked(eng::GameObject* attacker, AI* attackerAI, float eyeHeightOfTarget) {
    target = attacker;
    TargetAIComponent = attackerAI;
    targetEyeHeight = eyeHeightOfTarget;
    if (attackerAI)
        damaged = true;
    else
        playerAttacked = true;
    attackedTime = static_cast<float>(world().time().time());
}

void AI::stopAll() { stopAllSequences(); }

}  // namespace sf
