#pragma once
// The scene's list of soldiers (on the object named "NPC Manager"), used to find the
// closest hostile target and to move friendly followers.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace sf {

class AI;
class FPSRigidBodyWalker;

class NPCRegistry : public eng::Component {
    ENG_COMPONENT(NPCRegistry, eng::Component)
public:
    std::vector<eng::Ref<AI>> Npcs;
    eng::Ref<eng::GameObject> playerObj;
    eng::Ref<eng::GameObject> playerTransform;
    eng::Ref<FPSRigidBodyWalker> FPSWalker;
    float nearestNpcDist = 0.0f, NpcDist = 0.0f, playerDist = 0.0f, playerDistMod = 0.0f;

    void Start() override;

    void RegisterNPC(AI* ai);
    void UnregisterNPC(AI* ai);
    void FindClosestTarget(eng::GameObject* npc, AI* ai, eng::Vec3 position, float distance, int faction);
    void MoveFolowingNpcs(eng::Vec3 position);
};

}  // namespace sf
