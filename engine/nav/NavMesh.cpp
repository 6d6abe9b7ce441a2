/*
 * Bakes triangle geometry into a tiled Detour navigation mesh and moves such meshes to and from a
 * binary file. Baking checks the settings and geometry, voxelises each tile through Recast, packs
 * it into a Detour blob and adds it to a new dtNavMesh. Loading reaches the same point from stored
 * blobs, which are checked before Detour receives them. Both routes end in adopt(), the one place
 * that installs a finished mesh with its settings, bounds and counts. Building and loading clear
 * the object first, so a failure leaves it empty rather than holding the previous mesh.
 */
#include "engine/nav/NavMesh.hpp"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <type_traits>

namespace eng {

// Polygon references pass between engine and Detour types without conversion, and build() splits a
// reference as 32 bits, so a Detour configured for wider references must stop compilation here.
static_assert(std::is_same_v<NavPolyRef, dtPolyRef>, "Detour was built with 64-bit polygon references");

// ---------------------------------------------------------------------------------------------
// Settings

// Widest agent the baker takes, in cells: each tile gets this much border on every side.
constexpr int kMaxRadiusCells = 1024;

float NavSettings::resolvedCellSize() const {
    if (cellSize > 0.0f) return cellSize;
    // A third of the radius keeps erosion accurate to about 15%; the clamp keeps tiny agents
    // from exploding the voxel count and huge ones from losing doorways.
    return mathf::clamp(agentRadius / 3.0f, 0.05f, 0.5f);
}

// Falls back to half of the resolved cell size, so an explicit cellSize also sets the height when
// cellHeight is 0: cellSize 0.2 gives 0.1.
float NavSettings::resolvedCellHeight() const {
    if (cellHeight > 0.0f) return cellHeight;
    return resolvedCellSize() * 0.5f;
}

// Returns an empty string when the settings are usable, otherwise the first problem found. build()
// and deserialize() both call it, so a new rule here also applies to files already saved.
std::string NavSettings::validate() const {
    // The finite test is needed beside each range test because comparisons with NaN are false, so
    // NaN would pass a check such as agentRadius <= 0.
    auto bad = [](float v) { return !std::isfinite(v); };
    if (bad(agentRadius) || agentRadius <= 0.0f) return "agent radius must be > 0";
    if (bad(agentHeight) || agentHeight <= 0.0f) return "agent height must be > 0";
    if (bad(maxClimb) || maxClimb < 0.0f) return "max climb must be >= 0";
    if (bad(maxSlope) || maxSlope <= 0.0f || maxSlope >= 90.0f) return "max slope must be between 0 and 90 degrees";
    // Zero is allowed for cell size, cell height and tile size because it selects the automatic
    // value.
    if (bad(cellSize) || cellSize < 0.0f) return "cell size must be >= 0";
    if (bad(cellHeight) || cellHeight < 0.0f) return "cell height must be >= 0";
    if (tileSize < 0 || tileSize > 4096) return "tile size must be between 0 and 4096 cells";
    if (bad(minRegionArea) || minRegionArea < 0.0f) return "min region area must be >= 0";
    return {};
}

// ---------------------------------------------------------------------------------------------
// Geometry helper

void appendBoxCorners(std::vector<Vec3>& verts, std::vector<int>& tris, const Vec3 (&corners)[8],
                      std::vector<NavTriKind>* kinds, NavTriKind kind) {
    // The face table counts from 0, so each index is shifted by the number of vertices already
    // present. Appending to a list of 20 vertices makes corner 3 index 23.
    const int base = static_cast<int>(verts.size());
    verts.insert(verts.end(), corners, corners + 8);
    // Windings face outwards, not that the baker cares.
    static const int kFaces[12][3] = {
        {2, 6, 7}, {2, 7, 3},  // top (+y)
        {0, 1, 5}, {0, 5, 4},  // bottom
        {1, 3, 7}, {1, 7, 5},  // +x
        {0, 4, 6}, {0, 6, 2},  // -x
        {4, 5, 7}, {4, 7, 6},  // +z
        {0, 2, 3}, {0, 3, 1},  // -z
    };
    // Adds twelve triangles and, if kinds is given, one kind for each. A caller that passes kinds
    // for one box must do so for all geometry in the list, since build() rejects a count that
    // differs from the triangle count.
    for (const auto& f : kFaces) {
        for (int k = 0; k < 3; ++k) tris.push_back(base + f[k]);
        if (kinds) kinds->push_back(kind);
    }
}

void appendBox(std::vector<Vec3>& verts, std::vector<int>& tris, Vec3 center, Vec3 size, const Quat& rotation,
               std::vector<NavTriKind>* kinds, NavTriKind kind) {
    const Vec3 h = size * 0.5f;
    Vec3 c[8];
    // The bits of i choose the sign per axis: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
    // binary 101, so +x, -y, +z. The face table in appendBoxCorners depends on this numbering.
    for (int i = 0; i < 8; ++i)
        c[i] = center + rotation * Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    appendBoxCorners(verts, tris, c, kinds, kind);
}

// ---------------------------------------------------------------------------------------------
// NavMesh lifetime

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() { clear(); }

// The assignment operator calls clear() on this object first, so mesh_ has to be null by its
// default initialiser before the body runs.
NavMesh::NavMesh(NavMesh&& o) noexcept { *this = std::move(o); }

NavMesh& NavMesh::operator=(NavMesh&& o) noexcept {
    // Without this test a self-move would free the mesh in clear() and then copy the dead pointer
    // back.
    if (this != &o) {
        clear();
        mesh_ = o.mesh_;
        settings_ = o.settings_;
        bmin_ = o.bmin_;
        bmax_ = o.bmax_;
        polyCount_ = o.polyCount_;
        tileCount_ = o.tileCount_;
        // The source gives up ownership here; otherwise both destructors would free the same mesh.
        // It keeps its settings and bounds but has no mesh and zero counts.
        o.mesh_ = nullptr;
        o.polyCount_ = o.tileCount_ = 0;
    }
    return *this;
}

// Frees the mesh and zeroes the counts, while settings and bounds keep their last values. The
// pointer is nulled, so a repeated call frees nothing.
void NavMesh::clear() {
    if (mesh_) dtFreeNavMesh(mesh_);
    mesh_ = nullptr;
    polyCount_ = tileCount_ = 0;
}

// Takes ownership of mesh and frees the one held before. Callers hand it over with release() only
// after their tiles are in, so a half-built mesh is never installed by them.
void NavMesh::adopt(dtNavMesh* mesh, const NavSettings& s, Vec3 bmin, Vec3 bmax) {
    clear();
    mesh_ = mesh;
    settings_ = s;
    bmin_ = bmin;
    bmax_ = bmax;
    // The const pointer selects Detour's public const getTile(); on a non-const pointer, overload
    // resolution would pick the private one and fail to compile.
    const dtNavMesh* cm = mesh_;
    for (int i = 0; i < cm->getMaxTiles(); ++i) {
        const dtMeshTile* t = cm->getTile(i);
        // getMaxTiles() is the capacity of the tile array, not the number in use. Slots without a
        // header are empty and must not be counted.
        if (!t || !t->header) continue;
        ++tileCount_;
        polyCount_ += t->header->polyCount;
    }
}

// ---------------------------------------------------------------------------------------------
// Baking

namespace {

// Keeps Recast's own error text so a failed bake says which step gave up.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    // Each error replaces the one before, so lastError holds the latest when a step returns false.
    // Warnings and progress messages are dropped.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<std::size_t>(len > 0 ? len : 0));
    }
};

