/*
 * Moves agents over a navigation mesh with Detour's dtCrowd, but plans paths with its own query
 * and writes them straight into each agent's corridor. An agent's id is its dtCrowd index and also
 * its index in slots_, which holds the parameters, goal, path status and cached corners. A step
 * sets speed limits, runs dtCrowd, separates overlapping agents and then looks for failed or
 * finished paths, in that order. Distance and corner queries share a cache that movement marks
 * stale. If setup fails, crowd_ is null and no slots exist.
 */
#include "engine/nav/Crowd.hpp"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// dtCrowd's corridors hold 256 polygons and need one spare.
constexpr int kCorridorPolys = 255;

Vec3 v3(const float* f) { return Vec3{f[0], f[1], f[2]}; }
void put(float* f, Vec3 v) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}

// Converts our parameters to dtCrowd's, raising radius and height to at least 0.01 and other
// negative amounts to 0. The ranges grow with the radius: 0.5 gives a neighbour query range of 6
// and a path optimization range of 15.
dtCrowdAgentParams toDetour(const NavAgentParams& p) {
    dtCrowdAgentParams ap;
    std::memset(&ap, 0, sizeof(ap));
    ap.radius = std::max(p.radius, 0.01f);
    ap.height = std::max(p.height, 0.01f);
    ap.maxAcceleration = std::max(p.acceleration, 0.0f);
    ap.maxSpeed = std::max(p.speed, 0.0f);
    ap.collisionQueryRange = ap.radius * 12.0f;
    ap.pathOptimizationRange = ap.radius * 30.0f;
    ap.separationWeight = std::max(p.separationWeight, 0.0f);
    ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (ap.separationWeight > 0.0f) ap.updateFlags |= DT_CROWD_SEPARATION;
    if (p.avoidanceQuality > 0) ap.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // Quality 1 to 4 maps to avoidance types 0 to 3, and higher values stay at 3. Quality 0 also
    // gives type 0, but its avoidance flag is left off, so the type has no effect.
    ap.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(p.avoidanceQuality - 1, 0, 3));
    ap.queryFilterType = 0;
    ap.userData = nullptr;
    return ap;
}

// Distance from the agent through the corners dtCrowd found last update. It is exact when the
// last corner is the path's end, else a lower bound.
float cornerDistance(const dtCrowdAgent* ag, bool& exact) {
    exact = false;
    // Without corners, for instance right after a plan or a warp, the distance is unknown; exact
    // stays false so callers do not take the 0 for an arrival.
    if (ag->ncorners <= 0) return 0.0f;
    float d = 0.0f;
    const float* prev = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        const float* c = &ag->cornerVerts[i * 3];
        d += dtVdist(prev, c);
        prev = c;
    }
    // dtCrowd keeps only the next few corners, so on a long path the last one is often just a
    // bend. The end flag tells the two cases apart.
    exact = (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    return d;
}

}  // namespace

// The crowd keeps the mesh's address and gives its Detour mesh to dtCrowd, so the mesh must
// outlive it. A radius limit of 0 or less is replaced by twice the mesh's agent radius, but at
// least 1.
Crowd::Crowd(const NavMesh& mesh, int maxAgents, float maxAgentRadius) : mesh_(&mesh) {
    query_ = std::make_unique<NavQuery>(mesh);
    if (!mesh.detour() || !query_->valid() || maxAgents <= 0) return;
    if (maxAgentRadius <= 0.0f) maxAgentRadius = std::max(mesh.settings().agentRadius * 2.0f, 1.0f);
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(maxAgents, maxAgentRadius, mesh.detour())) {
        if (crowd_) dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return;
    }
    slots_.resize(static_cast<std::size_t>(maxAgents));
    // Low, medium, good and high avoidance, as the Detour demo tunes them.
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p;
        // Starts from an existing set so that the fields not assigned below keep Detour's values.
        std::memcpy(&p, crowd_->getObstacleAvoidanceParams(0), sizeof(p));
        p.velBias = 0.5f;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd_->setObstacleAvoidanceParams(i, &p);
    }
}

Crowd::~Crowd() {
    if (crowd_) dtFreeCrowd(crowd_);
}

// The common check for ids: null for one out of range or not in use. Methods that change an agent
// go through it before touching dtCrowd.
Crowd::Slot* Crowd::slot(int id) {
    if (id < 0 || id >= maxAgents() || !slots_[static_cast<std::size_t>(id)].used) return nullptr;
    return &slots_[static_cast<std::size_t>(id)];
}
const Crowd::Slot* Crowd::slot(int id) const { return const_cast<Crowd*>(this)->slot(id); }

