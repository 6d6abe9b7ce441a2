/*
 * Converts binary glTF into the program's own model, with meshes grouped by material, a skeleton
 * and animation clips, and then samples those clips into joint matrices. Loading runs from file to
 * bytes to a tinygltf document to convert(), which builds the skeleton first because both the mesh
 * parts and the clips refer to joint numbers. Data is mirrored on x as it is read, so the run-time
 * code never deals with glTF's handedness. To animate, a caller fills a pose with samplePose, may
 * mix in another with blend, and hands the result to skinPalette. That last step is a single
 * forward pass and depends on the parents-first joint order checked at load.
 */
#include "app/render/Model.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

// tinygltf decodes no pictures here: textures are loaded by name by the texture cache.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

namespace app {

using eng::Quat;
using eng::Vec3;

namespace {

// Mirroring on x turns glTF's right-handed space into ours.
Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Reflecting x reverses the sense of turns about y and z but leaves turns about x alone. A quarter
// turn about y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }
// Computes S * m * S with S = diag(-1, 1, 1, 1), so the result takes mirrored points to mirrored
// points. Since S * S is the identity, mirror(a) * mirror(b) equals mirror(a * b), which lets each
// node be mirrored by itself before the hierarchy is multiplied out.
Mat4 mirror(const Mat4& m) {
    Mat4 r = m;
    for (int i = 0; i < 4; ++i) {
        // At i = 0 both lines hit element (0, 0), which is negated twice and keeps its sign. The
        // rest of row 0 and column 0 flips once.
        r.at(0, i) = -r.at(0, i);
        r.at(i, 0) = -r.at(i, 0);
    }
    return r;
}

// Sizes are compared first because std::equal reads as many characters from b as a has. The casts
// matter because tolower is undefined for negative char values.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Reads accessor `index` as floats, `comps` per element (normalised integers are scaled to 0..1).
bool readFloats(const tinygltf::Model& g, int index, int comps, std::vector<float>& out, std::string& error) {
    // A missing attribute arrives here as index -1, so this check is also what rejects a primitive
    // without a required attribute.
    if (index < 0 || index >= static_cast<int>(g.accessors.size())) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const auto& acc = g.accessors[static_cast<size_t>(index)];
    if (acc.bufferView < 0 || acc.bufferView >= static_cast<int>(g.bufferViews.size())) {
        error = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const auto& view = g.bufferViews[static_cast<size_t>(acc.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(g.buffers.size())) {
        error = "buffer view " + std::to_string(acc.bufferView) + " has no buffer";
        return false;
    }
    const auto& buf = g.buffers[static_cast<size_t>(view.buffer)].data;
    const int have = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(acc.type));
    const int csize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(acc.componentType));
    if (have != comps || csize <= 0) {
        error = "accessor " + std::to_string(index) + " has " + std::to_string(have) + " components, wanted " +
                std::to_string(comps);
        return false;
    }
    // A stride of 0 means the elements are tightly packed, for example 12 bytes apart for three
    // floats. Interleaved vertex data gives its own stride.
    const size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(csize * comps);
    const size_t start = view.byteOffset + acc.byteOffset;
    // The last element needs only its own bytes, not a full stride. Three positions of 12 bytes at
    // stride 32 end 2 * 32 + 12 = 76 bytes after start, and asking for 96 would refuse valid
    // interleaved data. An empty accessor needs nothing beyond start.
    const size_t need = acc.count ? start + stride * (acc.count - 1) + static_cast<size_t>(csize * comps) : start;
    // The data must fit both the buffer and the view, so an accessor cannot run on into a
    // neighbouring view's bytes.
    if (need > buf.size() || need > view.byteOffset + view.byteLength) {
        error = "accessor " + std::to_string(index) + " runs past its buffer";
        return false;
    }
    out.resize(acc.count * static_cast<size_t>(comps));
    for (size_t i = 0; i < acc.count; ++i)
        for (int c = 0; c < comps; ++c) {
            // The pointer may not be aligned for the component type, so multi-byte values are
            // copied out with memcpy and not read through a cast pointer.
            const unsigned char* p = buf.data() + start + i * stride + static_cast<size_t>(c * csize);
            float v = 0;
            switch (acc.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = acc.normalized ? *p / 255.0f : *p; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s;
                    std::memcpy(&s, p, 2);
                    v = acc.normalized ? s / 65535.0f : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t s;
                    std::memcpy(&s, p, 4);
                    v = static_cast<float>(s);
                    break;
                }
                // Signed bytes and shorts have a known size, so they pass the earlier check and
                // are turned away here.
                default: error = "accessor " + std::to_string(index) + " has an unsupported component type"; return false;
            }
            out[i * static_cast<size_t>(comps) + static_cast<size_t>(c)] = v;
        }
    return true;
}

// tinygltf leaves these vectors empty when the node does not give them, and the JointPose defaults
// then stay. Scale is not mirrored, because flipping an axis does not change the stretch along it.
JointPose nodePose(const tinygltf::Node& n) {
    JointPose p;
    if (n.translation.size() == 3)
        p.t = mirror(Vec3{static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                          static_cast<float>(n.translation[2])});
    if (n.rotation.size() == 4)
        p.r = mirror(Quat{static_cast<float>(n.rotation[0]), static_cast<float>(n.rotation[1]),
                          static_cast<float>(n.rotation[2]), static_cast<float>(n.rotation[3])});
    if (n.scale.size() == 3)
        p.s = {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])};
    return p;
}