// These deleters pair each Recast or Detour allocation with its own free function, which lets
// bakeTile(), build() and deserialize() return early at any step without leaking.
struct HfFree { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct ChfFree { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct CsetFree { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PmeshFree { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DmeshFree { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };
struct NavFree { void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); } };

// Input shared by all tiles of one bake, filled once by build(). verts points into a vector local
// to build() and is not owned; areas has one entry per triangle, and its size serves as the
// triangle count.
struct BakeInput {
    const float* verts = nullptr;
    int nverts = 0;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    std::vector<float> triBounds;  // minx, minz, maxx, maxz per triangle
    float bmin[3]{}, bmax[3]{};
};

// Base-2 logarithm rounded down; 0 and 1 both give 0.
int ilog2(unsigned v) {
    int r = 0;
    while (v > 1) { v >>= 1; ++r; }
    return r;
}
// Smallest power of two not below v, so 5 gives 8, 8 stays 8 and 0 gives 1. Callers pass at most
// 65536, far below the point where the shift would overflow to zero and the loop would not end.
unsigned nextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Builds one tile; empty output with no error means the tile has nothing walkable.
std::string bakeTile(const BakeInput& in, const rcConfig& base, int tx, int ty, const float* orig, int maxPolys,
                     const NavSettings& s, unsigned char** outData, int* outSize) {
    *outData = nullptr;
    *outSize = 0;
    // Work on a copy, because base is shared by all tiles while the bounds differ per tile. With
    // 128 cells of 0.25 a tile is 32 wide, so tx 2 starts 64 from the origin. The y range is the
    // whole level, which gives one layer per tile.
    rcConfig cfg = base;
    const float tileW = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = orig[0] + static_cast<float>(tx) * tileW;
    cfg.bmin[1] = in.bmin[1];
    cfg.bmin[2] = orig[2] + static_cast<float>(ty) * tileW;
    cfg.bmax[0] = cfg.bmin[0] + tileW;
    cfg.bmax[1] = in.bmax[1];
    cfg.bmax[2] = cfg.bmin[2] + tileW;
    // The tile is widened by the border before triangles are selected, so erosion and region
    // building see geometry beyond the seam. Without it, each tile edge would be treated like a
    // wall and neighbouring tiles would not meet.
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= pad;
    cfg.bmin[2] -= pad;
    cfg.bmax[0] += pad;
    cfg.bmax[2] += pad;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    const int ntris = static_cast<int>(in.areas.size());
    for (int i = 0; i < ntris; ++i) {
        const float* b = &in.triBounds[static_cast<std::size_t>(i) * 4];
        // Compares the triangle's xz bounding box with the padded tile. It may keep a triangle
        // that only comes close, which rasterisation clips away, but does not drop one that
        // overlaps; touching boxes are kept.
        if (b[0] > cfg.bmax[0] || b[2] < cfg.bmin[0] || b[1] > cfg.bmax[2] || b[3] < cfg.bmin[2]) continue;
        tris.insert(tris.end(), in.tris.begin() + i * 3, in.tris.begin() + i * 3 + 3);
        areas.push_back(in.areas[static_cast<std::size_t>(i)]);
    }
    // An empty string with outData still null tells build() to skip this tile rather than fail.
    if (areas.empty()) return {};

    const std::string where = "tile (" + std::to_string(tx) + ", " + std::to_string(ty) + "): ";
    BuildContext ctx;
    auto recastFailed = [&](const char* step) {
        return where + step + " failed" + (ctx.lastError.empty() ? std::string() : " (" + ctx.lastError + ")");
    };

    std::unique_ptr<rcHeightfield, HfFree> solid(rcAllocHeightfield());
    if (!solid) return where + "out of memory";
    if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return recastFailed("heightfield");
    // Unwalkable triangles are rasterised as well, with the null area, so that walls and steep
    // faces still block space and limit headroom.
    if (!rcRasterizeTriangles(&ctx, in.verts, in.nverts, tris.data(), areas.data(), static_cast<int>(areas.size()),
                              *solid, cfg.walkableClimb))
        return recastFailed("rasterisation");
    // The order matters. The first filter makes low obstacles walkable where an agent can step
    // onto them; the next two remove ledges and spans with too little headroom. Run last, the
    // first could bring back spans the others had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, ChfFree> chf(rcAllocCompactHeightfield());
    if (!chf) return where + "out of memory";
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return recastFailed("compact heightfield");
    // The compact heightfield holds its own data, so the voxel field is released early to lower
    // peak memory.
    solid.reset();
    // Shrinks the walkable area by the agent radius, so later path queries can treat the agent as
    // a point. It has to run before the distance field and regions, which are computed from what
    // is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return recastFailed("erosion");
    // rcBuildRegions reads the distance field, so this call must come first.
    if (!rcBuildDistanceField(&ctx, *chf)) return recastFailed("distance field");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return recastFailed("regions");

    std::unique_ptr<rcContourSet, CsetFree> cset(rcAllocContourSet());
    if (!cset) return where + "out of memory";
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return recastFailed("contours");
    if (cset->nconts == 0) return {};

    std::unique_ptr<rcPolyMesh, PmeshFree> pmesh(rcAllocPolyMesh());
    if (!pmesh) return where + "out of memory";
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return recastFailed("polygon mesh");
    std::unique_ptr<rcPolyMeshDetail, DmeshFree> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh) return where + "out of memory";
    // Samples surface heights from the compact heightfield, which is why chf is kept until after
    // this call.
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return recastFailed("detail mesh");
    chf.reset();
    cset.reset();

