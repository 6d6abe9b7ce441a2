/*
 * Bakes small levels into navigation meshes and checks the paths, point queries and raycasts run
 * on them, then feeds the builder and the loader bad input. The file tests start from a good
 * serialized mesh and damage chosen bytes. Where the damage must reach the tile checks, the stored
 * checksum is computed again so that it still matches. The offsets follow the file header and
 * Detour's tile layout, so a change to either format has to be repeated here.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include "NavTestLevels.hpp"
#include "engine/nav/NavQuery.hpp"

using namespace eng;
using navtest::Level;

namespace {

// The process id keeps test processes that run at the same time from overwriting each other's
// files.
std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("sf_nav_" + std::to_string(::getpid()) + "_" + name)).string();
}

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Truncating drops old content, so the file holds exactly these bytes, and an empty vector
    // makes an empty file.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Same hash the baked file uses, so a test can forge a file whose checksum still matches.
std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) {
        // The XOR has to come before the multiply; the other order is a different hash. Unsigned
        // overflow wraps, which the hash relies on.
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// A volatile write must be carried out, so the compiler cannot drop the path length that is stored
// here.
volatile float g_sink;
void keep(float v) { g_sink = v; }

}  // namespace

TEST(NavMesh, BakesFloorAndRoutesAroundWall) {
    NavMesh mesh = navtest::bake(navtest::wallLevel());
    ASSERT_FALSE(mesh.empty());
    EXPECT_EQ(mesh.tileCount(), 1);
    EXPECT_NEAR(mesh.settings().cellSize, 0.5f / 3.0f, 1e-5f);
    EXPECT_NEAR(mesh.settings().cellHeight, 0.25f / 3.0f, 1e-5f);
    NavQuery q(mesh);
    NavPath p = q.findPath({0, 0, -5}, {0, 0, 5});
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    // The start, the end and at least one bend; two corners alone would mean a line through the
    // wall.
    ASSERT_GE(p.corners.size(), 3u);
    // Straight through would be 10 m; round the wall's end it is about 2 * hypot(6.5, 5).
    EXPECT_GT(p.length(), 2 * std::hypot(6.0f, 5.0f));
    // The two bounds put the length between about 15.6 and 17.7 m.
    EXPECT_LT(p.length(), 2 * std::hypot(7.0f, 5.0f) + 0.5f);
    // Corners can lie clear of the wall while the line between them cuts it, so each segment is
    // sampled at steps of a twentieth.
    for (std::size_t i = 1; i < p.corners.size(); ++i)
        for (float t = 0; t <= 1.0f; t += 0.05f) {
            Vec3 pt = Vec3::lerp(p.corners[i - 1], p.corners[i], t);
            EXPECT_FALSE(navtest::insideWall(pt, 0.3f)) << pt.x << "," << pt.z;
        }
    EXPECT_NEAR(p.corners.front().z, -5, 0.01f);
    EXPECT_NEAR(p.corners.back().z, 5, 0.01f);
    // The wall is an obstacle, so nothing walkable sits on its top.
    EXPECT_FALSE(q.isOnMesh({0, 2, 0}, 0.3f));
}

TEST(NavMesh, UnreachableIslandGivesPartialPathToNearestPoint) {
    NavMesh mesh = navtest::bake(navtest::wallLevel());
    NavQuery q(mesh);
    NavPath p = q.findPath({0, 0, -5}, {30, 0, 0});
    ASSERT_EQ(p.status, NavPathStatus::Partial);
    // Ends on the main floor's east edge, eroded by the agent radius.
    EXPECT_NEAR(p.corners.back().x, 9.5f, 0.3f);
    EXPECT_NEAR(p.length(), polylineLength(p.corners), 1e-5f);
    // The path has to get from x = 0 to about x = 9.5, so it cannot be much shorter than that.
    EXPECT_GT(p.length(), 9.0f);
}

TEST(NavMesh, QueriesNearestOnMeshAndRaycast) {
    NavMesh mesh = navtest::bake(navtest::wallLevel());
    NavQuery q(mesh);
    NavPoint above = q.nearest({3, 0.8f, 4});
    ASSERT_TRUE(above.valid());
    EXPECT_NEAR(above.position.y, 0.0f, 0.15f);
    // The search has a limited reach: a point far away gives an invalid result, not the nearest
    // edge.
    EXPECT_FALSE(q.nearest({200, 0, 200}).valid());
    EXPECT_TRUE(q.isOnMesh({3, 0, 4}));
    EXPECT_FALSE(q.isOnMesh({15, 0, 4}));  // beyond the floor's edge
    // The walkable area ends near x = 9.5, about 5.5 m away, so a radius of 1 finds nothing and a
    // radius of 6 does.
    EXPECT_FALSE(q.samplePosition({15, 0, 4}, 1.0f).valid());
    EXPECT_TRUE(q.samplePosition({15, 0, 4}, 6.0f).valid());

    NavRayHit blocked = q.raycast({0, 0, -5}, {0, 0, 5});
    EXPECT_TRUE(blocked.hit);
    EXPECT_NEAR(blocked.position.z, -1.0f, 0.2f);  // wall face minus the agent radius
    // The normal points back towards the start of the ray.
    EXPECT_NEAR(blocked.normal.z, -1.0f, 0.05f);
    // At x = 8 the ray passes the end of the wall. Without a hit, the position is the ray's own
    // end.
    NavRayHit clear = q.raycast({8, 0, -5}, {8, 0, 5});
    EXPECT_FALSE(clear.hit);
    EXPECT_NEAR(clear.position.z, 5.0f, 0.01f);
}

TEST(NavMesh, RejectsBadInputWithClearErrors) {
    const Level good = navtest::wallLevel();
    struct Case {
        const char* name;
        std::vector<Vec3> verts;
        std::vector<int> tris;
        NavSettings settings;
        const char* expect;
    };
    // Each of these settings starts from the defaults and spoils one limit, so the error can be
    // traced to that value.
    NavSettings zeroRadius;
    zeroRadius.agentRadius = 0;
    NavSettings steep;
    steep.maxSlope = 95;
    // Agents too big for the voxel grid once measured in cells (a scene gave 1e30).
    NavSettings giantHeight;
    giantHeight.agentHeight = 1e30f;
    NavSettings giantClimb;
    giantClimb.maxClimb = 1e30f;
    NavSettings giantRadius;
    giantRadius.agentRadius = 1e30f;
    // With the cell size set too, the radius comes to about 3.3e30 cells, far beyond the range of
    // an int.
    giantRadius.cellSize = 0.3f;
    std::vector<int> badIndex = good.tris;
    // Entry 4 belongs to the second triangle; the error has to quote the bad index itself.
    badIndex[4] = 9999;
    std::vector<Vec3> nanVerts = good.verts;
    nanVerts[2].y = std::nanf("");
    // A vertical wall on its own has nothing to stand on.
    std::vector<Vec3> wallOnly = {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}};
    std::vector<int> wallTris = {0, 1, 2, 0, 2, 3};
    // A floor too small for the agent after erosion by its radius.
    std::vector<Vec3> tiny = {{0, 0, 0}, {0.6f, 0, 0}, {0.6f, 0, 0.6f}, {0, 0, 0.6f}};
    // Erosion works from both sides, so any agent radius of 0.3 or more leaves nothing of a floor
    // 0.6 wide.
    std::vector<int> tinyTris = {0, 2, 1, 0, 3, 2};
    const Case cases[] = {
        {"no triangles", {}, {}, {}, "no triangles"},
        {"ragged index list", good.verts, {0, 1}, {}, "not a multiple of 3"},
        {"index out of range", good.verts, badIndex, {}, "uses vertex 9999"},
        {"nan vertex", nanVerts, good.tris, {}, "vertex 2 is not a finite number"},
        {"zero radius", good.verts, good.tris, zeroRadius, "agent radius"},
        {"slope over 90", good.verts, good.tris, steep, "max slope"},
        {"giant agent height", good.verts, good.tris, giantHeight, "agent height"},
        {"giant climb", good.verts, good.tris, giantClimb, "max climb"},
        {"giant agent radius", good.verts, good.tris, giantRadius, "agent radius"},
        {"only a wall", wallOnly, wallTris, {}, "no walkable polygons"},
        {"floor too small", tiny, tinyTris, {}, "no walkable polygons"},
    };
    for (const Case& c : cases) {
        NavMesh m;
        NavResult r = m.build(c.verts, c.tris, c.settings);
        EXPECT_FALSE(r.ok()) << c.name;
        // Only a fragment is matched, so the rest of the message can change freely.
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << c.name << ": " << r.error;
        // A failed build must not leave a half-made mesh behind.
        EXPECT_TRUE(m.empty()) << c.name;
    }
}

TEST(NavMesh, AcceptsEitherTriangleWinding) {
    std::vector<Vec3> v = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    // The lists wind the same square in opposite directions, so in one of them the normals point
    // down. Both must still count as floor.
    for (std::vector<int> tris : {std::vector<int>{0, 2, 1, 0, 3, 2}, std::vector<int>{0, 1, 2, 0, 2, 3}}) {
        NavMesh m;
        ASSERT_TRUE(m.build(v, tris, {})) << "winding " << tris[1];
        EXPECT_GT(m.polyCount(), 0);
    }
}

TEST(NavMesh, LargeLevelBakesIntoTiles) {
    Level l;
    l.floor({50, 0, 50}, 100, 100);
    // Sets out 64 blocks, 11.5 m apart, so the long diagonal path has to wind between them across
    // many tiles.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) l.wall({10.0f + i * 11.5f, 1, 10.0f + j * 11.5f}, {3, 2, 3});
    NavMesh mesh = navtest::bake(l);
    EXPECT_GT(mesh.tileCount(), 4);
    NavQuery q(mesh);
    NavPath p = q.findPath({1, 0, 1}, {99, 0, 99});
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    // The straight diagonal is about 138.6 m. The path may be 0.1 m shorter, for small shifts of
    // its ends, and up to 8 m longer for the detours.
    EXPECT_GT(p.length(), std::hypot(98.0f, 98.0f) - 0.1f);
    EXPECT_LT(p.length(), std::hypot(98.0f, 98.0f) + 8.0f);
    // Crossing tile seams keeps the same path as a forced single tile would.
    NavSettings solo;
    // Large enough to hold the whole level in one tile, as the tile count below confirms.
    solo.tileSize = 4096;
    NavMesh one = navtest::bake(l, solo);
    EXPECT_EQ(one.tileCount(), 1);
    NavQuery q1(one);
    // Tiles cut the floor into different polygons, so the lengths may differ by 3 percent, about 4
    // m here.
    EXPECT_NEAR(q1.findPath({1, 0, 1}, {99, 0, 99}).length(), p.length(), p.length() * 0.03f);
}

TEST(NavMesh, SaveAndLoadRoundTrip) {
    NavMesh mesh = navtest::bake(navtest::wallLevel());
    const std::string path = tempPath("roundtrip.nav");
    ASSERT_TRUE(mesh.save(path));
    NavMesh loaded;
    NavResult r = loaded.load(path);
    ASSERT_TRUE(r) << r.error;
    // The file is removed before the queries, which therefore run on what the mesh holds in
    // memory.
    std::filesystem::remove(path);
    EXPECT_EQ(loaded.polyCount(), mesh.polyCount());
    EXPECT_EQ(loaded.tileCount(), mesh.tileCount());
    EXPECT_FLOAT_EQ(loaded.settings().agentRadius, mesh.settings().agentRadius);
    // Equal counts do not prove equal geometry, so both meshes answer the same path query.
    NavQuery a(mesh), b(loaded);
    EXPECT_NEAR(a.findPath({0, 0, -5}, {0, 0, 5}).length(), b.findPath({0, 0, -5}, {0, 0, 5}).length(), 1e-4f);
    EXPECT_EQ(b.findPath({0, 0, -5}, {30, 0, 0}).status, NavPathStatus::Partial);
}

TEST(NavMesh, RejectsBadBakedFiles) {
    NavMesh mesh = navtest::bake(navtest::wallLevel());
    const std::vector<std::uint8_t> good = mesh.serialize();
    // Later cases cut the data at byte 40 and at half its size, so it has to be well longer than
    // that.
    ASSERT_GT(good.size(), 200u);
    // Byte offsets: magic 0, version 4; the tile records follow the header.
    const std::size_t headerBytes = good.size() - [&] {
        // Each tile record is a 4-byte prefix followed by dataSize bytes. The sum of the records,
        // taken from the file size, leaves the header length.
        std::size_t n = 0;
        for (int i = 0; i < mesh.detour()->getMaxTiles(); ++i) {
            // The cast to const selects Detour's public getTile; the non-const overload is
            // private.
            const dtMeshTile* t = static_cast<const dtNavMesh*>(mesh.detour())->getTile(i);
            // Unused tile slots have no header and add nothing to the sum.
            if (t && t->header) n += 4 + static_cast<std::size_t>(t->dataSize);
        }
        return n;
    }();
    // Hashes everything after the header and stores the result in the header's last 8 bytes, so
    // the damage gets past the checksum and meets the later checks. The bytes are taken by value,
    // so the caller's copy keeps its old checksum.
    auto reseal = [&](std::vector<std::uint8_t> b) {
        const std::uint64_t h = fnv1a(b.data() + headerBytes, b.size() - headerBytes);
        std::memcpy(b.data() + headerBytes - 8, &h, 8);
        return b;
    };
    // Skips the first record's 4-byte prefix to reach the Detour tile header.
    auto tileHeader = [&](std::vector<std::uint8_t>& b) { return b.data() + headerBytes + 4; };

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* expect;
    };
    std::vector<Case> cases;
    cases.push_back({"empty file", {}, "too short"});
    {
        auto b = good;
        b[0] = 'X';
        cases.push_back({"bad magic", b, "bad magic"});
    }
    {
        auto b = good;
        b[4] = 7;
        cases.push_back({"future version", b, "format version 7 not supported"});
    }
    cases.push_back({"truncated header", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "truncated header"});
    cases.push_back({"truncated tiles", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2),
                     "checksum"});
    {
        auto b = good;
        // Not resealed on purpose: here the checksum itself has to notice the change.
        b[b.size() - 10] ^= 0x5a;
        cases.push_back({"flipped byte", b, "checksum mismatch"});
    }
    {
        auto b = good;
        b.push_back(0);
        // The added byte lies in the hashed range, so without a new checksum this would fail as a
        // mismatch instead.
        cases.push_back({"trailing byte", reseal(b), "trailing bytes"});
    }
    {
        // Forged: checksum fixed up, but the tile claims far more polygons than it holds.
        auto b = good;
        dtMeshHeader h;
        // Copied out and back with memcpy, because a struct inside a byte vector may not be
        // aligned for direct access.
        std::memcpy(&h, tileHeader(b), sizeof(h));
        // The size worked out from the raised count no longer agrees with the stored tile size.
        h.polyCount += 50;
        std::memcpy(tileHeader(b), &h, sizeof(h));
        cases.push_back({"tile count lies", reseal(b), "tile 0: size"});
    }
    {
        auto b = good;
        dtMeshHeader h;
        std::memcpy(&h, tileHeader(b), sizeof(h));
        h.magic = 0;
        std::memcpy(tileHeader(b), &h, sizeof(h));
        cases.push_back({"tile magic", reseal(b), "tile 0: bad tile magic"});
    }
    {
        // Point the first polygon's first vertex far outside the vertex array.
        auto b = good;
        dtMeshHeader h;
        std::memcpy(&h, tileHeader(b), sizeof(h));
        // Detour places the vertices after the aligned header and the polygons after the vertices.
        // A vertex is three 4-byte floats, hence 12 * vertCount.
        const std::size_t polyAt = static_cast<std::size_t>(dtAlign4(sizeof(dtMeshHeader))) +
                                   static_cast<std::size_t>(dtAlign4(static_cast<int>(12 * h.vertCount)));
        dtPoly p;
        std::memcpy(&p, tileHeader(b) + polyAt, sizeof(p));
        // Fits the 16-bit index type but lies far beyond the tile's vertices.
        p.verts[0] = 60000;
        std::memcpy(tileHeader(b) + polyAt, &p, sizeof(p));
        cases.push_back({"poly vertex", reseal(b), "polygon vertex out of range"});
    }
    for (const Case& c : cases) {
        // The cases lie in one contiguous vector, so the address difference is the case's index
        // and gives each file its own name.
        const std::string path = tempPath(std::string("bad_") + std::to_string(&c - cases.data()) + ".nav");
        writeFile(path, c.bytes);
        NavMesh m;
        NavResult r = m.load(path);
        // Removed before the checks, so a failing case leaves no file behind.
        std::filesystem::remove(path);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_NE(r.error.find(c.expect), std::string::npos) << c.name << ": " << r.error;
        EXPECT_NE(r.error.find(path), std::string::npos) << c.name << ": error names the file";
        EXPECT_TRUE(m.empty()) << c.name;
    }
    NavMesh m;
    NavResult missing = m.load(tempPath("does_not_exist.nav"));
    EXPECT_NE(missing.error.find("cannot open"), std::string::npos) << missing.error;
}

TEST(NavMesh, RandomlyCorruptedTilesFailCleanlyOrStillWork) {
    NavMesh mesh = navtest::bake(navtest::wallLevel());
    const std::vector<std::uint8_t> good = mesh.serialize();
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh.detour())->getTile(0);
    ASSERT_TRUE(tile && tile->header);
    // This level bakes to one tile, so its data is the last dataSize bytes, with the 4-byte prefix
    // just before it.
    const std::size_t tileAt = good.size() - static_cast<std::size_t>(tile->dataSize);
    const std::size_t headerBytes = tileAt - 4;
    // The fixed seed repeats the same 400 changes on every run, so a failure can be reproduced.
    std::mt19937 rng(1234);
    int rejected = 0;
    for (int i = 0; i < 400; ++i) {
        std::vector<std::uint8_t> b = good;
        // Mostly the header and polygon table, where the indices live.
        const std::size_t span = i % 2 ? 600 : static_cast<std::size_t>(tile->dataSize);
        const std::size_t at = tileAt + rng() % span;
        // The random byte can equal the old one, so a round may leave the data intact and load
        // normally.
        b[at] = static_cast<std::uint8_t>(rng());
        // Resealed each time, or the checksum would reject nearly every round before the tile
        // checks ran.
        const std::uint64_t h = fnv1a(b.data() + headerBytes, b.size() - headerBytes);
        std::memcpy(b.data() + headerBytes - 8, &h, 8);
        NavMesh m;
        NavResult r = m.deserialize(b.data(), b.size(), "fuzz");
        if (!r) {
            ++rejected;
            EXPECT_NE(r.error.find("navmesh 'fuzz'"), std::string::npos) << r.error;
            continue;
        }
        // Accepted data must still be safe to query.
        NavQuery q(m);
        NavPath p = q.findPath({0, 0, -5}, {0, 0, 5});
        // The result does not matter; the call only has to return.
        q.raycast({0, 0, -5}, {0, 0, 5});
        keep(p.length());
    }
    // Without a single rejection, the rounds would not have exercised the loader's checks at all.
    EXPECT_GT(rejected, 0);
}