Mat4 nodeMatrix(const tinygltf::Node& n) {
    // A node with an explicit matrix uses it in place of translation, rotation and scale. Both
    // glTF and Mat4 store columns first, so the 16 numbers copy straight across. In the other
    // branch nodePose has already mirrored the parts, so the product must not be mirrored again.
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return mirror(m);
    }
    JointPose p = nodePose(n);
    return Mat4::trs(p.t, p.r, p.s);
}

// Follows material to texture to image and returns an empty string when a link in that chain is
// absent or out of range. A uri of "../textures/a.png" gives "textures/a.png"; only one leading
// "../" is removed.
std::string texturePath(const tinygltf::Model& g, const tinygltf::Material& mat, const std::string& baseDir) {
    int ti = mat.pbrMetallicRoughness.baseColorTexture.index;
    if (ti < 0 || ti >= static_cast<int>(g.textures.size())) return {};
    int si = g.textures[static_cast<size_t>(ti)].source;
    if (si < 0 || si >= static_cast<int>(g.images.size())) return {};
    std::string uri = g.images[static_cast<size_t>(si)].uri;
    // Paths in the file are relative to the models folder; the texture cache wants them from the content folder.
    if (uri.rfind("../", 0) == 0) return uri.substr(3);
    return baseDir.empty() ? uri : baseDir + "/" + uri;
}