    if (pmesh->npolys == 0) return {};
    // Detour stores vertex indices in 16 bits. Testing here gives a message with a remedy instead
    // of the general packing failure below.
    if (pmesh->nverts >= 0xffff) return where + "too many vertices for one tile; use a smaller tile size";
    // maxPolys is the number of polygon ids left in a reference after the tile bits, so a tile
    // beyond it could not be addressed.
    if (pmesh->npolys > maxPolys) return where + "too many polygons for one tile; use a smaller tile size";
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Everything walkable is one area type; flag 1 lets the default query filter through.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
        // Cleared only after the flag has been derived from it; swapping the two lines would leave
        // each polygon with flag 0, which the default filter rejects.
        pmesh->areas[i] = 0;
    }

    dtNavMeshCreateParams params;
    // Zeroing leaves the off-mesh connection pointers and count empty, which checkTile() later
    // insists on.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Agent sizes go in as world units, unlike the cell counts in cfg. The polygon vertices above
    // stay in cells and are scaled by cs and ch.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // These bounds come from the polygon mesh, from which Recast has already removed the border.
    // cfg.bmin and cfg.bmax still include the padding and would put the tile in the wrong place.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success outData is a buffer from Detour's allocator that the caller owns until addTile()
    // accepts it.
    if (!dtCreateNavMeshData(&params, outData, outSize)) return where + "packing the Detour tile failed";
    return {};
}

}  // namespace

