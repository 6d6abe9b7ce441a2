#pragma once
// Crowd of agents walking a NavMesh, on top of Detour's dtCrowd (steering, local avoidance,
// collision between agents, staying on the mesh). Paths are planned synchronously when a
// destination is set, so distance and status queries are valid on the same frame.
#include <memory>
#include <vector>

#include "engine/nav/NavQuery.hpp"

class dtCrowd;

namespace eng {

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;           // top speed, m/s
    float acceleration = 8.0f;    // m/s^2, also used to brake
    float stoppingDistance = 0.0f;  // comes to rest this far (along the path) before the end
    float separationWeight = 2.0f;  // how hard agents keep apart; 0 turns separation off
    bool autoBraking = true;        // slow down so the agent stops at stoppingDistance
    int avoidanceQuality = 4;       // 0 none, 1 low .. 4 high
    bool operator==(const NavAgentParams&) const = default;
};

class Crowd {
public:
    static constexpr int kDefaultMaxAgents = 256;
    // Within this distance of its path's end an agent has arrived and its path is cleared.
    static constexpr float kArrivalDistance = 0.05f;
    // Path corners each agent holds without growing its storage.
    static constexpr int kCornerRoom = 32;

    // The mesh must outlive the crowd. maxAgentRadius 0 picks one from the mesh settings.
    explicit Crowd(const NavMesh& mesh, int maxAgents = kDefaultMaxAgents, float maxAgentRadius = 0.0f);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    bool valid() const { return crowd_ != nullptr; }
    int maxAgents() const { return static_cast<int>(slots_.size()); }
    int agentCount() const;

    // Places an agent at the mesh point nearest `position`; an agent too far from the mesh is
    // still added but reports isOnMesh() false and does not move. Returns -1 when full.
    int addAgent(Vec3 position, const NavAgentParams& params = {});
    void removeAgent(int id);
    bool exists(int id) const;

    void setParams(int id, const NavAgentParams& params);
    NavAgentParams params(int id) const;

    // Snaps the target to the mesh, plans the path from the agent's position now and starts
    // following it. Unreachable targets give a Partial path to the nearest reachable point.
    // False (and no path) when the agent is off the mesh or the target cannot be snapped.
    bool setDestination(int id, Vec3 target);
    void resetPath(int id);
    // A stopped agent brakes to rest and keeps its path; resuming carries on along it.
    void setStopped(int id, bool stopped);
    bool isStopped(int id) const;
    // Teleports to the mesh point nearest `position`; an existing path is re-planned from there.
    bool warp(int id, Vec3 position);
    // Slides the agent along the mesh surface by `offset`, keeping its path.
    void move(int id, Vec3 offset);

    void update(float dt);

    // Agents farther than `beyond` (flat distance) from `focus` steer around each other with
    // the low avoidance quality; the others keep their own. Where the player is not looking
    // closely, a crowd then costs a fraction. beyond <= 0 switches it off.
    void setAvoidanceFocus(Vec3 focus, float beyond);
    // The avoidance quality the last update used for the agent (0 none .. 4 high).
    int avoidanceQualityUsed(int id) const;

    Vec3 position(int id) const;
    Vec3 velocity(int id) const;
    Vec3 desiredVelocity(int id) const;
    bool isOnMesh(int id) const;
    bool hasPath(int id) const;
    NavPathStatus pathStatus(int id) const;
    // Along the remaining straight path from the agent's current position; 0 without a path.
    float remainingDistance(int id) const;
    Vec3 destination(int id) const;           // snapped to the mesh
    Vec3 requestedDestination(int id) const;  // as given to setDestination
    bool hasDestination(int id) const;
    // Remaining straight path: current position, corners, end. Empty without a path.
    std::vector<Vec3> pathCorners(int id) const;
    // Next corner the agent is heading for (its position when it has no path).
    Vec3 steeringTarget(int id) const;

    const NavQuery& query() const { return *query_; }
    dtCrowd* detour() const { return crowd_; }

private:
    struct Slot {
        bool used = false;
        NavAgentParams params;
        bool stopped = false;
        bool hasDest = false;
        Vec3 requested, dest;
        NavPolyRef destRef = 0;
        bool hasPath = false;
        NavPathStatus status = NavPathStatus::Invalid;
        mutable bool cacheValid = false;
        mutable std::vector<Vec3> corners;
        mutable float remaining = 0.0f;
    };
    Slot* slot(int id);
    const Slot* slot(int id) const;
    void clearPath(int id, Slot& s);
    void refreshCache(int id, const Slot& s) const;
    bool plan(int id, Slot& s);
    Vec3 placementExtents(const NavAgentParams& p) const;
    void resolveOverlaps();

    const NavMesh* mesh_;
    std::unique_ptr<NavQuery> query_;
    dtCrowd* crowd_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<int> walking_;
    std::vector<std::pair<long long, int>> cells_;
    std::vector<int> cellTable_;  // cell key -> first index of its run in cells_
    std::vector<char> moved_;
    NavPath path_;  // plan's storage
    Vec3 focus_;
    float lowBeyond_ = 0.0f;
};

}  // namespace eng
