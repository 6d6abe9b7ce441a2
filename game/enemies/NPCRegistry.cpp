#include "game/enemies/NPCRegistry.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"

#include "game/enemies/AI.hpp"
#include "game/player/FPSRigidBodyWalker.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(NPCRegistry) {
    t.field("Npcs", &NPCRegistry::Npcs);
    t.field("playerObj", &NPCRegistry::playerObj);
    t.field("playerTransform", &NPCRegistry::playerTransform);
    t.field("FPSWalker", &NPCRegistry::FPSWalker);
}

void NPCRegistry::RegisterNPC(AI* ai) {
    if (!ai) return;
    for (auto& n : Npcs)
        if (n.get() == ai) return;
    Npcs.emplace_back(ai);
}

void NPCRegistry::UnregisterNPC(AI* ai) {
    // Dead handles go too, so the list never holds soldiers that are gone.
    Npcs.erase(std::remove_if(Npcs.begin(), Npcs.end(), [ai](const eng::Ref<AI>& n) { return !n || n.get() == ai; }),
               Npcs.end());
}

void NPCRegistry::FindClosestTarget(eng::GameObject*, AI*, eng::Vec3, float, int) {}
void NPCRegistry::MoveFolowingNpcs(eng::Vec3) {}

}  // namespace sf