// Appends one primitive to a part that may already hold others. A rigid primitive passes its
// node's world matrix in bake and has its vertices moved by it; a skinned one passes null, since
// the joint matrices will place it. On failure the part can be left half filled, so the caller has
// to give up on the whole model.
bool readPrimitive(const tinygltf::Model& g, const tinygltf::Primitive& prim, const Mat4* bake, bool skinned,
                   const std::string& baseDir, ModelPart& part, std::string& error) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES) {
        error = "only triangle primitives are supported";
        return false;
    }
    // Returns -1 for an absent attribute. Optional attributes are tested for that first, while
    // required ones go straight to readFloats, which fails on it.
    auto attr = [&](const char* name) {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? -1 : it->second;
    };
    std::vector<float> pos, nrm, uv, jnt, wgt;
    if (!readFloats(g, attr("POSITION"), 3, pos, error)) return false;
    const size_t n = pos.size() / 3;
    if (attr("NORMAL") >= 0 && !readFloats(g, attr("NORMAL"), 3, nrm, error)) return false;
    if (attr("TEXCOORD_0") >= 0 && !readFloats(g, attr("TEXCOORD_0"), 2, uv, error)) return false;
    if (skinned) {
        if (!readFloats(g, attr("JOINTS_0"), 4, jnt, error) || !readFloats(g, attr("WEIGHTS_0"), 4, wgt, error))
            return false;
    }
    // The loops below index all the arrays by vertex number without further checks, so every array
    // present must match the position count.
    if ((!nrm.empty() && nrm.size() != n * 3) || (!uv.empty() && uv.size() != n * 2) ||
        (skinned && (jnt.size() != n * 4 || wgt.size() != n * 4))) {
        error = "vertex attributes of different lengths";
        return false;
    }
    // Indices go through the same reader as the vertex data and are cast back to integers below. A
    // primitive without indices uses its vertices in order: 0, 1, 2 and so on.
    std::vector<float> idx;
    if (prim.indices >= 0) {
        if (!readFloats(g, prim.indices, 1, idx, error)) return false;
    } else {
        idx.resize(n);
        for (size_t i = 0; i < n; ++i) idx[i] = static_cast<float>(i);
    }
    // Taken before this primitive's vertices are added, because its indices count from its own
    // first vertex. If the part already holds 24 vertices, index 5 becomes 29.
    const size_t base = part.mesh.vertices.size();
    for (size_t i = 0; i < n; ++i) {
        MeshVertex v;
        v.position = mirror(Vec3{pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]});
        v.normal = nrm.empty() ? Vec3::up() : mirror(Vec3{nrm[i * 3], nrm[i * 3 + 1], nrm[i * 3 + 2]});
        if (!uv.empty()) v.uv = {uv[i * 2], 1.0f - uv[i * 2 + 1]};  // glTF's v runs down; ours runs up
        // The position and the bake matrix are both mirrored by now, so they belong to the same
        // space.
        if (bake) {
            v.position = bake->transformPoint(v.position);
            // transformPoint also applies the translation, which a direction must not have, so the
            // transformed origin is subtracted. With a shift of (5, 0, 0), the up normal gives (5,
            // 1, 0) - (5, 0, 0) = (0, 1, 0).
            Vec3 o = bake->transformPoint({0, 0, 0});
            v.normal = (bake->transformPoint(v.normal) - o).normalized();
        }
        part.mesh.vertices.push_back(v);
        if (skinned) {
            std::array<std::uint8_t, 4> j{};
            std::array<float, 4> w{};
            for (int k = 0; k < 4; ++k) {
                // Converting an out-of-range float to a byte is undefined, hence the clamp first.
                // Whether the number names a real joint is checked at the end of part building in
                // convert().
                j[static_cast<size_t>(k)] = static_cast<std::uint8_t>(std::clamp(jnt[i * 4 + static_cast<size_t>(k)], 0.0f, 255.0f));
                w[static_cast<size_t>(k)] = wgt[i * 4 + static_cast<size_t>(k)];
            }
            part.joints.push_back(j);
            part.weights.push_back(w);
        }
    }
    if (idx.size() % 3) {
        error = "index count is not a multiple of three";
        return false;
    }
    for (size_t i = 0; i < idx.size(); i += 3) {
        // Mirroring reversed the winding: swap two corners to restore it.
        std::uint32_t a = static_cast<std::uint32_t>(idx[i]), b = static_cast<std::uint32_t>(idx[i + 1]),
                      c = static_cast<std::uint32_t>(idx[i + 2]);
        // Compared with this primitive's own vertex count before base is added; otherwise a bad
        // index could quietly land on another primitive's vertices.
        if (a >= n || b >= n || c >= n) {
            error = "index out of range";
            return false;
        }
        part.mesh.indices.push_back(static_cast<std::uint32_t>(base) + a);
        part.mesh.indices.push_back(static_cast<std::uint32_t>(base) + c);
        part.mesh.indices.push_back(static_cast<std::uint32_t>(base) + b);
    }
    // A missing or out-of-range material leaves the part's name, colour and texture untouched. The
    // name set here is the key partFor uses to find the part again.
    if (prim.material >= 0 && prim.material < static_cast<int>(g.materials.size())) {
        const auto& mat = g.materials[static_cast<size_t>(prim.material)];
        part.material = mat.name;
        const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            part.color = {static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                          static_cast<float>(f[3])};
        part.texture = texturePath(g, mat, baseDir);
    }
    return true;
}

