/*
 * Builds triangle meshes in memory, either from built-in shapes or from OBJ text. The shape makers
 * append vertices and indices through addQuad(), lathe() and disc(), then finish with
 * orientTriangles(), which settles the winding from the normals. parseObj() takes its own path: it
 * mirrors x, reverses each face to match and fills in absent normals from the triangles. Both
 * paths give triangles whose cross(b - a, c - a) points to the same side as their normals.
 */
#include "app/render/MeshData.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace app {

using eng::Vec2;
using eng::Vec3;

void MeshData::bounds(Vec3& lo, Vec3& hi) const {
    if (vertices.empty()) {
        lo = hi = Vec3{};
        return;
    }
    // Starting from a real vertex rather than from zero keeps the origin out of the box when the
    // mesh lies away from it.
    lo = hi = vertices[0].position;
    for (const auto& v : vertices) {
        lo = Vec3::min(lo, v.position);
        hi = Vec3::max(hi, v.position);
    }
}

namespace {

// Flips any triangle whose winding disagrees with its vertex normals, so the
// generators can emit quads in whatever order is convenient.
void orientTriangles(MeshData& m) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec3& a = m.vertices[m.indices[i]].position;
        const Vec3& b = m.vertices[m.indices[i + 1]].position;
        const Vec3& c = m.vertices[m.indices[i + 2]].position;
        // Only the sign of the dot product matters, so the summed normals need no averaging or
        // normalizing.
        Vec3 n = m.vertices[m.indices[i]].normal + m.vertices[m.indices[i + 1]].normal +
                 m.vertices[m.indices[i + 2]].normal;
        // Swapping two corners reverses the winding and leaves the vertices alone. A zero dot
        // product, as from a triangle without area, changes nothing.
        if (Vec3::dot(Vec3::cross(b - a, c - a), n) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// Splits the quad along the a-c diagonal. The corners must follow the outline, in either
// direction; listing them crosswise would make the triangles overlap.
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A surface of revolution around y from a profile of (radius, y, normal) rings.
struct Ring {
    float radius, y;
    Vec2 normal;  // (outward, up) components
    // Second texture coordinate, shared by the whole ring; the first runs from 0 to 1 around it.
    float v;
};

// Rings are joined in the order given, each to the next, and no end caps are added. Indices are
// offset by the vertices already in the mesh, so it can be combined with disc() calls.
void lathe(MeshData& m, const std::vector<Ring>& rings, int slices) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        // The loop includes s == slices, which repeats the first position with texture coordinate
        // 1 instead of 0. Without that extra vertex the last slice would run the texture backwards
        // from near 1 to 0.
        for (int s = 0; s <= slices; ++s) {
            float a = 2.0f * eng::kPi * static_cast<float>(s) / static_cast<float>(slices);
            float cx = std::cos(a), sz = std::sin(a);
            m.vertices.push_back({{r.radius * cx, r.y, r.radius * sz},
                                  Vec3{r.normal.x * cx, r.normal.y, r.normal.x * sz}.normalized(),
                                  {static_cast<float>(s) / static_cast<float>(slices), r.v}});
        }
    }
    // With 4 slices a ring has 5 vertices, so the vertex above index 2 is index 7.
    auto stride = static_cast<std::uint32_t>(slices + 1);
    for (size_t ri = 0; ri + 1 < rings.size(); ++ri) {
        for (int s = 0; s < slices; ++s) {
            std::uint32_t a = base + static_cast<std::uint32_t>(ri) * stride + static_cast<std::uint32_t>(s);
            std::uint32_t b = a + stride;
            // Degenerate triangles at the poles are dropped.
            if (rings[ri].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, a + 1, b + 1});
            // This triangle has its edge b to b + 1 on the next ring, so it collapses when that
            // ring is a pole; the other one has its edge on the current ring.
            if (rings[ri + 1].radius > 1e-6f) m.indices.insert(m.indices.end(), {a, b + 1, b});
        }
    }
}

// Flat cap made of a centre vertex and its own rim. The rim is not shared with the side wall
// because its normals point along y, which keeps the edge sharp under lighting. The texture
// coordinates cut a circle out of the image: angle 0 maps to (1, 0.5).
void disc(MeshData& m, float y, float radius, float ny, int slices) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= slices; ++s) {
        float a = 2.0f * eng::kPi * static_cast<float>(s) / static_cast<float>(slices);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)},
                              {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    for (int s = 0; s < slices; ++s) {
        auto i = centre + 1 + static_cast<std::uint32_t>(s);
        m.indices.insert(m.indices.end(), {centre, i, i + 1});
    }
}

}  // namespace