NavResult NavMesh::build(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& settings,
                         const std::vector<NavTriKind>* kinds) {
    clear();
    if (std::string e = settings.validate(); !e.empty()) return NavResult::fail("navmesh settings: " + e);
    if (tris.size() % 3 != 0)
        return NavResult::fail("navmesh geometry: " + std::to_string(tris.size()) +
                               " triangle indices is not a multiple of 3");
    if (tris.empty() || verts.empty()) return NavResult::fail("navmesh geometry: no triangles to bake");
    const std::size_t ntris = tris.size() / 3;
    if (kinds && kinds->size() != ntris)
        return NavResult::fail("navmesh geometry: " + std::to_string(kinds->size()) + " triangle kinds for " +
                               std::to_string(ntris) + " triangles");
    // With at most 2^28 vertices, both the count and three times the count fit in an int, as
    // Recast's indexing needs.
    if (verts.size() > static_cast<std::size_t>(1) << 28)
        return NavResult::fail("navmesh geometry: too many vertices");

    // The copy carries resolved cell sizes and is what adopt() stores, so a baked mesh reports the
    // values actually used, not 0.
    NavSettings s = settings;
    s.cellSize = settings.resolvedCellSize();
    s.cellHeight = settings.resolvedCellHeight();
    const float cs = s.cellSize, ch = s.cellHeight;

    BakeInput in;
    std::vector<float> flat;
    flat.reserve(verts.size() * 3);
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const Vec3& v = verts[i];
        // Must precede rcCalcBounds: one NaN or infinity would spoil the bounds and each grid size
        // derived from them.
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return NavResult::fail("navmesh geometry: vertex " + std::to_string(i) + " is not a finite number");
        flat.push_back(v.x);
        flat.push_back(v.y);
        flat.push_back(v.z);
    }
    // flat must not grow after this, since in.verts points into its storage.
    in.verts = flat.data();
    in.nverts = static_cast<int>(verts.size());
    in.tris = tris;
    in.areas.resize(ntris);
    in.triBounds.resize(ntris * 4);
    // Covers each vertex passed in, even ones no triangle uses, so a stray far vertex enlarges the
    // grid and the tile count.
    rcCalcBounds(in.verts, in.nverts, in.bmin, in.bmax);

    const float cosSlope = std::cos(s.maxSlope * kDeg2Rad);
    for (std::size_t t = 0; t < ntris; ++t) {
        int idx[3];
        for (int k = 0; k < 3; ++k) {
            idx[k] = tris[t * 3 + static_cast<std::size_t>(k)];
            // Checked before the vertex is read below; Recast uses the same indices without
            // testing them.
            if (idx[k] < 0 || static_cast<std::size_t>(idx[k]) >= verts.size())
                return NavResult::fail("navmesh geometry: triangle " + std::to_string(t) + " uses vertex " +
                                       std::to_string(idx[k]) + " of " + std::to_string(verts.size()));
        }
        const Vec3 a = verts[static_cast<std::size_t>(idx[0])], b = verts[static_cast<std::size_t>(idx[1])],
                   c = verts[static_cast<std::size_t>(idx[2])];
        const Vec3 n = Vec3::cross(b - a, c - a);
        // Twice the triangle's area. Zero means a degenerate triangle, which is marked unwalkable
        // before the division. With maxSlope 45 the normal's y share must reach about 0.707.
        const float len = n.length();
        // Either winding counts: level geometry comes from several tools.
        const bool flatEnough = len > 0.0f && std::fabs(n.y) / len >= cosSlope;
        const bool walkable = flatEnough && (!kinds || (*kinds)[t] == NavTriKind::Walkable);
        in.areas[t] = walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
        float* bb = &in.triBounds[t * 4];
        bb[0] = std::min({a.x, b.x, c.x});
        bb[1] = std::min({a.z, b.z, c.z});
        bb[2] = std::max({a.x, b.x, c.x});
        bb[3] = std::max({a.z, b.z, c.z});
    }

    // Recast stores span heights in a limited number of bits; beyond them, floors would be clamped
    // together. With cell height 0.1 the limit is about 819 units.
    const float heightCells = (in.bmax[1] - in.bmin[1]) / ch;
    if (heightCells >= static_cast<float>(RC_SPAN_MAX_HEIGHT))
        return NavResult::fail("navmesh geometry: level is too tall (" + std::to_string(in.bmax[1] - in.bmin[1]) +
                               " m) for cell height " + std::to_string(ch));

    int gw = 0, gh = 0;
    rcCalcGridSize(in.bmin, in.bmax, cs, &gw, &gh);
    // Geometry without extent on an axis, such as a single upright wall, can round to 0 cells. At
    // least 1 keeps the tile size from becoming 0 and dividing by zero below.
    gw = std::max(gw, 1);
    gh = std::max(gh, 1);
    // In automatic mode a grid up to 384 cells becomes one tile and larger ones use 128. A 300 x
    // 200 grid gives a single tile of 300; 1000 x 500 gives 8 x 4 tiles, rounded up so the far
    // edge is covered.
    const int ts = s.tileSize > 0 ? s.tileSize : (std::max(gw, gh) <= 384 ? std::max(gw, gh) : 128);
    const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
    const long long tileTotal = static_cast<long long>(tw) * th;
    if (tileTotal > (1 << 16))
        return NavResult::fail("navmesh geometry: level needs " + std::to_string(tileTotal) +
                               " tiles; use a larger tile size");
    // 32-bit refs: salt needs at least 10 bits, the rest is split between tiles and polygons.
    const int tileBits = ilog2(nextPow2(static_cast<unsigned>(tileTotal)));
    // For 32 tiles, tileBits is 5 and polyBits min(17, 16) = 16, leaving 11 bits for the salt. The
    // cap of 16 matches the largest maxPolys that deserialize() accepts.
    const int polyBits = std::min(22 - tileBits, 16);
    // Eight bits remain at 14 tile bits, so 16384 tiles is the effective limit; the earlier test
    // on tileTotal keeps its conversion to unsigned exact.
    if (polyBits < 8) return NavResult::fail("navmesh geometry: too many tiles for the polygon id space");

    // The agent measured in cells must fit the voxel grid: a huge agent (or a tiny cell)
    // would overflow the counts and ask Recast for absurd buffers.
    const double heightInCells = std::ceil(static_cast<double>(s.agentHeight) / ch);
    const double climbInCells = std::floor(static_cast<double>(s.maxClimb) / ch);
    const double radiusInCells = std::ceil(static_cast<double>(s.agentRadius) / cs);
    if (heightInCells > RC_SPAN_MAX_HEIGHT || climbInCells > RC_SPAN_MAX_HEIGHT)
        return NavResult::fail("navmesh settings: agent height " + std::to_string(s.agentHeight) + " or max climb " +
                               std::to_string(s.maxClimb) + " is more than " + std::to_string(RC_SPAN_MAX_HEIGHT) +
                               " cells of height " + std::to_string(ch));
    if (radiusInCells > kMaxRadiusCells)
        return NavResult::fail("navmesh settings: agent radius " + std::to_string(s.agentRadius) + " is more than " +
                               std::to_string(kMaxRadiusCells) + " cells of size " + std::to_string(cs));
    // Converts an area in world units to cells: 2.0 at cell size 0.25 is 2 / 0.0625 = 32 cells.
    const double regionCells = std::floor(static_cast<double>(s.minRegionArea) / (static_cast<double>(cs) * cs));
    const double edgeCells = 12.0 / cs;

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(heightInCells);
    cfg.walkableClimb = static_cast<int>(climbInCells);
    cfg.walkableRadius = static_cast<int>(radiusInCells);
    // The cap at 1e9 is applied before the cast, since a very small cell could otherwise exceed
    // the int range.
    cfg.maxEdgeLen = static_cast<int>(std::min(edgeCells, 1.0e9));
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = static_cast<int>(std::min(regionCells, 1.0e9));
    // Given in cells and not scaled by the cell size, unlike minRegionArea, so the area it covers
    // changes with the resolution.
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = ts;
    // Erosion uses up walkableRadius cells of the border, and 3 more remain as margin. A radius of
    // 3 gives border 6, so a 128-cell tile is voxelised as 140 x 140. kMaxRadiusCells bounds this
    // size.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;

    dtNavMeshParams np;
    std::memset(&np, 0, sizeof(np));
    // The grid starts at the geometry's minimum corner, the same origin bakeTile() uses to place
    // its tiles; the two must agree or tiles would be filed under the wrong coordinates.
    rcVcopy(np.orig, in.bmin);
    np.tileWidth = static_cast<float>(ts) * cs;
    np.tileHeight = static_cast<float>(ts) * cs;
    np.maxTiles = static_cast<int>(tileTotal);
    np.maxPolys = 1 << polyBits;
    std::unique_ptr<dtNavMesh, NavFree> nav(dtAllocNavMesh());
    if (!nav) return NavResult::fail("navmesh: out of memory");
    if (dtStatusFailed(nav->init(&np))) return NavResult::fail("navmesh: Detour rejected the tile layout");

    int polys = 0;
    for (int ty = 0; ty < th; ++ty) {
        for (int tx = 0; tx < tw; ++tx) {
            unsigned char* data = nullptr;
            int size = 0;
            std::string err = bakeTile(in, cfg, tx, ty, np.orig, np.maxPolys, s, &data, &size);
            if (!err.empty()) return NavResult::fail("navmesh bake: " + err);
            if (!data) continue;
            // With DT_TILE_FREE_DATA the mesh owns data once addTile() succeeds. On failure it
            // remains ours, hence the dtFree below.
            if (dtStatusFailed(nav->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                return NavResult::fail("navmesh bake: tile (" + std::to_string(tx) + ", " + std::to_string(ty) +
                                       ") could not be added");
            }
            // data is still readable here because the mesh keeps this very buffer.
            polys += reinterpret_cast<const dtMeshHeader*>(data)->polyCount;
        }
    }
    if (polys == 0)
        return NavResult::fail("navmesh bake: no walkable polygons (floor missing, too steep, or too cramped for an "
                               "agent of radius " + std::to_string(s.agentRadius) + " and height " +
                               std::to_string(s.agentHeight) + ")");
    // Stores the size chosen for this bake, so a mesh made with automatic tiling records its real
    // tile size.
    s.tileSize = ts;
    adopt(nav.release(), s, Vec3{in.bmin[0], in.bmin[1], in.bmin[2]}, Vec3{in.bmax[0], in.bmax[1], in.bmax[2]});
    return {};
}

