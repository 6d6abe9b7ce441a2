/*
 * Routes one hit on one object to the receivers found there. Deliver turns the object's layer into
 * a bit and tests it against the masks in Reach; the character, player and prop branches are
 * independent, so one object can pass through several. Each branch records in Taken whom it handed
 * the hit to, which does not say that any damage was done.
 */
#include "game/player/Damage.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "game/enemies/AI.hpp"
#include "game/enemies/EnemyBase.hpp"
#include "game/enemies/TerroristController.hpp"
#include "game/enemies/Vanta_DamageManager.hpp"
#include "game/mission/MissionController.hpp"
#include "game/shell/Globals.hpp"
#include "game/player/AppleFall.hpp"
#include "game/player/BreakableObject.hpp"
#include "game/player/CharacterDamage.hpp"
#include "game/player/ExplosiveObject.hpp"
#include "game/player/FPSPlayer.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"
#include "game/player/LocationDamage.hpp"
#include "game/player/MineExplosion.hpp"

namespace sf::damage {

namespace {

// A missing brain counts as off, so an attacker that asks for brainOn passes over a soldier
// without one.
bool brainOn(const eng::Ref<AI>& ai) { return ai && ai->isActiveAndEnabled(); }

// A soldier's receivers on the object: its root (CharacterDamage) and its body part
// (LocationDamage, which passes the hit on to the root by its own rules).
void toCharacter(eng::GameObject& target, const Hit& hit, const Reach& reach, Taken& took) {
    // Root and part are tested separately, each by its own brain reference, so an object with both
    // is handed the hit through each.
    if (auto* root = target.getComponent<CharacterDamage>(); root && (!reach.brainOn || brainOn(root->AIComponent))) {
        root->ApplyDamage(hit.amount, hit.direction, hit.from, hit.attacker, hit.byPlayer, hit.explosion, hit.body,
                          hit.bodyForce);
        took.character = root;
    }
    if (auto* part = target.getComponent<LocationDamage>(); part && (!reach.brainOn || brainOn(part->AIComponent))) {
        part->ApplyDamage(hit.amount, hit.direction, hit.from, hit.attacker, hit.byPlayer, hit.explosion);
        took.part = part;
    }
    // The scripted enemies take grenades and flashbangs on their own rules.
    if (reach.simpleEnemies) took.enemy = EnemyBase::blastOn(&target, hit.amount, hit.from);
    if (reach.scriptedShot && EnemyBase::isScriptedEnemy(target))
        if (auto* mission = MissionController::live()) {
            mission->hitEnemy(hit.amount, &target, hit.direction);
            // Set once a live mission has been given the hit, whatever the mission then does with
            // it.
            took.enemy = true;
        }
    // For a blast the object must also have a TerroristController. That keeps the blast off the
    // other body parts, and it is why the flash branch can use the controller without a null
    // check.
    if (reach.terrorists)
        if (auto* part = target.getComponent<Vanta_DamageManager>();
            part && (!hit.explosion || target.getComponent<TerroristController>())) {
            // A flashbang blinds a terrorist, as it blinds the scripted enemies, and hurts nobody.
            if (hit.explosion && Globals::isFlashSelected)
                target.getComponent<TerroristController>()->MakeEnemyFlash();
            else
                part->ApplyDamage(hit.amount, hit.direction, hit.from, hit.attacker, hit.byPlayer, hit.explosion,
                                  target.compareTag("EnemyHead"));
            took.terrorist = part;
        }
}

void toPlayer(eng::GameObject& target, const Hit& hit, Reached* once, Taken& took) {
    FPSPlayer* p = PlayerOf(target, hit.player);
    if (!p) return;
    if (once) {
        // Returns before took.player is set: with two colliders of one player in a blast, the
        // first reports the player and the second reports nothing.
        if (std::find(once->players.begin(), once->players.end(), p) != once->players.end()) return;
        once->players.push_back(p);
    }
    // A blast has no attacker the player could turn a blocking weapon towards.
    p->ApplyDamage(hit.amount, hit.explosion ? nullptr : hit.attacker, hit.melee);
    took.player = p;
}

// A hanging prop drops; besides it, the first breakable, explosive or mine takes it.
void toProp(eng::GameObject& target, const Hit& hit, Taken& took) {
    if (auto* apple = target.getComponent<AppleFall>()) {
        apple->ApplyDamage(hit.amount);
        took.hangingProp = apple;
    }
    // A breakable wins wherever it sits among the components; between an explosive and a mine,
    // component order decides.
    if (auto* breakable = target.getComponent<BreakableObject>()) {
        breakable->ApplyDamage(hit.amount);
        took.prop = breakable;
        return;
    }
    // Each match returns right after its ApplyDamage call, so the walk never resumes over a
    // component list which that call may have changed.
    for (auto& c : target.components()) {
        if (!c || c->isDestroyPending()) continue;
        if (auto* e = dynamic_cast<ExplosiveObject*>(c.get())) {
            e->ApplyDamage(hit.amount);
            took.prop = e;
            return;
        }
        if (auto* m = dynamic_cast<MineExplosion*>(c.get())) {
            m->ApplyDamage(hit.amount);
            took.prop = m;
            return;
        }
    }
}

}  // namespace

// The object's own links come before `known`, so a hit on another player is not credited to the
// one the attacker knows. The result is null when all three fail.
FPSPlayer* PlayerOf(eng::GameObject& go, FPSPlayer* known) {
    if (auto* p = go.getComponentInParent<FPSPlayer>()) return p;
    if (auto* walker = go.getComponentInParent<FPSRigidBodyWalker>())
        if (auto* p = walker->FPSPlayerComponent.get()) return p;
    return known;
}

Taken Deliver(eng::GameObject& target, const Hit& hit, const Reach& reach, Reached* once) {
    Taken took;
    const int n = target.layer();
    // A layer outside 0..31 has no bit and becomes 0, which matches no mask, not even kEveryLayer.
    // The "Player" tag can still match.
    const std::uint32_t layer = n >= 0 && n < 32 ? layers::bit(n) : 0u;
    if (reach.characters & layer) toCharacter(target, hit, reach, took);
    if ((reach.player & layer) || (reach.playerTag && target.compareTag("Player"))) toPlayer(target, hit, once, took);
    if (reach.props & layer) toProp(target, hit, took);
    return took;
}

}  // namespace sf::damage