// Fills out in the order skeleton, parts, clips. A false return can leave it partly built, so its
// contents should be used only after success.
bool convert(const tinygltf::Model& g, const std::string& baseDir, Model& out, std::string& error) {
    out = {};
    // The skeleton: the first skin's joints, parents before children.
    int skinNode = -1;
    // Maps a node number to its joint number, with -1 for nodes that are not joints. The parent
    // links and the clip channels both look joints up here.
    std::vector<int> jointOfNode(g.nodes.size(), -1);
    if (!g.skins.empty()) {
        const auto& skin = g.skins[0];
        if (skin.joints.size() > static_cast<size_t>(kMaxJoints)) {
            error = "skin has " + std::to_string(skin.joints.size()) + " joints, at most " +
                    std::to_string(kMaxJoints) + " are supported";
            return false;
        }
        for (size_t i = 0; i < skin.joints.size(); ++i) {
            int ni = skin.joints[i];
            if (ni < 0 || ni >= static_cast<int>(g.nodes.size())) {
                error = "skin joint " + std::to_string(i) + " names no node";
                return false;
            }
            jointOfNode[static_cast<size_t>(ni)] = static_cast<int>(i);
        }
        std::vector<float> ibm;
        if (skin.inverseBindMatrices >= 0 && !readFloats(g, skin.inverseBindMatrices, 16, ibm, error)) return false;
        out.joints.resize(skin.joints.size());
        for (size_t i = 0; i < skin.joints.size(); ++i) {
            const auto& node = g.nodes[static_cast<size_t>(skin.joints[i])];
            Joint& j = out.joints[i];
            j.name = node.name;
            j.rest = nodePose(node);
            // Checked per joint, so if the file gives no matrices, or too few, the remaining
            // joints keep the default inverseBind.
            if (ibm.size() >= (i + 1) * 16) {
                Mat4 m;
                std::copy(ibm.begin() + static_cast<long>(i * 16), ibm.begin() + static_cast<long>(i * 16 + 16), m.m);
                j.inverseBind = mirror(m);
            }
        }
        // glTF lists children, while a Joint stores its parent, so the links are turned round
        // here. Only a direct parent that is itself a joint counts.
        for (size_t ni = 0; ni < g.nodes.size(); ++ni)
            for (int c : g.nodes[ni].children)
                if (c >= 0 && c < static_cast<int>(g.nodes.size()) && jointOfNode[static_cast<size_t>(c)] >= 0 &&
                    jointOfNode[ni] >= 0)
                    out.joints[static_cast<size_t>(jointOfNode[static_cast<size_t>(c)])].parent = jointOfNode[ni];
        // skinPalette multiplies by the parent's finished matrix in one pass, so a parent needs a
        // lower number than its child. Joint 0 with parent 2 is refused, and so is any cycle.
        for (size_t i = 0; i < out.joints.size(); ++i)
            if (out.joints[i].parent >= static_cast<int>(i)) {
                error = "skin joints must list parents before children";
                return false;
            }
        // Remembers the node that carries the skinned mesh. If several nodes use skin 0, the last
        // one is kept.
        for (size_t ni = 0; ni < g.nodes.size(); ++ni)
            if (g.nodes[ni].skin == 0 && g.nodes[ni].mesh >= 0) skinNode = static_cast<int>(ni);
    }

    // Parts: one per material, gathered over the scene's nodes.
    auto partFor = [&](int material) -> ModelPart& {
        // Parts are matched by material name, not number, so materials with equal names share a
        // part, and so do unnamed materials and primitives with no material.
        std::string name = material >= 0 && material < static_cast<int>(g.materials.size())
                               ? g.materials[static_cast<size_t>(material)].name
                               : std::string();
        for (auto& p : out.parts)
            if (p.material == name) return p;
        // The returned reference lasts only until the next part is added, since growing the vector
        // may move its elements. The caller finishes with it before asking for another.
        out.parts.emplace_back();
        return out.parts.back();
    };
    // Nodes still to visit, each with its parent's world matrix. An explicit stack keeps deep
    // hierarchies from using up the call stack.
    std::vector<std::pair<int, Mat4>> stack;
    const int sceneIndex = g.defaultScene >= 0 ? g.defaultScene : 0;
    if (sceneIndex < static_cast<int>(g.scenes.size()))
        for (int n : g.scenes[static_cast<size_t>(sceneIndex)].nodes) stack.push_back({n, Mat4::identity()});
    int visited = 0;
    while (!stack.empty()) {
        auto [ni, parent] = stack.back();
        stack.pop_back();
        // A file whose children lists form a loop would keep this walk going for ever, so the
        // visit count stops it.
        if (ni < 0 || ni >= static_cast<int>(g.nodes.size()) || ++visited > 100000) {
            error = "bad node hierarchy";
            return false;
        }
        const auto& node = g.nodes[static_cast<size_t>(ni)];
        Mat4 world = parent * nodeMatrix(node);
        if (node.mesh >= 0 && node.mesh < static_cast<int>(g.meshes.size())) {
            // skinNode stays -1 when no skinned mesh was found, and then every mesh takes the
            // rigid path.
            const bool skinned = ni == skinNode;
            for (const auto& prim : g.meshes[static_cast<size_t>(node.mesh)].primitives) {
                ModelPart& part = partFor(prim.material);
                if (!readPrimitive(g, prim, skinned ? nullptr : &world, skinned, baseDir, part, error)) return false;
                if (!skinned && out.skinned()) {
                    // A rigid piece in a skinned model rides on the first joint.
                    part.joints.resize(part.mesh.vertices.size(), {0, 0, 0, 0});
                    // resize fills only the new entries, so skinned vertices already in the part
                    // keep their weights. The joint and weight lists stay the same length as the
                    // vertex list, whichever kind of primitive comes next.
                    part.weights.resize(part.mesh.vertices.size(), {1, 0, 0, 0});
                }
            }
        }
        for (int c : node.children) stack.push_back({c, world});
    }
    // Skin data indexes the palette, which has one matrix per joint, so each vertex's joint
    // numbers must lie inside it. This applies even to entries of zero weight.
    for (const auto& p : out.parts)
        for (const auto& j : p.joints)
            for (auto k : j)
                if (k >= out.joints.size() && !out.joints.empty()) {
                    error = "vertex names joint " + std::to_string(k) + " of " + std::to_string(out.joints.size());
                    return false;
                }
    if (out.parts.empty()) {
        error = "no meshes";
        return false;
    }

    // Clips: channels on joints only.
    for (const auto& anim : g.animations) {
        Clip clip;
        clip.name = anim.name;
        for (const auto& ch : anim.channels) {
            if (ch.target_node < 0 || ch.target_node >= static_cast<int>(g.nodes.size())) continue;
            int joint = jointOfNode[static_cast<size_t>(ch.target_node)];
            // Animation of nodes outside the skeleton is skipped without an error, because only
            // joints have poses to drive.
            if (joint < 0 || ch.sampler < 0 || ch.sampler >= static_cast<int>(anim.samplers.size())) continue;
            const auto& s = anim.samplers[static_cast<size_t>(ch.sampler)];
            ClipTrack tr;
            tr.joint = joint;
            int comps = 3;
            if (ch.target_path == "rotation") {
                tr.path = ClipTrack::Rotation;
                comps = 4;
            } else if (ch.target_path == "translation") {
                tr.path = ClipTrack::Translation;
            } else if (ch.target_path == "scale") {
                tr.path = ClipTrack::Scale;
            } else {
                // Other targets, such as morph weights, are left out and the rest of the clip
                // still loads.
                continue;
            }
            std::vector<float> vals;
            if (!readFloats(g, s.input, 1, tr.times, error) || !readFloats(g, s.output, comps, vals, error)) return false;
            // Five rotation keys need exactly 20 floats. Cubic spline samplers store three values
            // per key and so fail here. Refusing empty tracks also makes the calls to
            // times.back(), here and in samplePose, valid.
            if (vals.size() != tr.times.size() * static_cast<size_t>(comps) || tr.times.empty()) {
                error = "clip '" + clip.name + "': keys and values differ in count";
                return false;
            }
            for (size_t i = 0; i < tr.times.size(); ++i) {
                std::array<float, 4> v{0, 0, 0, 1};
                for (int c = 0; c < comps; ++c) v[static_cast<size_t>(c)] = vals[i * static_cast<size_t>(comps) + static_cast<size_t>(c)];
                // Applies the same sign changes as mirror() for rotations and translations, so
                // sampled values can go into a pose directly.
                if (tr.path == ClipTrack::Rotation) {
                    v[1] = -v[1];
                    v[2] = -v[2];
                } else if (tr.path == ClipTrack::Translation) {
                    v[0] = -v[0];
                }
                tr.values.push_back(v);
            }
            // The clip lasts as long as its latest track. Taking the last key as the end relies on
            // key times being in ascending order.
            clip.length = std::max(clip.length, tr.times.back());
            clip.tracks.push_back(std::move(tr));
        }
        out.clips.push_back(std::move(clip));
    }
    return true;
}

}  // namespace