// ---------------------------------------------------------------------------------------------
// Baked file
//
// Layout (native byte order): "SFNM", u32 version, u32 header bytes, settings, bounds, Detour
// grid parameters, u32 tile count, u64 FNV-1a of the tile records; then per tile u32 size and
// the Detour tile blob.

namespace {

constexpr char kMagic[4] = {'S', 'F', 'N', 'M'};

std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// put() copies the object's raw bytes, so T must be trivially copyable, and any padding inside it
// is written too.
struct Writer {
    std::vector<std::uint8_t> out;
    template <class T>
    void put(const T& v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        out.insert(out.end(), p, p + sizeof(T));
    }
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
};

// at never passes n, which keeps n - at from wrapping round. A failed get() leaves both the
// position and the output unchanged.
struct Reader {
    const std::uint8_t* p;
    std::size_t n, at = 0;
    template <class T>
    bool get(T& v) {
        if (n - at < sizeof(T)) return false;
        std::memcpy(&v, p + at, sizeof(T));
        at += sizeof(T);
        return true;
    }
};

// Written and read as one raw block, so adding, moving or resizing a field changes the format and
// calls for a new kFileVersion. magic and version must remain the first 8 bytes, because
// deserialize() reads them before the rest.
struct FileHeader {
    char magic[4];
    std::uint32_t version;
    std::uint32_t headerBytes;
    float agentRadius, agentHeight, maxClimb, maxSlope, cellSize, cellHeight, minRegionArea;
    std::int32_t tileSize;
    float bmin[3], bmax[3];
    float orig[3];
    float tileWidth, tileHeight;
    std::int32_t maxTiles, maxPolys;
    std::uint32_t tileCount;
    std::uint64_t checksum;
};

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Detour trusts tile blobs completely, so everything it will index is checked first.
std::string checkTile(const std::uint8_t* data, std::size_t size, int maxPolys) {
    if (size < sizeof(dtMeshHeader)) return "shorter than a tile header";
    dtMeshHeader h;
    // Copied out rather than cast, as a tile may start at any byte offset in the file; the arrays
    // below are copied for the same reason.
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC) return "bad tile magic";
    if (h.version != DT_NAVMESH_VERSION) return "tile format version " + std::to_string(h.version) + " not supported";
    if (h.polyCount < 0 || h.vertCount < 0 || h.maxLinkCount < 0 || h.detailMeshCount < 0 ||
        h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount < 0)
        return "negative element count";
    // The cap also keeps the byte sizes computed below within int, which dtAlign4 takes.
    const int kMaxCount = 1 << 22;
    if (h.polyCount > maxPolys || h.vertCount > 0xffff || h.maxLinkCount > kMaxCount ||
        h.detailMeshCount > kMaxCount || h.detailVertCount > kMaxCount || h.detailTriCount > kMaxCount ||
        h.bvNodeCount > kMaxCount)
        return "element count out of range";
    if (h.layer != 0 || h.x < 0 || h.y < 0 || h.x > 0xffff || h.y > 0xffff) return "bad tile position";
    if (!finite3(h.bmin) || !finite3(h.bmax) || !std::isfinite(h.bvQuantFactor) ||
        (h.bvNodeCount > 0 && h.bvQuantFactor <= 0.0f))
        return "bad tile bounds";
    // When a tile is added, Detour threads a free list through the link array and writes the entry
    // at maxLinkCount - 1, so there must be at least one.
    if (h.maxLinkCount < 1) return "no link storage";

