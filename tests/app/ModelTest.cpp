/*
 * Loads the generated GLB models from the content folder and checks their shape, clips and
 * skinning, and the poses an Animator's state produces. Poses are compared as skin palettes, one
 * matrix per joint, because those are what moves the vertices: samplePose or poseFor gives joint
 * poses, palette turns them into matrices and paletteDistance gives the largest difference. The
 * tests read real files, so a changed soldier model can fail them without any change in code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/render/Model.hpp"
#include "app/render/SceneView.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/World.hpp"

using namespace app;

namespace {

const std::string kModels = std::string(SF_SOURCE_DIR) + "/content/models/";

// Uses EXPECT because ASSERT needs a function that returns nothing. A failed load is reported with
// its reason, and the caller goes on with what m holds.
Model load(const std::string& name) {
    Model m;
    std::string err;
    EXPECT_TRUE(loadGlbFile(kModels + name + ".glb", m, err)) << name << ": " << err;
    return m;
}

// The largest gap between any two matching matrix entries, so one joint out of place is enough to
// show. Only joints present in both lists are compared.
float paletteDistance(const std::vector<Mat4>& a, const std::vector<Mat4>& b) {
    float d = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int k = 0; k < 16; ++k) d = std::max(d, std::fabs(a[i].m[k] - b[i].m[k]));
    return d;
}

std::vector<Mat4> palette(const Model& m, const std::vector<JointPose>& pose) {
    std::vector<Mat4> out;
    m.skinPalette(pose, out);
    return out;
}

}  // namespace

TEST(Model, TheSoldierIsASkinnedFigureWithItsGearAndClips) {
    Model m = load("soldier");
    ASSERT_TRUE(m.skinned());
    EXPECT_GE(m.triangleCount(), 1500u);
    EXPECT_EQ(m.joints.size(), 15u);
    std::set<std::string> materials;
    for (const auto& p : m.parts) materials.insert(p.material);
    for (const char* gear : {"skin", "uniform", "vest", "helmet", "boots"}) EXPECT_TRUE(materials.count(gear)) << gear;
    // clipIndex gives a negative number for a clip that is not there.
    for (const char* clip : {"idle", "walk", "run", "crouch", "aim", "fire", "reload", "hit", "die"})
        EXPECT_GE(m.clipIndex(clip), 0) << clip;
    EXPECT_GE(m.clipIndex("Walk"), 0) << "clip names ignore case";
    // Standing on its feet: the model's origin is the body's centre, 0.9 m up.
    eng::Vec3 lo, hi;
    m.bounds(lo, hi);
    EXPECT_NEAR(lo.y, -0.9f, 0.05f);
    EXPECT_NEAR(hi.y, 0.9f, 0.1f);
    EXPECT_GT(m.parts[0].joints.size(), 0u);
}

TEST(Model, TheRestPoseLeavesVerticesWhereTheyAreAndClipsMoveThem) {
    Model m = load("soldier");
    std::vector<JointPose> rest, a, b;
    // Clip index -1 asks for the rest pose.
    m.samplePose(-1, 0, true, rest);
    // At rest a joint's pose and its inverse bind matrix cancel out, so each matrix must be the
    // identity; anything else would bend the figure before a clip plays.
    for (const Mat4& j : palette(m, rest)) EXPECT_LT(paletteDistance({j}, {Mat4::identity()}), 1e-4f);
    const int walk = m.clipIndex("walk");
    m.samplePose(walk, 0.1f, true, a);
    m.samplePose(walk, 0.35f, true, b);
    EXPECT_GT(paletteDistance(palette(m, a), palette(m, b)), 0.05f) << "walking moves the legs";
    // Looping wraps around the clip's length.
    std::vector<JointPose> wrapped;
    // One full clip length after the time used for a, so with looping on both must land on the
    // same pose.
    m.samplePose(walk, 0.1f + m.clips[static_cast<size_t>(walk)].length, true, wrapped);
    EXPECT_LT(paletteDistance(palette(m, a), palette(m, wrapped)), 1e-4f);
}

TEST(Model, EveryGeneratedModelLoads) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kModels)) {
        if (entry.path().extension() != ".glb") continue;
        Model m = load(entry.path().stem().string());
        EXPECT_GT(m.triangleCount(), 0u) << entry.path();
        for (const auto& p : m.parts) {
            // Parts without a texture are allowed; a named texture must exist, its path taken from
            // the content folder.
            if (p.texture.empty()) continue;
            EXPECT_TRUE(std::filesystem::exists(std::string(SF_SOURCE_DIR) + "/content/" + p.texture))
                << entry.path() << " names " << p.texture;
        }
        ++count;
    }
    // A lower bound, so new models can be added freely while an empty or half-filled folder still
    // fails.
    EXPECT_GE(count, 20);
}

TEST(Model, BrokenFilesAreRefusedWithAReason) {
    std::ifstream f(kModels + "crate.glb", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 100u);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    // Keeps a valid start but loses the second half, so the length stated in the GLB header no
    // longer fits the data.
    std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    // As long as the real file but all letter A, so it fails on content and not on size.
    std::vector<unsigned char> garbage(bytes.size(), 0x41);
    std::vector<unsigned char> empty;
    for (const Case& c : {Case{"truncated", cut}, Case{"garbage", garbage}, Case{"empty", empty}}) {
        Model m;
        std::string err;
        EXPECT_FALSE(parseGlb(c.bytes, "", m, err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
    Model m;
    std::string err;
    EXPECT_FALSE(loadGlbFile(kModels + "no-such-model.glb", m, err));
    EXPECT_NE(err.find("no-such-model"), std::string::npos);
}

TEST(Model, TheAnimatorsStatePicksTheClipAndFadesFromThePreviousOne) {
    Model m = load("soldier");
    eng::World world;
    auto& go = world.createObject("Soldier");
    auto& anim = go.addComponent<eng::Animator>();
    anim.parameters = {{"AnimState", eng::AnimParamType::Int, 0}};
    eng::AnimLayerDef layer;
    layer.name = "Base";
    // State names match the model's clips apart from case: "Idle" plays "idle" and "Walk" plays
    // "walk".
    layer.defaultState = "Idle";
    eng::AnimStateDef idleState, walkState;
    idleState.name = "Idle";
    // The lengths turn normalised time back into seconds further down, hence the factors 2.0 and
    // 1.0 in the samplePose calls.
    idleState.length = 2.0f;
    walkState.name = "Walk";
    walkState.length = 1.0f;
    layer.states = {idleState, walkState};
    eng::AnimTransition toWalk;
    toWalk.from = "Idle";
    toWalk.to = "Walk";
    toWalk.duration = 0.2f;
    toWalk.conditions = {{"AnimState", eng::AnimConditionMode::Equals, 1}};
    layer.transitions = {toWalk};
    anim.layers = {layer};
    // The layers and parameters are filled in by hand, so the animator has to be rebuilt before it
    // is stepped.
    ASSERT_TRUE(anim.rebuild());
    world.step(1.0f / 60);

    // Carries what was shown from one poseFor call to the next. The same object is passed each
    // time, and the idle pose has to be taken first, or there would be nothing to fade from.
    SceneView::PoseMemory mem;
    std::vector<JointPose> idle, fading, walking, expectIdle, expectWalk;
    SceneView::poseFor(m, &anim, 0, mem, idle);
    m.samplePose(m.clipIndex("idle"), anim.normalizedTime(0) * 2.0f, true, expectIdle);
    EXPECT_LT(paletteDistance(palette(m, idle), palette(m, expectIdle)), 1e-4f);

    anim.SetInteger("AnimState", 1);
    // Two steps are about 0.033 s, well inside the 0.2 s fade, so the state is already Walk while
    // the pose is still a blend.
    world.step(1.0f / 60);
    world.step(1.0f / 60);
    ASSERT_EQ(anim.currentStateName(0), "Walk");
    ASSERT_TRUE(anim.isInTransition(0));
    SceneView::poseFor(m, &anim, 0, mem, fading);
    m.samplePose(m.clipIndex("walk"), anim.normalizedTime(0) * 1.0f, true, expectWalk);
    EXPECT_GT(paletteDistance(palette(m, fading), palette(m, expectWalk)), 1e-3f) << "mid-fade is not yet the walk";

    // Another 0.5 s, which outlasts the fade; from then on the pose must be the plain walk clip.
    for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
    ASSERT_FALSE(anim.isInTransition(0));
    SceneView::poseFor(m, &anim, 0, mem, walking);
    m.samplePose(m.clipIndex("walk"), anim.normalizedTime(0) * 1.0f, true, expectWalk);
    EXPECT_LT(paletteDistance(palette(m, walking), palette(m, expectWalk)), 1e-4f);
}
