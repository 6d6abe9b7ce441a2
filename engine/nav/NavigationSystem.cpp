/*
 * Holds a navigation mesh, the query on it and the crowd walking it, and replaces the three
 * together. Building, loading and baking from sources all end in adopt(), which makes a new crowd
 * and places the known agents through attach(). ensureBuilt() bakes on demand, so update() and the
 * mesh queries call it first. Each frame then drops agents that were switched off, pushes outside
 * changes into the crowd, steps it and writes the results back to the transforms. An agent in
 * agents_ whose crowdId_ is -1 has no place in the crowd yet.
 */
#include "engine/nav/NavigationSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/nav/NavMeshSource.hpp"

namespace eng {

NavigationSystem::NavigationSystem(World& w) : System(w) {}

NavigationSystem::~NavigationSystem() {
    for (NavMeshAgent* a : agents_) {
        a->crowdId_ = -1;
        a->system_ = nullptr;
    }
}

// Records and logs the error, then hands the same result back so that callers can return it
// directly.
NavResult NavigationSystem::fail(NavResult r) {
    lastError_ = r.error;
    Log::write(r.error);
    return r;
}

NavResult NavigationSystem::build(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                                  const NavSettings& settings) {
    // Baked into a local mesh, so a failed bake leaves the current mesh, query and crowd in use.
    NavMesh m;
    if (NavResult r = m.build(verts, tris, settings); !r) return fail(r);
    // A mesh given by code takes the place of pending source geometry; with the flag still set,
    // the next ensureBuilt() would bake over it.
    sourcesDirty_ = false;
    return adopt(std::move(m));
}

NavResult NavigationSystem::build(const std::vector<Vec3>& verts, const std::vector<int>& tris,
                                  const NavSettings& settings, const std::vector<NavTriKind>& kinds) {
    NavMesh m;
    if (NavResult r = m.build(verts, tris, settings, &kinds); !r) return fail(r);
    sourcesDirty_ = false;
    return adopt(std::move(m));
}

namespace {

// The last meshes baked from scene geometry, with the geometry and settings they came
// from: a scene loaded again in the same place (a restart, the next level) takes its
// mesh from here instead of baking the same input again. The input is compared in full,
// so only the very same geometry gets a remembered mesh, and that mesh is the bake's own
// bytes.
struct BakeMemo {
    std::vector<Vec3> verts;
    std::vector<int> tris;
    std::vector<NavTriKind> kinds;
    NavSettings settings;
    std::vector<std::uint8_t> baked;
};
constexpr std::size_t kBakeMemos = 4;
// One list for the whole process, so worlds share their bakes and forgetBakes() empties it for all
// of them.
std::vector<BakeMemo>& bakeMemos() {
    static std::vector<BakeMemo> memos;
    return memos;
}
// Exact comparison, field by field. A new setting that affects the bake must be added here, or a
// mesh baked with another value of it would be taken as a match.
bool sameSettings(const NavSettings& a, const NavSettings& b) {
    return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.maxClimb == b.maxClimb &&
           a.maxSlope == b.maxSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight &&
           a.tileSize == b.tileSize && a.minRegionArea == b.minRegionArea;
}

}  // namespace

void NavigationSystem::forgetBakes() { bakeMemos().clear(); }

NavResult NavigationSystem::buildFromSources(const NavSettings& settings) {
    sourcesDirty_ = false;
    std::vector<Vec3> verts;
    std::vector<int> tris;
    std::vector<NavTriKind> kinds;
    // The order of the sources counts: the memo comparison below is element by element, so the
    // same boxes collected in another order are baked anew.
    for (NavMeshSource* s : world().findObjectsOfType<NavMeshSource>())
        if (s->enabled()) s->collect(verts, tris, kinds);
    if (tris.empty()) return fail(NavResult::fail("navmesh: the scene has no NavMeshSource geometry to bake"));
    auto& memos = bakeMemos();
    for (auto it = memos.begin(); it != memos.end(); ++it) {
        if (it->tris != tris || it->verts != verts || it->kinds != kinds || !sameSettings(it->settings, settings))
            continue;
        NavMesh m;
        // A memo that cannot be read back falls through to a fresh bake, which goes in front of it
        // and is found first next time.
        if (!m.deserialize(it->baked.data(), it->baked.size(), "remembered bake")) break;
        // With memos A B C and a hit on C, the order becomes C A B. The mesh is read before this,
        // because afterwards `it` refers to a different memo.
        std::rotate(memos.begin(), it, it + 1);  // most recent first
        return adopt(std::move(m));
    }
    NavMesh m;
    if (NavResult r = m.build(verts, tris, settings, &kinds); !r) return fail(r);
    // The input can be moved away now that the bake is done, but serialize() has to run before
    // adopt() takes the mesh.
    memos.insert(memos.begin(), BakeMemo{std::move(verts), std::move(tris), std::move(kinds), settings, m.serialize()});
    if (memos.size() > kBakeMemos) memos.pop_back();
    return adopt(std::move(m));
}

NavResult NavigationSystem::load(const std::string& path) {
    NavMesh m;
    if (NavResult r = m.load(path); !r) return fail(r);
    sourcesDirty_ = false;
    return adopt(std::move(m));
}

// Const, so unlike the other operations a failure here is only returned: it is neither logged nor
// kept in lastError_.
NavResult NavigationSystem::saveBaked(const std::string& path) const {
    if (!mesh_) return NavResult::fail("navmesh save '" + path + "': nothing baked");
    return mesh_->save(path);
}

// Agents stay registered and wait for the next mesh, but their destinations are not saved as
// adopt() does.
void NavigationSystem::clear() {
    for (NavMeshAgent* a : agents_) a->crowdId_ = -1;
    crowd_.reset();
    query_.reset();
    mesh_.reset();
}

NavResult NavigationSystem::adopt(NavMesh&& mesh) {
    // Remember where agents were heading so they carry on over the new mesh.
    for (NavMeshAgent* a : agents_) {
        a->wantPath_ = crowd_ && a->crowdId_ >= 0 && crowd_->hasPath(a->crowdId_);
        if (a->wantPath_) a->wantTarget_ = crowd_->requestedDestination(a->crowdId_);
        // Ids belong to the old crowd, and attach() skips an agent whose id is not negative.
        a->crowdId_ = -1;
    }
    crowd_.reset();
    query_.reset();
    // The mesh gets its final address before the query and crowd are made from it, as the query
    // keeps a pointer to it.
    mesh_ = std::make_unique<NavMesh>(std::move(mesh));
    query_ = std::make_unique<NavQuery>(*mesh_);
    crowd_ = std::make_unique<Crowd>(*mesh_, std::max(maxAgents, 1));
    // Cleared before the crowd check, so that an error from there remains.
    lastError_.clear();
    if (!crowd_->valid()) return fail(NavResult::fail("navmesh: could not create the agent crowd"));
    for (NavMeshAgent* a : agents_) attach(*a);
    return {};
}

void NavigationSystem::attach(NavMeshAgent& a) {
    if (!crowd_ || !crowd_->valid() || a.crowdId_ >= 0) return;
    // The crowd works at mesh height and the transform sits baseOffset above it: with an offset of
    // 1, a transform at y 3 is added at y 2 and written back as 3.
    const Vec3 lift{0, a.baseOffset, 0};
    const NavAgentParams p = a.crowdParams();
    const int id = crowd_->addAgent(a.transform().position() - lift, p);
    if (id < 0) {
        Log::write("NavMeshAgent '" + a.name() + "': the navigation crowd is full (" +
                   std::to_string(crowd_->maxAgents()) + " agents)");
        // The agent stays in agents_ with id -1; update() passes over it, and it is tried again
        // when it registers again or a new mesh is adopted.
        return;
    }
    a.crowdId_ = id;
    a.pushed_ = p;
    crowd_->setStopped(id, a.stopped_);
    // A freshly placed agent stands on the mesh.
    if (a.updatePosition && crowd_->isOnMesh(id)) a.transform().setPosition(crowd_->position(id) + lift);
    a.placedAt_ = a.transform().position();
    if (a.wantPath_) crowd_->setDestination(id, a.wantTarget_);
    a.wantPath_ = false;
}

void NavigationSystem::syncAgent(NavMeshAgent& a) {
    if (!crowd_ || a.crowdId_ < 0) return;
    const NavAgentParams p = a.crowdParams();
    if (!(p == a.pushed_)) {
        crowd_->setParams(a.crowdId_, p);
        a.pushed_ = p;
    }
    // When the crowd does not drive the transform, a difference between the two says nothing about
    // an outside move.
    if (!a.updatePosition) return;
    // Someone else moved the object (a script, a cut-scene): follow it. Small nudges slide
    // along the mesh keeping the path; jumps are teleports.
    const Vec3 cur = a.transform().position();
    const Vec3 delta = cur - a.placedAt_;
    // A squared length, so moves up to 0.0001 units count as rounding.
    if (delta.sqrLength() <= 1e-8f) return;
    // A shift of 0.4 slides and one of 3 warps. move() takes a difference, in which baseOffset
    // cancels out; warp() takes a position, so the offset must come off.
    if (delta.length() < 1.0f) crowd_->move(a.crowdId_, delta);
    else crowd_->warp(a.crowdId_, cur - Vec3{0, a.baseOffset, 0});
    a.placedAt_ = cur;
}

void NavigationSystem::markSourcesDirty() {
    sourcesDirty_ = true;
    autoBuildFailed_ = false;
}

// The building_ flag stops re-entry if component code run by the bake asks for the mesh again.
void NavigationSystem::ensureBuilt() {
    if (building_) return;
    if (!sourcesDirty_ && !mesh_ && !autoBuildFailed_) {
        // While a scene wakes, an agent may ask before any source has: look for sources
        // that exist but have not woken yet (at most once a frame).
        const long long frame = world().time().frameCount();
        if (frame != lastScanFrame_) {
            lastScanFrame_ = frame;
            if (world().findObjectOfType<NavMeshSource>() || world().findObjectOfType<NavMeshSurface>())
                sourcesDirty_ = true;
        }
    }
    if (!sourcesDirty_) return;
    building_ = true;
    NavMeshSurface* surface = world().findObjectOfType<NavMeshSurface>();
    NavResult r = surface && !surface->bakedFile.empty()
                      ? load(surface->bakedFile)
                      : buildFromSources(surface ? surface->settings() : NavSettings{});
    // load() clears the flag only on success, so it is cleared here too. Together with
    // autoBuildFailed_ this keeps a failing scene from being baked again every frame;
    // markSourcesDirty() allows another try.
    sourcesDirty_ = false;
    autoBuildFailed_ = !r.ok();
    building_ = false;
}

// Leaves `out` untouched when it returns false.
bool NavigationSystem::samplePosition(Vec3 p, float maxDistance, Vec3& out) {
    ensureBuilt();
    if (!query_) return false;
    NavPoint np = query_->samplePosition(p, maxDistance);
    if (np.valid()) out = np.position;
    return np.valid();
}

NavPath NavigationSystem::calculatePath(Vec3 from, Vec3 to) {
    ensureBuilt();
    return query_ ? query_->findPath(from, to) : NavPath{};
}

NavRayHit NavigationSystem::raycast(Vec3 from, Vec3 to) {
    ensureBuilt();
    if (query_) return query_->raycast(from, to);
    // Without a mesh the ray counts as blocked at its start, so a caller that advances by
    // `fraction` stays put.
    NavRayHit h;
    h.hit = true;
    h.fraction = 0;
    h.position = from;
    return h;
}

void NavigationSystem::registerAgent(NavMeshAgent* a) {
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
    attach(*a);
}

void NavigationSystem::unregisterAgent(NavMeshAgent* a) {
    auto it = std::find(agents_.begin(), agents_.end(), a);
    if (it == agents_.end()) return;
    agents_.erase(it);
    if (crowd_ && a->crowdId_ >= 0) crowd_->removeAgent(a->crowdId_);
    a->crowdId_ = -1;
    a->wantPath_ = false;
}

void NavigationSystem::update() {
    ensureBuilt();
    if (!crowd_) return;
    const float dt = world().time().deltaTime();
    // An agent that joined early from another script but was switched off before waking.
    std::vector<NavMeshAgent*> gone;
    for (NavMeshAgent* a : agents_)
        if (!a->enabled() || !a->gameObject().activeInHierarchy()) gone.push_back(a);
    // A second pass, because unregisterAgent() erases from agents_ and would upset a loop over it.
    for (NavMeshAgent* a : gone) {
        unregisterAgent(a);
        a->system_ = nullptr;
    }
    // Before the step, so the crowd starts from where scripts have put the objects.
    for (NavMeshAgent* a : agents_) syncAgent(*a);
    GameObject* focus = focus_.get();
    if (focus && focus->activeInHierarchy())
        crowd_->setAvoidanceFocus(focus->transform().position(), lowAvoidanceBeyond);
    else
        crowd_->setAvoidanceFocus({}, 0.0f);
    if (dt > 0.0f) crowd_->update(dt);
    for (NavMeshAgent* a : agents_) {
        const int id = a->crowdId_;
        if (id < 0) continue;
        Transform& tr = a->transform();
        if (a->updatePosition) {
            tr.setPosition(crowd_->position(id) + Vec3{0, a->baseOffset, 0});
            // Noted after the write, so the next syncAgent() does not take the crowd's own step
            // for an outside move.
            a->placedAt_ = tr.position();
        }
        if (a->updateRotation && dt > 0.0f) {
            Vec3 v = crowd_->velocity(id);
            v.y = 0;
            // Below 0.1 units per second the heading is kept, as so small a velocity gives no
            // steady direction.
            if (v.sqrLength() > 0.01f) {
                const Vec3 e = tr.eulerAngles();
                // Yaw 0 faces +z, hence x before z: a velocity of (1, 0, 0) gives 90 degrees.
                const float want = std::atan2(v.x, v.z) * kRad2Deg;
                // At an angularSpeed of 120 and a dt of 0.02 the turn is at most 2.4 degrees this
                // frame; a negative speed means no turn.
                const float yaw = mathf::moveTowardsAngle(e.y, want, std::max(a->angularSpeed, 0.0f) * dt);
                tr.setRotation(Quat::euler(e.x, yaw, e.z));
            }
        }
    }
}

void NavigationSystem::onSceneLoaded() { ensureBuilt(); }

void NavigationSystem::onComponentDestroyed(Component& c) {
    if (auto* a = dynamic_cast<NavMeshAgent*>(&c)) unregisterAgent(a);
}

}  // namespace eng
