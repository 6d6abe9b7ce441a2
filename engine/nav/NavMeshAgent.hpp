#pragma once
// A character that walks the navigation mesh. While enabled it lives in the world's crowd
// (NavigationSystem), steers along its path, avoids other agents, and moves its object
// (and turns it toward where it walks, when updateRotation is on). Physics bodies on the
// object follow the transform.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/nav/Crowd.hpp"

namespace eng {

class NavigationSystem;

class NavMeshAgent : public Component {
    ENG_COMPONENT(NavMeshAgent, Component)
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    bool autoBraking = true;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the object's pivot sits this far above the agent's feet
    bool updatePosition = true;
    bool updateRotation = true;  // auto-rotation toward the walking direction
    int avoidanceQuality = 4;    // 0 none .. 4 high
    float separationWeight = 2.0f;

    // Sets the target and plans the path at once. False when the agent is disabled, off
    // the mesh, or the point is nowhere near the mesh.
    bool setDestination(Vec3 target);
    Vec3 destination() const;           // snapped to the mesh
    Vec3 requestedDestination() const;  // as given
    bool hasDestination() const;
    // Stopped agents brake to rest and keep their path.
    bool isStopped() const { return stopped_; }
    void setStopped(bool stopped);
    void stop() { setStopped(true); }
    void resume() { setStopped(false); }
    void resetPath();
    bool warp(Vec3 position);
    // Slides along the mesh by `offset`, keeping the path.
    void move(Vec3 offset);

    bool hasPath() const;
    bool pathPending() const { return false; }  // paths are planned synchronously
    NavPathStatus pathStatus() const;
    float remainingDistance() const;
    bool isOnNavMesh() const;
    Vec3 velocity() const;
    Vec3 desiredVelocity() const;
    Vec3 nextPosition() const;  // the simulated position (the object's when it follows)
    Vec3 steeringTarget() const;
    std::vector<Vec3> pathCorners() const;

    void OnEnable() override;
    void OnDisable() override;

    // Used by NavigationSystem.
    NavAgentParams crowdParams() const;
    int crowdId() const { return crowdId_; }

private:
    friend class NavigationSystem;
    Crowd* crowd() const;
    // Joins the crowd on first use too, so scripts on the same object can use the agent
    // from their own OnEnable, whatever the component order.
    bool ready() const;
    void join();

    int crowdId_ = -1;
    NavigationSystem* system_ = nullptr;
    bool stopped_ = false;
    NavAgentParams pushed_;   // last parameters given to the crowd
    Vec3 placedAt_;           // where the agent last put its object
    bool wantPath_ = false;   // a destination to re-plan if the mesh is replaced
    Vec3 wantTarget_;
};

}  // namespace eng