bool Crowd::exists(int id) const { return slot(id) != nullptr; }

int Crowd::agentCount() const {
    int n = 0;
    for (const Slot& s : slots_) n += s.used ? 1 : 0;
    return n;
}

// How far to search for the mesh around a placed agent, with lower limits for small ones: radius
// 0.3 and height 1.8 give 1, 2, 1.
Vec3 Crowd::placementExtents(const NavAgentParams& p) const {
    const float r = std::max(p.radius * 2.0f, 1.0f);
    return Vec3{r, std::max(p.height, 2.0f), r};
}

// Returns the new id, or -1 when there is no crowd or no free agent. If no mesh is near, the raw
// position is used, so a valid id does not prove that the agent is on the mesh; isOnMesh() tells.
int Crowd::addAgent(Vec3 position, const NavAgentParams& params) {
    if (!crowd_) return -1;
    NavPoint np = query_->nearest(position, placementExtents(params));
    float p[3];
    put(p, np.valid() ? np.position : position);
    const dtCrowdAgentParams ap = toDetour(params);
    const int idx = crowd_->addAgent(p, &ap);
    if (idx < 0 || idx >= maxAgents()) return -1;
    Slot& s = slots_[static_cast<std::size_t>(idx)];
    // Wipes what an earlier agent with this index left behind.
    s = Slot{};
    s.used = true;
    s.params = params;
    // Room for the corners of a path across a level, so re-planning does not grow it.
    s.corners.reserve(kCornerRoom);
    return idx;
}

void Crowd::removeAgent(int id) {
    Slot* s = slot(id);
    if (!s) return;
    crowd_->removeAgent(id);
    *s = Slot{};
}

// Overwrites the speed limit and avoidance type in dtCrowd, which the next update() works out
// again from the stored parameters.
void Crowd::setParams(int id, const NavAgentParams& params) {
    Slot* s = slot(id);
    if (!s) return;
    s->params = params;
    const dtCrowdAgentParams ap = toDetour(params);
    crowd_->updateAgentParameters(id, &ap);
}

NavAgentParams Crowd::params(int id) const {
    const Slot* s = slot(id);
    return s ? s->params : NavAgentParams{};
}

// Drops the path on both sides but keeps the goal and status, so after arrival destination() still
// answers and the status still says how the path ended. Callers that mean failure set Invalid
// themselves.
void Crowd::clearPath(int id, Slot& s) {
    s.hasPath = false;
    s.cacheValid = false;
    s.corners.clear();
    s.remaining = 0.0f;
    crowd_->resetMoveTarget(id);
}

// Plans from the agent's current polygon to s.requested and installs the result at once instead of
// queueing a request with dtCrowd. Any failure leaves the agent without a path and with status
// Invalid. A partial path counts as success, so callers must read the status to tell it from a
// complete one.
bool Crowd::plan(int id, Slot& s) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(id);
    s.status = NavPathStatus::Invalid;
    if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) {
        clearPath(id, s);
        return false;
    }
    NavPoint end = query_->nearest(s.requested);
    if (!end.valid()) {
        clearPath(id, s);
        return false;
    }
    s.dest = end.position;
    s.destRef = end.poly;
    // Starts from the corridor's own first polygon, so the new path joins on where the agent
    // already stands.
    NavPoint start{ag->corridor.getFirstPoly(), v3(ag->npos)};
    NavPath& path = path_;
    query_->findPath(start, end, path);
    if (path.status == NavPathStatus::Invalid) {
        clearPath(id, s);
        return false;
    }
    // The path may have more polygons than a corridor can hold: of 300, the first 255 are used and
    // truncated is set.
    const int n = std::min(static_cast<int>(path.polys.size()), kCorridorPolys);
    const bool truncated = n < static_cast<int>(path.polys.size());
    float target[3];
    put(target, path.corners.back());
    if (truncated) {
        // Walk the first stretch; dtCrowd re-plans toward the real target as it nears the end.
        float want[3];
        put(want, s.dest);
        // The corridor must end inside its last polygon, so the target becomes the point there
        // that is closest to the real destination.
        query_->detour()->closestPointOnPoly(path.polys[static_cast<std::size_t>(n - 1)], want, target, nullptr);
    }
    ag->corridor.setCorridor(target, path.polys.data(), n);
    // The boundary and corners belong to the old route; dtCrowd gathers them again on its next
    // update.
    ag->boundary.reset();
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    // For a cut path the target names the real destination polygon, and its difference from the
    // corridor's last polygon is what makes dtCrowd re-plan. Otherwise it names the last polygon
    // reached, so a partial path is not planned again and again.
    ag->targetRef = truncated ? s.destRef : path.polys[static_cast<std::size_t>(n - 1)];
    if (truncated) put(ag->targetPos, s.dest);
    else dtVcopy(ag->targetPos, target);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->topologyOptTime = 0.0f;
    ag->ncorners = 0;
    s.hasPath = true;
    s.status = path.status;
    s.corners = path.corners;  // a copy into the slot's own storage: no allocation once warm
    // The planned corners fill the cache, so a distance query before the next move or update needs
    // no new path work.
    s.remaining = polylineLength(s.corners);
    s.cacheValid = true;
    return true;
}