// Unit cube centred on the origin. Each face has four vertices of its own, 24 in total, so that
// its normal stays flat.
MeshData makeBox() {
    MeshData m;
    struct Face {
        Vec3 n, u, v;
    };
    // Each row is a normal and two in-plane axes. Their handedness is free: for the +x face u
    // cross v gives -x, and orientTriangles() flips both of its triangles.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            // For the first face, corner (-1, -1) becomes (0.5, -0.5, -0.5).
            Vec3 p = f.n * 0.5f + f.u * (0.5f * c[0]) + f.v * (0.5f * c[1]);
            m.vertices.push_back({p, f.n, {0.5f + 0.5f * c[0], 0.5f + 0.5f * c[1]}});
        }
        addQuad(m, base, base + 1, base + 2, base + 3);
    }
    orientTriangles(m);
    return m;
}

// Radius 0.5, with rings running from the bottom pole to the top one. Both counts must be
// positive, since they are used as divisors.
MeshData makeSphere(int slices, int stacks) {
    MeshData m;
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(stacks);
        float phi = eng::kPi * (t - 0.5f);  // -pi/2 .. pi/2
        rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, t});
    }
    lathe(m, rings, slices);
    orientTriangles(m);
    return m;
}

// Radius 0.5 and height 2, from y = -1 to 1. The wall needs just two rings because its normals do
// not change with height.
MeshData makeCylinder(int slices) {
    MeshData m;
    lathe(m, {{0.5f, -1.0f, {1, 0}, 0.0f}, {0.5f, 1.0f, {1, 0}, 1.0f}}, slices);
    disc(m, 1.0f, 0.5f, 1.0f, slices);
    disc(m, -1.0f, 0.5f, -1.0f, slices);
    orientTriangles(m);
    return m;
}

MeshData makeCapsule(int slices, int capStacks) {
    MeshData m;
    std::vector<Ring> rings;
    // Bottom hemisphere centred at y = -0.5, then the top one at +0.5.
    for (int i = 0; i <= capStacks; ++i) {
        float phi = -0.5f * eng::kPi + 0.5f * eng::kPi * static_cast<float>(i) / static_cast<float>(capStacks);
        float y = -0.5f + 0.5f * std::sin(phi);
        // The texture coordinate follows height, not arc length: y = -0.5 gives 0.25.
        rings.push_back({0.5f * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, (y + 1.0f) * 0.5f});
    }
    // This loop starts at phi = 0 again, so two rings of radius 0.5 lie next to each other, at y =
    // -0.5 and y = 0.5. The band lathe() builds between them is the straight wall.
    for (int i = 0; i <= capStacks; ++i) {
        float phi = 0.5f * eng::kPi * static_cast<float>(i) / static_cast<float>(capStacks);
        float y = 0.5f + 0.5f * std::sin(phi);
        rings.push_back({0.5f * std::cos(phi), y, {std::cos(phi), std::sin(phi)}, (y + 1.0f) * 0.5f});
    }
    lathe(m, rings, slices);
    orientTriangles(m);
    return m;
}

MeshData makePlane() {
    MeshData m;
    // A grid rather than one quad keeps per-vertex lighting and fog smooth.
    const int n = 10;
    // Ten cells per side need 11 vertices per side, 121 in all, covering 10 by 10 units centred on
    // the origin.
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float fx = static_cast<float>(x) / n, fz = static_cast<float>(z) / n;
            m.vertices.push_back({{(fx - 0.5f) * 10.0f, 0, (fz - 0.5f) * 10.0f}, {0, 1, 0}, {fx, fz}});
        }
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            auto a = static_cast<std::uint32_t>(z * (n + 1) + x);
            // Rows are n + 1 vertices apart, so a + n + 1 is the neighbour in the next row and a +
            // n + 2 the diagonal one.
            addQuad(m, a, a + 1, a + n + 2, a + n + 1);
        }
    orientTriangles(m);
    return m;
}

// Unit square in the xy plane with normals along -z, towards a viewer looking along +z. The order
// below winds towards +z, so orientTriangles() reverses both triangles.
MeshData makeQuad() {
    MeshData m;
    m.vertices = {{{-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0}},
                  {{0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0}},
                  {{0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1}},
                  {{-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1}}};
    addQuad(m, 0, 1, 2, 3);
    orientTriangles(m);
    return m;
}

