/*
 * Creates soldiers at the spawner's own position while three limits allow it: soldiers alive,
 * total made, and time since the last one. Update checks the limits and calls SpawnNPC, which
 * copies a random template, hands it its orders and sends it towards the player's body or its
 * first waypoint. UnregisterSpawnedNPC takes a soldier off the list and reports the kill to the
 * wave manager. Npcs, spawnTime and spawnedNpcAmt carry the state between these calls.
 */
#include "game/enemies/NPCSpawner.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshAgent.hpp"

#include "game/enemies/AI.hpp"
#include "game/enemies/WaveManager.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(NPCSpawner) {
    t.field("WaveManager", &NPCSpawner::WaveManager);
    t.field("NPCPrefab", &NPCSpawner::NPCPrefab);
    t.field("spawnDelay", &NPCSpawner::spawnDelay);
    t.field("waypointGroup", &NPCSpawner::waypointGroup);
    t.field("firstWaypoint", &NPCSpawner::firstWaypoint);
    t.field("unlimitedSpawning", &NPCSpawner::unlimitedSpawning);
    t.field("huntPlayer", &NPCSpawner::huntPlayer);
    t.field("maxActiveNpcs", &NPCSpawner::maxActiveNpcs);
    t.field("NpcsToSpawn", &NPCSpawner::NpcsToSpawn);
    t.field("pauseSpawning", &NPCSpawner::pauseSpawning);
    t.validate([](const NPCSpawner& s, std::vector<std::string>& errs) {
        if (s.spawnDelay < 0.0f) errs.push_back("spawnDelay must not be negative");
        if (s.maxActiveNpcs < 0 || s.NpcsToSpawn < 0) errs.push_back("maxActiveNpcs and NpcsToSpawn must not be negative");
    });
}

int NPCSpawner::aliveCount() const {
    int n = 0;
    for (auto& ai : Npcs)
        if (ai) ++n;
    return n;
}

void NPCSpawner::Update() {
    if (pauseSpawning) return;
    float now = static_cast<float>(world().time().time());
    if (aliveCount() >= maxActiveNpcs) return;
    // The total counts soldiers ever made, not those alive. With maxActiveNpcs 3 and NpcsToSpawn
    // 5, three come first and two more as places free up.
    if (!unlimitedSpawning && spawnedNpcAmt >= NpcsToSpawn) return;
    if (now - spawnTime < spawnDelay) return;
    // A spawner without usable templates waits a whole delay before trying again.
    if (!SpawnNPC()) spawnTime = now;
}

AI* NPCSpawner::SpawnNPC() {
    std::vector<eng::GameObject*> templates;
    for (auto& p : NPCPrefab)
        if (p) templates.push_back(p.get());
    if (templates.empty()) {
        eng::Log::write("NPCSpawner '" + gameObject().name() + "': no soldier template to spawn");
        return nullptr;
    }
    eng::GameObject* original = templates[world().random().range(0, static_cast<int>(templates.size()))];
    eng::Vec3 pos = transform().position();
    eng::GameObject& inst = world().instantiate(*original);
    inst.transform().setPositionAndRotation(pos, transform().rotation());
    AI* ai = inst.getComponent<AI>();
    if (!ai) {
        eng::Log::write("NPCSpawner '" + gameObject().name() + "': template '" + original->name() + "' has no AI");
        world().destroy(&inst);
        return nullptr;
    }
    NPCInstance = &inst;
    Npcs.erase(std::remove_if(Npcs.begin(), Npcs.end(), [](const eng::Ref<AI>& n) { return !n; }), Npcs.end());
    Npcs.emplace_back(ai);
    // Orders are set before setActive below, so a copy of an inactive template already has them
    // when it wakes.
    ai->NPCSpawnerComponent = this;
    ai->huntPlayer = huntPlayer;
    ai->spawned = true;
    ai->waypointGroup = waypointGroup;
    ai->firstWaypoint = firstWaypoint;
    ai->walkOnPatrol = false;
    ai->standWatch = false;
    ai->startPosition = pos;
    // A template left active has woken (and started) at the template's place: move it here.
    if (auto* agent = ai->agent.get()) agent->warp(pos);
    inst.setActive(true);
    ai->SpawnNPC();
    // Success restarts the delay here, so a direct call to SpawnNPC also pushes back the next
    // timed one.
    spawnTime = static_cast<float>(world().time().time());
    if (huntPlayer) {
        if (auto* body = ai->playerBody()) {
            ai->speedAmt = ai->runSpeed;
            ai->TravelToPoint(body->transform().position());
        }
    } else {
        // firstWaypoint counts from 1: the value 1 picks waypointGroup[0], while 0 gives -1 and
        // the soldier gets no travel order here.
        int first = firstWaypoint - 1;
        if (first >= 0 && first < static_cast<int>(waypointGroup.size()) && waypointGroup[first]) {
            ai->speedAmt = ai->runSpeed;
            ai->TravelToPoint(waypointGroup[first]->transform().position());
        }
    }
    ++spawnedNpcAmt;
    return ai;
}

void NPCSpawner::UnregisterSpawnedNPC(AI* ai) {
    // Looked up before the erase, which would remove the evidence. A second call for the same
    // soldier, or a null one, finds nothing and so reports no kill, though emptied references are
    // still dropped.
    bool known = ai && std::any_of(Npcs.begin(), Npcs.end(), [ai](const eng::Ref<AI>& n) { return n.get() == ai; });
    Npcs.erase(std::remove_if(Npcs.begin(), Npcs.end(), [ai](const eng::Ref<AI>& n) { return !n || n.get() == ai; }),
               Npcs.end());
    if (!known) return;
    if (auto* waves = WaveManager.get(); waves && waves->isActiveAndEnabled()) waves->NpcKilled();
}

}  // namespace sf