    // The sections and their 4-byte alignment have to follow the order in which Detour lays out a
    // tile: header, vertices, polygons, links, detail meshes, detail vertices, detail triangles,
    // tree nodes. An exact match with size keeps each offset below inside the buffer.
    const std::size_t headerSize = dtAlign4(sizeof(dtMeshHeader));
    const std::size_t vertsSize = dtAlign4(static_cast<int>(sizeof(float) * 3 * h.vertCount));
    const std::size_t polysSize = dtAlign4(static_cast<int>(sizeof(dtPoly) * h.polyCount));
    const std::size_t linksSize = dtAlign4(static_cast<int>(sizeof(dtLink) * h.maxLinkCount));
    const std::size_t dmSize = dtAlign4(static_cast<int>(sizeof(dtPolyDetail) * h.detailMeshCount));
    const std::size_t dvSize = dtAlign4(static_cast<int>(sizeof(float) * 3 * h.detailVertCount));
    const std::size_t dtSize = dtAlign4(static_cast<int>(4 * h.detailTriCount));
    const std::size_t bvSize = dtAlign4(static_cast<int>(sizeof(dtBVNode) * h.bvNodeCount));
    const std::size_t expected = headerSize + vertsSize + polysSize + linksSize + dmSize + dvSize + dtSize + bvSize;
    if (expected != size) return "size " + std::to_string(size) + " does not match its header (" +
                                 std::to_string(expected) + ")";
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return "unexpected off-mesh connections";
    if (h.detailMeshCount < h.polyCount) return "missing detail meshes";

