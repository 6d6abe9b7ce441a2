#pragma once
// A model read from a glTF 2.0 binary file (content/models/<name>.glb), on the
// CPU side: its parts (one per material), and for characters the skeleton and
// the clips. Files are right-handed; everything here is already mirrored on x
// into our left-handed space.
//
//     Model m;
//     if (!loadGlbFile("content/models/soldier.glb", m, error)) ...
//     std::vector<JointPose> pose;
//     m.samplePose(m.clipIndex("walk"), 0.25f, true, pose);
//     std::vector<Mat4> palette;
//     m.skinPalette(pose, palette);  // one matrix per joint for the vertex shader
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/Mat4.hpp"
#include "app/render/MeshData.hpp"

namespace app {

struct ModelPart {
    std::string material;
    eng::Color color = eng::Color::white();  // the material's base colour
    std::string texture;                      // content-relative path, empty for none
    MeshData mesh;
    // Skinned parts: per vertex up to four joints and their weights.
    std::vector<std::array<std::uint8_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
};

struct JointPose {
    eng::Vec3 t;
    eng::Quat r;
    eng::Vec3 s{1, 1, 1};
};

struct Joint {
    std::string name;
    int parent = -1;  // joint index; parents come before children
    JointPose rest;
    Mat4 inverseBind;
};

struct ClipTrack {
    enum Path : std::uint8_t { Translation, Rotation, Scale };
    int joint = 0;
    Path path = Rotation;
    std::vector<float> times;
    std::vector<std::array<float, 4>> values;  // xyz (w unused) or a quaternion
};

struct Clip {
    std::string name;
    float length = 0;  // seconds
    std::vector<ClipTrack> tracks;
};

struct Model {
    std::vector<ModelPart> parts;
    std::vector<Joint> joints;  // empty for static models
    std::vector<Clip> clips;

    bool skinned() const { return !joints.empty(); }
    // A clip by name, ignoring case; -1 when there is none.
    int clipIndex(std::string_view name) const;
    // The pose at `time` seconds into clip `clip` (the rest pose for -1), looping or held at the end.
    void samplePose(int clip, float time, bool loop, std::vector<JointPose>& out) const;
    // a -> b by weight t (0 = a), joint by joint.
    static void blend(std::vector<JointPose>& a, const std::vector<JointPose>& b, float t);
    // Joint matrices for skinning: global joint transform times its inverse bind matrix.
    void skinPalette(const std::vector<JointPose>& pose, std::vector<Mat4>& out) const;
    void bounds(eng::Vec3& lo, eng::Vec3& hi) const;
    std::size_t triangleCount() const;
};

// The most joints a skinned model may have (the vertex shader's palette size).
constexpr int kMaxJoints = 32;

// Reads a .glb from memory or a file. Triangle primitives only; a static
// model's node transforms are baked into its vertices. On failure returns false
// with a reason in `error`.
bool parseGlb(const std::vector<unsigned char>& bytes, const std::string& baseDir, Model& out, std::string& error);
bool loadGlbFile(const std::string& path, Model& out, std::string& error);

}  // namespace app