bool Crowd::setDestination(int id, Vec3 target) {
    Slot* s = slot(id);
    if (!s) return false;
    s->requested = target;
    s->hasDest = true;
    // Holds the raw target until plan() finds the nearest mesh point, so destination() has an
    // answer even if planning fails.
    s->dest = target;
    s->destRef = 0;
    return plan(id, *s);
}

// Drops the path and marks it Invalid; the remembered destination stays.
void Crowd::resetPath(int id) {
    Slot* s = slot(id);
    if (!s) return;
    clearPath(id, *s);
    s->status = NavPathStatus::Invalid;
}

void Crowd::setStopped(int id, bool stopped) {
    if (Slot* s = slot(id)) s->stopped = stopped;
}

bool Crowd::isStopped(int id) const {
    const Slot* s = slot(id);
    return s && s->stopped;
}

bool Crowd::warp(int id, Vec3 position) {
    Slot* s = slot(id);
    if (!s) return false;
    dtCrowdAgent* ag = crowd_->getEditableAgent(id);
    // Read before clearPath(), which resets the flag.
    const bool hadPath = s->hasPath;
    clearPath(id, *s);
    NavPoint np = query_->nearest(position, placementExtents(s->params));
    float p[3];
    put(p, np.valid() ? np.position : position);
    // Corridor, position and velocities must be replaced together. Old velocity or neighbours
    // would otherwise carry into the next step at the new place.
    ag->corridor.reset(np.poly, p);
    dtVcopy(ag->npos, p);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->disp, 0, 0, 0);
    ag->boundary.reset();
    ag->nneis = 0;
    ag->ncorners = 0;
    ag->desiredSpeed = 0.0f;
    ag->topologyOptTime = 0.0f;
    ag->targetReplanTime = 0.0f;
    ag->state = np.valid() ? DT_CROWDAGENT_STATE_WALKING : DT_CROWDAGENT_STATE_INVALID;
    // Off the mesh the agent stays at the raw position with its path gone, and the remembered
    // destination is not planned again.
    if (!np.valid()) return false;
    // Resumes the journey from the new place only if a path was being followed; a failed re-plan
    // shows in the status, not in the return value.
    if (hadPath && s->hasDest) plan(id, *s);
    return true;
}

// Shifts the agent along the mesh: the corridor limits the move, so the agent can end short of the
// offset at a wall. The path is kept, but its cached corners no longer start at the agent.
void Crowd::move(int id, Vec3 offset) {
    Slot* s = slot(id);
    if (!s) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(id);
    if (ag->state != DT_CROWDAGENT_STATE_WALKING) return;
    float want[3];
    put(want, v3(ag->npos) + offset);
    ag->corridor.movePosition(want, query_->detour(), &query_->filter());
    dtVcopy(ag->npos, ag->corridor.getPos());
    s->cacheValid = false;
}