    const std::uint8_t* at = data + headerSize;
    std::vector<float> tverts(static_cast<std::size_t>(h.vertCount) * 3);
    std::memcpy(tverts.data(), at, tverts.size() * sizeof(float));
    at += vertsSize;
    for (float f : tverts)
        if (!std::isfinite(f)) return "vertex is not a finite number";
    std::vector<dtPoly> polys(static_cast<std::size_t>(h.polyCount));
    std::memcpy(static_cast<void*>(polys.data()), at, polys.size() * sizeof(dtPoly));
    // Links are stepped over without a look, because Detour rebuilds them when the tile is added.
    at += polysSize + linksSize;
    for (const dtPoly& p : polys) {
        if (p.getType() != DT_POLYTYPE_GROUND) return "unexpected polygon type";
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) return "polygon with bad vertex count";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "polygon vertex out of range";
            // Zero means no neighbour. An external link holds a side from 0 to 7 in its low byte;
            // other values are a polygon index plus one, so with 5 polygons 5 refers to polygon 4
            // and 6 is rejected.
            const unsigned short nei = p.neis[j];
            if (nei & DT_EXT_LINK) {
                if ((nei & 0xff) > 7) return "bad portal direction";
            } else if (nei != 0 && nei - 1 >= h.polyCount) {
                return "polygon neighbour out of range";
            }
        }
    }
    std::vector<dtPolyDetail> dms(static_cast<std::size_t>(h.detailMeshCount));
    std::memcpy(static_cast<void*>(dms.data()), at, dms.size() * sizeof(dtPolyDetail));
    at += dmSize + dvSize;
    const std::uint8_t* dtris = at;
    at += dtSize;
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPolyDetail& d = dms[static_cast<std::size_t>(i)];
        // Added in 64 bits because a large base plus its count could wrap in 32 bits and seem to
        // be in range.
        if (static_cast<long long>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<long long>(d.triBase) + d.triCount > h.detailTriCount)
            return "detail mesh out of range";
        // Detail triangles number the polygon's own vertices first and the extra detail vertices
        // after them. A quad with 2 extra vertices allows 0 to 5.
        const int limit = polys[static_cast<std::size_t>(i)].vertCount + d.vertCount;
        for (int t = 0; t < d.triCount; ++t) {
            // Each triangle takes four bytes: three indices and a byte of edge flags, which is not
            // an index.
            const std::uint8_t* tri = dtris + (static_cast<std::size_t>(d.triBase) + static_cast<std::size_t>(t)) * 4;
            if (tri[0] >= limit || tri[1] >= limit || tri[2] >= limit) return "detail triangle out of range";
        }
    }
    std::vector<dtBVNode> nodes(static_cast<std::size_t>(h.bvNodeCount));
    std::memcpy(static_cast<void*>(nodes.data()), at, nodes.size() * sizeof(dtBVNode));
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const int v = nodes[static_cast<std::size_t>(i)].i;
        // A leaf holds a polygon index; a negative value is the number of nodes to skip when the
        // box is missed. Node 3 with -4 jumps to 7, which may equal the node count, as that ends
        // the walk. INT32_MIN is excluded first because it cannot be negated.
        if (v >= 0 ? v >= h.polyCount : (v == INT32_MIN || i + static_cast<long long>(-v) > h.bvNodeCount))
            return "bounding volume tree out of range";
    }
    return {};
}

}  // namespace

std::vector<std::uint8_t> NavMesh::serialize() const {
    // Tiles go into their own buffer first, since the header before them needs their count and
    // checksum. Without a mesh the result is a header with zero tiles, which deserialize()
    // refuses.
    Writer tiles;
    std::uint32_t count = 0;
    if (mesh_) {
        const dtNavMesh* cm = mesh_;
        for (int i = 0; i < cm->getMaxTiles(); ++i) {
            const dtMeshTile* t = cm->getTile(i);
            if (!t || !t->header || t->dataSize <= 0) continue;
            tiles.put(static_cast<std::uint32_t>(t->dataSize));
            tiles.bytes(t->data, static_cast<std::size_t>(t->dataSize));
            ++count;
        }
    }
    FileHeader h;
    // The fields before checksum add up to 100 bytes, so aligning it to 8 leaves a gap. Zeroing
    // everything gives that gap fixed contents instead of stray memory.
    std::memset(&h, 0, sizeof(h));
    std::memcpy(h.magic, kMagic, 4);
    h.version = kFileVersion;
    h.headerBytes = sizeof(FileHeader);
    h.agentRadius = settings_.agentRadius;
    h.agentHeight = settings_.agentHeight;
    h.maxClimb = settings_.maxClimb;
    h.maxSlope = settings_.maxSlope;
    h.cellSize = settings_.cellSize;
    h.cellHeight = settings_.cellHeight;
    h.minRegionArea = settings_.minRegionArea;
    h.tileSize = settings_.tileSize;
    for (int k = 0; k < 3; ++k) {
        h.bmin[k] = bmin_[k];
        h.bmax[k] = bmax_[k];
    }
    if (mesh_) {
        const dtNavMeshParams* p = mesh_->getParams();
        for (int k = 0; k < 3; ++k) h.orig[k] = p->orig[k];
        h.tileWidth = p->tileWidth;
        h.tileHeight = p->tileHeight;
        h.maxTiles = p->maxTiles;
        h.maxPolys = p->maxPolys;
    }
    h.tileCount = count;
    // Covers the tile records only. The header holds the sum itself, and its fields are tested one
    // by one when loading.
    h.checksum = fnv1a(tiles.out.data(), tiles.out.size());
    Writer w;
    w.put(h);
    w.bytes(tiles.out.data(), tiles.out.size());
    // The explicit move is needed because w.out is a member, not a local variable, and would
    // otherwise be copied.
    return std::move(w.out);
}

