#pragma once
// The world's navigation: one baked mesh, the crowd walking it and the NavMeshAgent
// components riding the crowd. Get it with world.system<NavigationSystem>().
//
// The mesh comes from one of:
//   - build(verts, tris, settings): a triangle list given by code;
//   - NavMeshSource components (boxes of floor and obstacles declared in the scene),
//     baked with the settings of the scene's NavMeshSurface (defaults without one);
//   - load(path): a mesh baked earlier and saved with saveBaked(path).
// Source-declared geometry is baked lazily: when the scene has loaded, or as soon as an
// agent or a query needs the mesh, whichever comes first. Each bake replaces the mesh
// before it; agents carry on toward their destinations on the new one.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/System.hpp"
#include "engine/nav/Crowd.hpp"

namespace eng {

class NavMeshAgent;
class NavMeshSurface;

class NavigationSystem : public System {
public:
    explicit NavigationSystem(World& w);
    ~NavigationSystem() override;

    // Bakes from a triangle list (every flat-enough triangle walkable) and replaces the
    // current mesh. Agents are moved onto the new crowd. The error is also logged.
    NavResult build(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& settings);
    NavResult build(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& settings,
                    const std::vector<NavTriKind>& kinds);
    // Bakes from every NavMeshSource in the world. The process remembers its last few
    // bakes with their input: the very same geometry and settings again (a scene loaded
    // again) get the remembered mesh instead of a new bake.
    NavResult buildFromSources(const NavSettings& settings);
    // Forgets the remembered bakes (the next load bakes as the first one did).
    static void forgetBakes();
    NavResult load(const std::string& path);
    NavResult saveBaked(const std::string& path) const;
    void clear();

    // Bakes pending source geometry now if there is any.
    void ensureBuilt();
    // Called by NavMeshSource / NavMeshSurface when scene geometry or settings change.
    void markSourcesDirty();

    bool hasMesh() const { return mesh_ && !mesh_->empty(); }
    const NavMesh* mesh() const { return hasMesh() ? mesh_.get() : nullptr; }
    const NavQuery* query() const { return query_.get(); }
    Crowd* crowd() { return crowd_.get(); }
    const std::string& lastError() const { return lastError_; }

    // Mesh queries in world space (false / Invalid without a mesh).
    bool samplePosition(Vec3 p, float maxDistance, Vec3& out);
    NavPath calculatePath(Vec3 from, Vec3 to);
    NavRayHit raycast(Vec3 from, Vec3 to);

    // Agents living in the crowd (or waiting for a mesh).
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }
    void registerAgent(NavMeshAgent* a);
    void unregisterAgent(NavMeshAgent* a);
    // Pushes changed agent settings and follows objects moved by others.
    void syncAgent(NavMeshAgent& a);

    // Crowd capacity used the next time a mesh is adopted.
    int maxAgents = Crowd::kDefaultMaxAgents;
    // Agents farther than this from the focus object (the player) avoid each other at low
    // quality; 0: all at their own. The scene's NavMeshSurface sets it.
    float lowAvoidanceBeyond = 0.0f;
    void setFocus(GameObject* focus) { focus_ = focus; }
    void clearFocus(const GameObject* focus) {
        if (focus_.get() == focus) focus_.reset();
    }

    void update() override;
    void onSceneLoaded() override;
    void onComponentDestroyed(Component& c) override;

private:
    NavResult adopt(NavMesh&& mesh);
    void attach(NavMeshAgent& a);
    NavResult fail(NavResult r);

    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<NavQuery> query_;
    std::unique_ptr<Crowd> crowd_;
    std::vector<NavMeshAgent*> agents_;
    Ref<GameObject> focus_;
    std::string lastError_;
    bool sourcesDirty_ = false;
    bool building_ = false;
    bool autoBuildFailed_ = false;
    long long lastScanFrame_ = -1;
};

}  // namespace eng
