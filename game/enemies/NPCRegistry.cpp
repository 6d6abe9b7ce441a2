/*
 * Keeps the list of soldiers and picks whom each one should attack. Soldiers are added and removed
 * through RegisterNPC and UnregisterNPC; FindClosestTarget then compares the nearest hostile
 * soldier with the player and writes its choice straight into the AI passed in. The distances it
 * works out are kept in members that each call overwrites, so they describe the latest search
 * alone. MoveFolowingNpcs passes a move order to the player's followers.
 */
#include "game/enemies/NPCRegistry.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"

#include "game/enemies/AI.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(NPCRegistry) {
    t.field("Npcs", &NPCRegistry::Npcs);
    t.field("playerObj", &NPCRegistry::playerObj);
    t.field("playerTransform", &NPCRegistry::playerTransform);
    t.field("FPSWalker", &NPCRegistry::FPSWalker);
}

namespace {

// Faction f hunts faction g: 1 hunts 2 and 3, 2 hunts 1 and 3, 3 hunts 1 and 2.
bool hunts(int f, int g) { return f != g && f >= 1 && f <= 3 && g >= 1 && g <= 3; }

}  // namespace

void NPCRegistry::Start() {
    // Each reference is searched for only if empty, and in this order, because the later ones are
    // taken from playerObj.
    if (!playerObj)
        if (auto* walker = world().findObjectOfType<FPSRigidBodyWalker>()) playerObj = &walker->gameObject();
    if (!playerTransform) playerTransform = playerObj;
    if (!FPSWalker)
        if (auto* body = playerObj.get()) FPSWalker = body->getComponent<FPSRigidBodyWalker>();
}

void NPCRegistry::RegisterNPC(AI* ai) {
    if (!ai) return;
    // Keeps each soldier in the list once, however often it registers.
    for (auto& n : Npcs)
        if (n.get() == ai) return;
    Npcs.emplace_back(ai);
}

void NPCRegistry::UnregisterNPC(AI* ai) {
    // Dead handles go too, so the list never holds soldiers that are gone.
    Npcs.erase(std::remove_if(Npcs.begin(), Npcs.end(), [ai](const eng::Ref<AI>& n) { return !n || n.get() == ai; }),
               Npcs.end());
}

void NPCRegistry::FindClosestTarget(eng::GameObject* npc, AI* ai, eng::Vec3 position, float distance, int faction) {
    if (!ai) return;
    // The player as the soldier knows it.
    eng::GameObject* body = ai->playerBody();
    if (!body) body = playerTransform.get();
    FPSRigidBodyWalker* walker = ai->FPSWalker.get();
    if (!walker && body) walker = body->getComponent<FPSRigidBodyWalker>();

    playerDistMod = distance;
    // Sneaking shortens the range for the player alone, and not once the soldier has heard them.
    // With a distance of 40 and a sneakRangeMod of 0.5, a crouched player is noticed within 20 and
    // a prone one within 15.
    if (!ai->heardPlayer && walker) {
        if (walker->crouched)
            playerDistMod = distance * ai->sneakRangeMod;
        else if (walker->prone)
            playerDistMod = distance * ai->sneakRangeMod * 0.75f;
    }

    AI* nearest = nullptr;
    // Starting at the search distance makes it the limit too: a soldier exactly that far away is
    // not taken.
    nearestNpcDist = distance;
    for (auto& ref : Npcs) {
        AI* other = ref.get();
        if (!other || other == ai || !hunts(faction, other->factionNum)) continue;
        // Disabled soldiers stay in the list but are passed over.
        if (&other->gameObject() == npc || !other->isActiveAndEnabled()) continue;
        const eng::Vec3 at = other->transform().position();
        // Clearly beyond the nearest so far: no square root (the margin keeps the exact test).
        if ((at - position).sqrLength() > nearestNpcDist * nearestNpcDist * 1.001f) continue;
        NpcDist = eng::Vec3::distance(at, position);
        if (NpcDist < nearestNpcDist) {
            nearestNpcDist = NpcDist;
            nearest = other;
        }
    }

    playerDist = body ? eng::Vec3::distance(body->transform().position(), position) : distance + 1.0f;
    // Faction 1 does not attack the player. For the others the player must be strictly nearer than
    // the nearest hostile soldier, so a tie goes to the soldier.
    if (faction != 1 && body && body->activeInHierarchy() && playerDist < playerDistMod &&
        (!nearest || playerDist < nearestNpcDist)) {
        ai->target = body;
        ai->TargetAIComponent.reset();
        ai->pursueTarget = false;
        float height = 2.0f;
        if (auto* capsule = body->getComponent<eng::CapsuleCollider>()) height = capsule->height;
        // A quarter of the capsule's height, 0.5 for a height of 2; NPCAttack adds it to its aim
        // at a standing player.
        ai->targetEyeHeight = height * 0.25f;
        return;
    }
    // A soldier with huntPlayer set ignores other soldiers. When neither branch applies, the AI's
    // present target is left as it was.
    if (nearest && !ai->huntPlayer) {
        ai->target = &nearest->gameObject();
        ai->TargetAIComponent = nearest;
        ai->pursueTarget = false;
        ai->targetEyeHeight = nearest->eyeHeight;
    }
}

void NPCRegistry::MoveFolowingNpcs(eng::Vec3 position) {
    bool answered = false;
    for (auto& ref : Npcs) {
        AI* npc = ref.get();
        if (!npc || npc->factionNum != 1 || npc->leadPlayer) continue;
        // Takes those who follow the player and those already under a move order, so a second
        // order can redirect them.
        if (!npc->followPlayer && !npc->orderedMove) continue;
        npc->GoToPosition(position, true);
        // One soldier answers for the whole group, so the voice lines do not overlap.
        if (!answered) {
            npc->playMoveToLine();
            answered = true;
        }
    }
}

}  // namespace sf