NavResult NavMesh::deserialize(const std::uint8_t* data, std::size_t size, const std::string& source) {
    clear();
    auto fail = [&](const std::string& why) { return NavResult::fail("navmesh '" + source + "': " + why); };
    // Eight bytes are enough for the magic and the version read directly below.
    if (!data || size < 8) return fail("too short to be a baked navmesh");
    if (std::memcmp(data, kMagic, 4) != 0) return fail("not a baked navmesh (bad magic)");
    std::uint32_t version = 0;
    // Read ahead of the full header so that a file of another version, perhaps with a shorter
    // header, is reported as such and not as truncated.
    std::memcpy(&version, data + 4, 4);
    if (version != kFileVersion)
        return fail("format version " + std::to_string(version) + " not supported (expected " +
                    std::to_string(kFileVersion) + ")");
    Reader r{data, size};
    FileHeader h;
    if (!r.get(h)) return fail("truncated header");
    if (h.headerBytes != sizeof(FileHeader)) return fail("header size mismatch");
    NavSettings s;
    s.agentRadius = h.agentRadius;
    s.agentHeight = h.agentHeight;
    s.maxClimb = h.maxClimb;
    s.maxSlope = h.maxSlope;
    s.cellSize = h.cellSize;
    s.cellHeight = h.cellHeight;
    s.minRegionArea = h.minRegionArea;
    s.tileSize = h.tileSize;
    if (std::string e = s.validate(); !e.empty()) return fail("bad settings: " + e);
    if (!finite3(h.bmin) || !finite3(h.bmax) || !finite3(h.orig) || !std::isfinite(h.tileWidth) ||
        !std::isfinite(h.tileHeight) || h.tileWidth <= 0.0f || h.tileHeight <= 0.0f)
        return fail("bad bounds");
    if (h.maxTiles < 1 || h.maxTiles > (1 << 16) || h.maxPolys < 1 || h.maxPolys > (1 << 16))
        return fail("bad tile grid");
    if (h.tileCount == 0) return fail("contains no tiles");
    if (h.tileCount > static_cast<std::uint32_t>(h.maxTiles)) return fail("more tiles than its grid holds");
    // r.at is just past the header here, so this hashes the same bytes that serialize() hashed.
    if (fnv1a(data + r.at, size - r.at) != h.checksum) return fail("checksum mismatch (file is corrupt)");

    dtNavMeshParams np;
    std::memset(&np, 0, sizeof(np));
    for (int k = 0; k < 3; ++k) np.orig[k] = h.orig[k];
    np.tileWidth = h.tileWidth;
    np.tileHeight = h.tileHeight;
    np.maxTiles = h.maxTiles;
    np.maxPolys = h.maxPolys;
    std::unique_ptr<dtNavMesh, NavFree> nav(dtAllocNavMesh());
    if (!nav) return fail("out of memory");
    if (dtStatusFailed(nav->init(&np))) return fail("tile grid rejected by Detour");
    // Detour rounds the polygon count up to whole bits, so the per-tile limit does the same: 300
    // in the header allows 512.
    const int maxPolys = static_cast<int>(nextPow2(static_cast<unsigned>(h.maxPolys)));
    for (std::uint32_t i = 0; i < h.tileCount; ++i) {
        const std::string tileName = "tile " + std::to_string(i) + ": ";
        std::uint32_t n = 0;
        // get() has already advanced past the size field when the second test runs, so n is
        // compared with what truly remains. Written as a subtraction, it cannot overflow.
        if (!r.get(n) || n > size - r.at) return fail(tileName + "truncated");
        if (std::string e = checkTile(data + r.at, n, maxPolys); !e.empty()) return fail(tileName + e);
        // The mesh frees its tiles with dtFree, so each needs its own block from dtAlloc and
        // cannot point into the caller's data.
        auto* copy = static_cast<unsigned char*>(dtAlloc(n, DT_ALLOC_PERM));
        if (!copy) return fail("out of memory");
        std::memcpy(copy, data + r.at, n);
        r.at += n;
        if (dtStatusFailed(nav->addTile(copy, static_cast<int>(n), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(copy);
            return fail(tileName + "rejected by Detour (duplicate position?)");
        }
    }
    if (r.at != size) return fail("trailing bytes after the last tile");
    adopt(nav.release(), s, Vec3{h.bmin[0], h.bmin[1], h.bmin[2]}, Vec3{h.bmax[0], h.bmax[1], h.bmax[2]});
    // The count is known only after adopt(), so the mesh is already installed and has to be
    // cleared again to keep the rule that failure leaves the object empty.
    if (polyCount_ == 0) {
        clear();
        return fail("contains no walkable polygons");
    }
    return {};
}

NavResult NavMesh::save(const std::string& path) const {
    // Tested before the file is opened, because opening with trunc would wipe an existing file.
    if (!mesh_) return NavResult::fail("navmesh save '" + path + "': nothing baked");
    const std::vector<std::uint8_t> bytes = serialize();
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return NavResult::fail("navmesh save '" + path + "': cannot open for writing");
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) return NavResult::fail("navmesh save '" + path + "': write failed");
    return {};
}

NavResult NavMesh::load(const std::string& path) {
    // deserialize() clears too, but the failures before that call must also leave the mesh empty.
    clear();
    std::ifstream f(path, std::ios::binary);
    if (!f) return NavResult::fail("navmesh '" + path + "': cannot open");
    f.seekg(0, std::ios::end);
    const std::streamoff len = f.tellg();
    if (len < 0) return NavResult::fail("navmesh '" + path + "': cannot read");
    // tellg() gives -1 on failure, handled above. The 1 GiB limit is applied before the buffer is
    // allocated.
    if (len > (std::streamoff(1) << 30)) return NavResult::fail("navmesh '" + path + "': file too large");
    f.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(len));
    // An empty file skips the read and is then turned down by deserialize() as too short.
    if (len > 0 && !f.read(reinterpret_cast<char*>(bytes.data()), len))
        return NavResult::fail("navmesh '" + path + "': read failed");
    return deserialize(bytes.data(), bytes.size(), path);
}

}  // namespace eng