namespace {

bool parseFloat(std::string_view s, float& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    auto r = std::from_chars(b, e, out);
    // The whole token has to be consumed, so "1.5x" fails. from_chars also accepts "inf" and
    // "nan", which isfinite turns away, and it takes no leading plus sign.
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// An empty field succeeds with -1, meaning not given; a caller that requires the index must check
// for emptiness itself.
bool resolveIndex(std::string_view s, size_t count, int& out) {
    if (s.empty()) {
        out = -1;
        return true;
    }
    long v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v == 0) return false;
    // OBJ counts from 1, and negative values count back from the newest element. With 8 elements,
    // 1 becomes 0 and -1 becomes 7; -9 becomes -1 and is rejected below. As count is the number
    // read so far, a face cannot refer to later lines.
    long idx = v > 0 ? v - 1 : static_cast<long>(count) + v;
    if (idx < 0 || idx >= static_cast<long>(count)) return false;
    out = static_cast<int>(idx);
    return true;
}

// The pieces are views into the line and last only as long as its text. Treating '\r' as a
// separator lets files with Windows line endings parse the same way.
std::vector<std::string_view> splitWs(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

bool parseObj(std::string_view text, MeshData& out, std::string& error) {
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uvs;
    // Built locally and moved out at the end, so a failed parse leaves the caller's mesh as it
    // was.
    MeshData m;
    bool anyMissingNormal = false;
    size_t lineNo = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        auto hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        auto tok = splitWs(line);
        if (tok.empty()) {
            if (end == text.size()) break;
            continue;
        }
        // Returns false so that a check can set the message and leave the parser in a single
        // statement.
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        const std::string_view kind = tok[0];
        if (kind == "v" || kind == "vn") {
            // Extra values on the line, such as a fourth coordinate, are ignored.
            if (tok.size() < 4) return fail("expected three numbers after '" + std::string(kind) + "'");
            Vec3 v;
            if (!parseFloat(tok[1], v.x) || !parseFloat(tok[2], v.y) || !parseFloat(tok[3], v.z))
                return fail("bad number in '" + std::string(line) + "'");
            v.x = -v.x;  // right-handed file -> left-handed space
            (kind == "v" ? pos : nrm).push_back(v);
        } else if (kind == "vt") {
            if (tok.size() < 3) return fail("expected two numbers after 'vt'");
            Vec2 t;
            if (!parseFloat(tok[1], t.x) || !parseFloat(tok[2], t.y))
                return fail("bad number in '" + std::string(line) + "'");
            uvs.push_back(t);
        } else if (kind == "f") {
            if (tok.size() < 4) return fail("a face needs at least three corners");
            std::vector<std::uint32_t> corners;
            for (size_t i = 1; i < tok.size(); ++i) {
                std::string_view c = tok[i];
                std::string_view parts[3];
                size_t s1 = c.find('/');
                parts[0] = c.substr(0, s1);
                // A corner can be "3", "3/5", "3//7" or "3/5/7". For "3//7" the middle part comes
                // out empty, which resolveIndex() reports as not given.
                if (s1 != std::string_view::npos) {
                    size_t s2 = c.find('/', s1 + 1);
                    parts[1] = c.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
                    if (s2 != std::string_view::npos) parts[2] = c.substr(s2 + 1);
                }
                int pi = -1, ti = -1, ni = -1;
                if (parts[0].empty() || !resolveIndex(parts[0], pos.size(), pi))
                    return fail("bad vertex index '" + std::string(c) + "'");
                if (!resolveIndex(parts[1], uvs.size(), ti))
                    return fail("bad texture index '" + std::string(c) + "'");
                if (!resolveIndex(parts[2], nrm.size(), ni))
                    return fail("bad normal index '" + std::string(c) + "'");
                // Every corner gets a new vertex, even if an earlier face used the same
                // combination, so a quad adds 4 vertices and 6 indices.
                MeshVertex v{pos[static_cast<size_t>(pi)], {}, {}};
                if (ti >= 0) v.uv = uvs[static_cast<size_t>(ti)];
                if (ni >= 0) v.normal = nrm[static_cast<size_t>(ni)].normalized();
                else anyMissingNormal = true;
                corners.push_back(static_cast<std::uint32_t>(m.vertices.size()));
                m.vertices.push_back(v);
            }
            // Fan, reversed along with the mirror so front faces stay in front.
            for (size_t i = 1; i + 1 < corners.size(); ++i)
                m.indices.insert(m.indices.end(), {corners[0], corners[i + 1], corners[i]});
        }
        // Other statements (o, g, s, usemtl, mtllib) do not affect the shape.
        if (end == text.size()) break;
    }
    // Text with only vertices, or no statements at all, counts as an error.
    if (m.indices.empty()) {
        error = "no faces";
        return false;
    }
    if (anyMissingNormal) {
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            MeshVertex& a = m.vertices[m.indices[i]];
            MeshVertex& b = m.vertices[m.indices[i + 1]];
            MeshVertex& c = m.vertices[m.indices[i + 2]];
            // The mirror and the reversed fan cancel out, so this cross product points to the
            // front of the face. For the file triangle (0,0,0), (1,0,0), (0,1,0) it gives +z, as
            // in the file.
            Vec3 n = Vec3::cross(b.position - a.position, c.position - a.position).normalized();
            for (MeshVertex* v : {&a, &b, &c})
                if (v->normal.sqrLength() < 1e-8f) v->normal = n;
        }
    }
    out = std::move(m);
    return true;
}

bool loadObjFile(const std::string& path, MeshData& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = path + ": cannot open";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    std::string err;
    // parseObj() reports only a line and a reason, so a separate string is used and the path put
    // in front.
    if (!parseObj(ss.str(), out, err)) {
        error = path + ": " + err;
        return false;
    }
    return true;
}

}  // namespace app