// The first match wins. The -1 for an unknown name can be passed to samplePose, which then gives
// the rest pose.
int Model::clipIndex(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (iequals(clips[i].name, name)) return static_cast<int>(i);
    return -1;
}

// Writes one pose per joint. All joints start at rest, so those without a track, or an invalid
// clip number, still give a complete pose.
void Model::samplePose(int clip, float time, bool loop, std::vector<JointPose>& out) const {
    out.resize(joints.size());
    for (size_t i = 0; i < joints.size(); ++i) out[i] = joints[i].rest;
    if (clip < 0 || clip >= static_cast<int>(clips.size())) return;
    const Clip& c = clips[static_cast<size_t>(clip)];
    float t = time;
    // In a clip of length 2, time 5 becomes 1 when looping and 2 when not, and negative times
    // become 0. The length test keeps fmod from dividing by zero.
    if (c.length > 0) t = loop ? std::fmod(std::max(time, 0.0f), c.length) : std::clamp(time, 0.0f, c.length);
    for (const ClipTrack& tr : c.tracks) {
        if (tr.joint < 0 || tr.joint >= static_cast<int>(out.size())) continue;
        // The key pair around t.
        auto it = std::upper_bound(tr.times.begin(), tr.times.end(), t);
        // upper_bound finds the first key after t, or the end, so hi is held to the last key. With
        // keys at 0, 1, 2 and t = 1.25, hi is 2, lo is 1 and f is 0.25. Before the first key both
        // are 0, which holds that key's value.
        size_t hi = static_cast<size_t>(std::min<std::ptrdiff_t>(it - tr.times.begin(), static_cast<std::ptrdiff_t>(tr.times.size() - 1)));
        size_t lo = hi > 0 ? hi - 1 : 0;
        float span = tr.times[hi] - tr.times[lo];
        // Keys at the same or nearly the same time would divide by about zero, so f falls back to
        // 0.
        float f = span > 1e-6f ? std::clamp((t - tr.times[lo]) / span, 0.0f, 1.0f) : 0.0f;
        // Makes the final key win at the end. With keys at 0, 1, 1 and t = 1, the zero span above
        // would otherwise pick the earlier of the two equal keys.
        if (t >= tr.times.back()) lo = hi = tr.times.size() - 1;
        const auto& a = tr.values[lo];
        const auto& b = tr.values[hi];
        JointPose& p = out[static_cast<size_t>(tr.joint)];
        if (tr.path == ClipTrack::Rotation) {
            p.r = Quat::slerp({a[0], a[1], a[2], a[3]}, {b[0], b[1], b[2], b[3]}, f);
        } else {
            Vec3 v{a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
            if (tr.path == ClipTrack::Translation) p.t = v;
            else p.s = v;
        }
    }
}

// Moves pose a towards b by t, in place. Joints that b does not have keep a's values.
void Model::blend(std::vector<JointPose>& a, const std::vector<JointPose>& b, float t) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        a[i].t = Vec3::lerp(a[i].t, b[i].t, t);
        a[i].r = Quat::slerp(a[i].r, b[i].r, t);
        a[i].s = Vec3::lerp(a[i].s, b[i].s, t);
    }
}