void Crowd::update(float dt) {
    // The negated test also turns away a NaN time step.
    if (!crowd_ || !(dt > 0.0f)) return;
    // Speed for this step: 0 while stopped, else capped so the agent can still brake to rest
    // at its stopping distance.
    for (int i = 0; i < maxAgents(); ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.used) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(i);
        float v = std::max(s.params.speed, 0.0f);
        if (s.hasPath && s.stopped) {
            v = 0.0f;
        } else if (s.hasPath && s.params.autoBraking) {
            const float a = std::max(s.params.acceleration, 0.01f);
            // Distance within which braking can matter: at speed 4, acceleration 8, stopping
            // distance 0 and radius 0.5 it is 0 + 16/16 + 0.5 = 1.5.
            const float brakeRange = s.params.stoppingDistance + v * v / (2.0f * a) + s.params.radius;
            bool exact = false;
            float d = cornerDistance(ag, exact);
            // The full distance needs a path query, so it is fetched only when there are no
            // corners or the lower bound already falls inside the braking range. Farther away the
            // agent keeps full speed.
            if (ag->ncorners == 0 || (!exact && d < brakeRange)) {
                d = remainingDistance(i);
                exact = true;
            }
            // The highest speed from which the agent can stop in the distance left, from v² = 2ad:
            // with acceleration 8 and 1 unit left it is 4, with 0.25 left it is 2.
            if (exact) v = std::min(v, std::sqrt(2.0f * a * std::max(0.0f, d - s.params.stoppingDistance)));
        }
        ag->params.maxSpeed = v;
        int type = std::clamp(s.params.avoidanceQuality - 1, 0, 3);
        if (lowBeyond_ > 0.0f && type > 0) {
            // Compares squared distances on the ground plane and ignores height. With a limit of
            // 20, an agent 30 away gives 900 > 400 and drops to type 0.
            const float dx = ag->npos[0] - focus_.x, dz = ag->npos[2] - focus_.z;
            if (dx * dx + dz * dz > lowBeyond_ * lowBeyond_) type = 0;
        }
        ag->params.obstacleAvoidanceType = static_cast<unsigned char>(type);
        // Held to a speed of 0 (stopped, or braked to rest), there is nothing to steer: the
        // avoidance sampling would pick 0 after all, at the price of a moving agent's.
        if (s.params.avoidanceQuality > 0 && v > 0.0f)
            ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        else
            ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    }

    crowd_->update(dt, nullptr);
    // Has to follow the dtCrowd step, which moves the agents, and precede the arrival check, which
    // reads their final positions.
    resolveOverlaps();

    for (int i = 0; i < maxAgents(); ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        if (!s.used) continue;
        s.cacheValid = false;
        if (!s.hasPath) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(i);
        // The agent left the mesh or dtCrowd lost its target, so the path is reported as Invalid.
        if (ag->state != DT_CROWDAGENT_STATE_WALKING || ag->targetState == DT_CROWDAGENT_TARGET_FAILED ||
            ag->targetState == DT_CROWDAGENT_TARGET_NONE) {
            clearPath(i, s);
            s.status = NavPathStatus::Invalid;
            continue;
        }
        // A re-plan inside dtCrowd (the mesh changed under the agent) may stop short.
        if (s.status == NavPathStatus::Complete && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            ag->targetRef != s.destRef)
            s.status = NavPathStatus::Partial;
        bool exact = false;
        const float near = cornerDistance(ag, exact);
        // The cheap corner distance screens out agents that are not near the end, so the path
        // query behind remainingDistance() runs for few of them. Arrival keeps the status it had.
        if (exact && near <= 1.0f && remainingDistance(i) <= kArrivalDistance) clearPath(i, s);
    }
}

// Agents farther than beyond from the focus use the lowest avoidance type from the next update; 0
// or less turns this off.
void Crowd::setAvoidanceFocus(Vec3 focus, float beyond) {
    focus_ = focus;
    lowBeyond_ = beyond;
}

// Reports the quality in force, which may be below the requested one: an agent set to 4 but beyond
// the focus limit gives 1.
int Crowd::avoidanceQualityUsed(int id) const {
    const Slot* s = slot(id);
    if (!s || s->params.avoidanceQuality <= 0) return 0;
    return crowd_->getAgent(id)->params.obstacleAvoidanceType + 1;
}