// Produces one matrix per joint that takes a vertex from the mesh's bind position to its animated
// position.
void Model::skinPalette(const std::vector<JointPose>& pose, std::vector<Mat4>& out) const {
    const size_t n = joints.size();
    // Kept apart from out, because children need the parent's plain matrix, without the inverse
    // bind that is multiplied into out.
    std::vector<Mat4> global(n);
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // A pose shorter than the skeleton is completed from the rest pose.
        const JointPose& p = i < pose.size() ? pose[i] : joints[i].rest;
        Mat4 local = Mat4::trs(p.t, p.r, p.s);
        const int parent = joints[i].parent;
        global[i] = parent >= 0 ? global[static_cast<size_t>(parent)] * local : local;
        out[i] = global[i] * joints[i].inverseBind;
    }
}

void Model::bounds(Vec3& lo, Vec3& hi) const {
    bool any = false;
    for (const auto& p : parts) {
        // An empty mesh reports a zero box, which would wrongly stretch the result to include the
        // origin.
        if (p.mesh.vertices.empty()) continue;
        Vec3 a, b;
        p.mesh.bounds(a, b);
        lo = any ? Vec3::min(lo, a) : a;
        hi = any ? Vec3::max(hi, b) : b;
        any = true;
    }
    if (!any) lo = hi = {};
}

std::size_t Model::triangleCount() const {
    std::size_t n = 0;
    for (const auto& p : parts) n += p.mesh.triangleCount();
    return n;
}

bool parseGlb(const std::vector<unsigned char>& bytes, const std::string& baseDir, Model& out, std::string& error) {
    tinygltf::TinyGLTF loader;
    // Accepts each image without decoding it, so pictures do not make the load fail. Only the
    // image's uri is used later, in texturePath.
    loader.SetImageLoader(
        [](tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
            return true;
        },
        nullptr);
    tinygltf::Model g;
    std::string err, warn;
    // A binary glTF file starts with a 12-byte header, so anything shorter, including an empty
    // file, is refused before the loader sees it.
    if (bytes.size() < 12) {
        error = "not a glTF binary file (too short)";
        return false;
    }
    if (!loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), baseDir)) {
        // The loader's message may end in line breaks, which are trimmed so that callers can show
        // it on one line. Warnings are collected but do not stop the load.
        error = err.empty() ? "not a glTF binary file" : err;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
        return false;
    }
    return convert(g, "", out, error);
}

bool loadGlbFile(const std::string& path, Model& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    // The extra parentheses around the first argument stop the compiler from reading this line as
    // a function declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return parseGlb(bytes, "", out, error);
}

}  // namespace app