// dtCrowd resolves agent overlaps with a few damped passes over six neighbours, which lets
// dense crowds interpenetrate. This finishes the job: push overlapping pairs fully apart,
// then put everyone back on the mesh.
void Crowd::resolveOverlaps() {
    walking_.clear();
    float maxR = 0.0f;
    for (int i = 0; i < maxAgents(); ++i) {
        if (!slots_[static_cast<std::size_t>(i)].used) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(i);
        if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
        walking_.push_back(i);
        maxR = std::max(maxR, ag->params.radius);
    }
    if (walking_.size() < 2 || maxR <= 0.0f) return;
    moved_.assign(static_cast<std::size_t>(maxAgents()), 0);
    // Two agents can overlap only when closer than twice the largest radius, so with cells of that
    // size it is enough to look at an agent's own cell and the eight around it.
    const float cell = 2.0f * maxR;
    auto key = [cell](const float* p, int dx, int dz) {
        // Uses floor because a plain cast would put -0.4 and 0.4 in the same cell. The x cell
        // fills the upper 32 bits; masking z keeps the sign bits of a negative cell out of them.
        const long long cx = static_cast<long long>(std::floor(p[0] / cell)) + dx;
        const long long cz = static_cast<long long>(std::floor(p[2] / cell)) + dz;
        return (cx << 32) ^ (cz & 0xffffffffll);
    };
    // Each cell's run in the sorted list is found through a small open-addressed table, so a
    // neighbour lookup costs the same in a crowd of 500 as in one of 10.
    std::size_t tableSize = 16;
    while (tableSize < 2 * walking_.size()) tableSize *= 2;
    // The size is a power of two, so this mask replaces a remainder. It is also at least twice the
    // number of walkers (10 give 32), so a search meets an empty entry and ends.
    const std::size_t tableMask = tableSize - 1;
    auto slotOf = [tableMask](long long k) {
        unsigned long long h = static_cast<unsigned long long>(k) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h >> 32) & tableMask;
    };
    // Pushing one pair apart can press either agent into a third, so the passes repeat until
    // nothing overlaps, up to six times. The cells are rebuilt each time because positions have
    // changed.
    for (int iter = 0; iter < 6; ++iter) {
        cells_.clear();
        for (int i : walking_) cells_.emplace_back(key(crowd_->getAgent(i)->npos, 0, 0), i);
        // Puts agents of one cell next to each other and orders them by id, so the pairs are
        // handled in a repeatable order.
        std::sort(cells_.begin(), cells_.end());
        cellTable_.assign(tableSize, -1);
        for (std::size_t c = 0; c < cells_.size(); ++c) {
            // Only the first entry of each run goes into the table; the rest are reached by
            // walking on from it.
            if (c > 0 && cells_[c].first == cells_[c - 1].first) continue;
            std::size_t h = slotOf(cells_[c].first);
            while (cellTable_[h] >= 0) h = (h + 1) & tableMask;
            cellTable_[h] = static_cast<int>(c);
        }
        auto firstOf = [&](long long k) -> std::size_t {
            for (std::size_t h = slotOf(k); cellTable_[h] >= 0; h = (h + 1) & tableMask)
                if (cells_[static_cast<std::size_t>(cellTable_[h])].first == k)
                    return static_cast<std::size_t>(cellTable_[h]);
            // Past the end of the list means an empty cell, and the loop over its members does not
            // start.
            return cells_.size();
        };
        bool any = false;
        for (int a : walking_) {
            dtCrowdAgent* A = crowd_->getEditableAgent(a);
            for (int dx = -1; dx <= 1; ++dx)
                for (int dz = -1; dz <= 1; ++dz) {
                    const long long k = key(A->npos, dx, dz);
                    for (std::size_t c = firstOf(k); c < cells_.size() && cells_[c].first == k; ++c) {
                        const int b = cells_[c].second;
                        // Handles each pair once and skips the agent itself.
                        if (b <= a) continue;
                        dtCrowdAgent* B = crowd_->getEditableAgent(b);
                        // Agents on different floors may share a spot on the plane: with heights
                        // of 2 and 2, a vertical gap over 2 is no overlap.
                        if (std::fabs(A->npos[1] - B->npos[1]) > 0.5f * (A->params.height + B->params.height))
                            continue;
                        float diff[3] = {A->npos[0] - B->npos[0], 0.0f, A->npos[2] - B->npos[2]};
                        const float want = A->params.radius + B->params.radius;
                        const float d2 = diff[0] * diff[0] + diff[2] * diff[2];
                        // Clearly apart: skip the square root (the margin keeps the exact test below).
                        if (d2 > want * want * 1.001f) continue;
                        float d = std::sqrt(d2);
                        if (d >= want) continue;
                        if (d < 1e-4f) {
                            // Exactly on top of each other: split along a direction fixed by
                            // the pair so the result does not depend on frame timing.
                            const float ang = static_cast<float>(a * 7919 + b) * 0.618f;
                            diff[0] = std::cos(ang);
                            diff[2] = std::sin(ang);
                            // diff now has length 1, so the push below is a plain distance: half
                            // the wanted gap for each agent.
                            d = 1.0f;
                            const float push = 0.5f * want;
                            dtVmad(A->npos, A->npos, diff, push);
                            dtVmad(B->npos, B->npos, diff, -push);
                        } else {
                            // Each agent takes half of the missing gap; dividing by d makes up for
                            // diff not being of unit length. With radii of 0.5 and d = 0.6, push
                            // is 0.333, each moves 0.2 and the gap becomes 1.
                            const float push = 0.5f * (want - d) / d;
                            dtVmad(A->npos, A->npos, diff, push);
                            dtVmad(B->npos, B->npos, diff, -push);
                        }
                        moved_[static_cast<std::size_t>(a)] = moved_[static_cast<std::size_t>(b)] = 1;
                        any = true;
                    }
                }
        }
        if (!any) break;
    }
    for (int i : walking_) {
        if (!moved_[static_cast<std::size_t>(i)]) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(i);
        // The pushes ignored walls. Moving the corridor to the new position brings the agent back
        // onto the mesh and keeps its first polygon right, though near a wall some overlap can
        // remain.
        ag->corridor.movePosition(ag->npos, query_->detour(), &query_->filter());
        dtVcopy(ag->npos, ag->corridor.getPos());
    }
}

// Rebuilds corners and distance from the corridor as it is now, at most once between changes.
// Being const, it relies on the slot's cache fields being mutable.
void Crowd::refreshCache(int id, const Slot& s) const {
    if (s.cacheValid) return;
    s.cacheValid = true;
    s.corners.clear();
    s.remaining = 0.0f;
    if (!s.hasPath) return;
    const dtCrowdAgent* ag = crowd_->getAgent(id);
    const dtPathCorridor& c = ag->corridor;
    query_->straightPath(v3(ag->npos), v3(c.getTarget()), c.getPath(), c.getPathCount(), s.corners);
    s.remaining = polylineLength(s.corners);
    if (ag->targetRef != c.getLastPoly()) {
        // Corridor cut short of a long path: count the rest as the crow flies.
        s.remaining += Vec3::distance(v3(c.getTarget()), v3(ag->targetPos));
        s.corners.push_back(v3(ag->targetPos));
    }
}

Vec3 Crowd::position(int id) const {
    return slot(id) ? v3(crowd_->getAgent(id)->npos) : Vec3{};
}
Vec3 Crowd::velocity(int id) const { return slot(id) ? v3(crowd_->getAgent(id)->vel) : Vec3{}; }
// Zero without a path or while stopped, whatever dtCrowd still holds.
Vec3 Crowd::desiredVelocity(int id) const {
    const Slot* s = slot(id);
    if (!s || !s->hasPath || s->stopped) return Vec3{};
    return v3(crowd_->getAgent(id)->dvel);
}
bool Crowd::isOnMesh(int id) const {
    return slot(id) && crowd_->getAgent(id)->state == DT_CROWDAGENT_STATE_WALKING;
}
bool Crowd::hasPath(int id) const {
    const Slot* s = slot(id);
    return s && s->hasPath;
}
NavPathStatus Crowd::pathStatus(int id) const {
    const Slot* s = slot(id);
    return s ? s->status : NavPathStatus::Invalid;
}
float Crowd::remainingDistance(int id) const {
    const Slot* s = slot(id);
    if (!s || !s->hasPath) return 0.0f;
    refreshCache(id, *s);
    return s->remaining;
}
// The point on the mesh that the agent heads for, while requestedDestination() gives the point as
// asked. Both fall back to the agent's position when no goal was set.
Vec3 Crowd::destination(int id) const {
    const Slot* s = slot(id);
    return s && s->hasDest ? s->dest : position(id);
}
Vec3 Crowd::requestedDestination(int id) const {
    const Slot* s = slot(id);
    return s && s->hasDest ? s->requested : position(id);
}
bool Crowd::hasDestination(int id) const {
    const Slot* s = slot(id);
    return s && s->hasDest;
}
std::vector<Vec3> Crowd::pathCorners(int id) const {
    const Slot* s = slot(id);
    if (!s || !s->hasPath) return {};
    refreshCache(id, *s);
    return s->corners;
}
Vec3 Crowd::steeringTarget(int id) const {
    const Slot* s = slot(id);
    if (!s || !s->hasPath) return position(id);
    refreshCache(id, *s);
    // Corner 0 is the agent's own position, so the next point to walk to is corner 1.
    return s->corners.size() >= 2 ? s->corners[1] : position(id);
}

}  // namespace eng
