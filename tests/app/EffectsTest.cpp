/*
 * Checks how JSON settings for particles, flashes and bullet marks become draw data, with no
 * window or GL needed. The particle tests load looks, let add or addSprite append billboards to a
 * DrawList and inspect them; the decal test passes a clock value and a position to apply and reads
 * back visibility and alpha. A load has to succeed before the rest means anything, and a refused
 * one returns false with the reason in err. Time is simulated or passed in as a number, so no test
 * waits for a fade.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/render/Decals.hpp"
#include "app/render/Particles.hpp"
#include "engine/core/World.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"

using namespace app;
using eng::Vec3;

namespace {

// It must differ from kNoTexture, which stands for having no atlas.
constexpr TextureId kAtlas = 7;  // any id: gathering sprites needs no GL

// Reads the file from the source tree. A missing or malformed file makes parse throw, which fails
// the calling test.
nlohmann::json shippedEffects() {
    std::ifstream in(std::filesystem::path(SF_SOURCE_DIR) / "content" / "desktop" / "effects.json");
    return nlohmann::json::parse(in);
}

}  // namespace

TEST(Particles, ShippedLooksLoadAndEveryShippedSystemNamesOne) {
    Particles p;
    std::string err;
    ASSERT_TRUE(p.load(shippedEffects(), err)) << err;
    // Every look a scene generator gives a particle system.
    for (const char* name : {"impact", "sparks", "blood", "explosion", "fire", "smoke", "steam", "water", "glow"})
        EXPECT_NE(p.look(name), nullptr) << name;
    for (const char* scene : {"Gameplay.json", "Gameplay/StoryMode.json", "Gameplay/LevelMode.json"}) {
        std::ifstream in(std::filesystem::path(SF_SOURCE_DIR) / "content" / "scenes" / scene);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Searches the raw text instead of walking the JSON, so a look is found at any depth. It
        // relies on the scenes being written with exactly one space after the colon.
        for (std::size_t at = text.find("\"look\": \""); at != std::string::npos; at = text.find("\"look\": \"", at + 1)) {
            // Nine is the length of the searched text, so from is the first letter of the name:
            // \"look\": \"fire\" gives fire.
            const std::size_t from = at + 9;
            const std::string look = text.substr(from, text.find('"', from) - from);
            EXPECT_NE(p.look(look), nullptr) << scene << " names look \"" << look << "\"";
        }
    }
}

TEST(Particles, BadLooksAreRefusedWithTheirField) {
    // Each document breaks one rule, such as a range that runs backwards or a sprite naming a look
    // that is not there. The second string is only a part of the expected message, so the words
    // around it may change.
    const struct {
        const char* doc;
        const char* says;
    } cases[] = {
        {R"({"looks": {"a": [{"cell": 9}]}})", "\"cell\" must be 0 to 7"},
        {R"({"looks": {"a": [{"life": [0.5, 0.2]}]}})", "look \"a\": \"life\""},
        {R"({"looks": {"a": [{"axis": "sideways"}]}})", "\"axis\""},
        {R"({"looks": {"a": []}})", "look \"a\" must be a list"},
        {R"({"looks": {"a": [{"size": 2}]}})", "\"size\" must be [from, to]"},
        {R"({"looks": {"a": [{}]}, "sprites": {"flash": {"look": "b"}}})", "no look named \"b\""},
        {R"({"cells": [0, 2]})", "\"cells\""},
    };
    for (const auto& c : cases) {
        Particles p;
        std::string err;
        EXPECT_FALSE(p.load(nlohmann::json::parse(c.doc), err)) << c.doc;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.doc << ": " << err;
        // This matters most for the sprite case, where look \"a\" has already been read without
        // error and still must not remain.
        EXPECT_TRUE(p.empty()) << "a refused file keeps nothing of it";
    }
}

TEST(Particles, LayersGrowFadeAndRiseOverTheParticlesLife) {
    Particles p;
    std::string err;
    ASSERT_TRUE(p.load(nlohmann::json::parse(R"({"looks": {"puff": [
        {"cell": 5, "size": [1, 3], "fadeOut": 1, "speed": 0, "gravity": -2, "color": [0.5, 0.5, 0.5, 1]},
        {"cell": 1, "additive": true, "life": [0, 0.5], "copies": 2, "speed": 0},
        {"cell": 2, "life": [0.5, 1], "speed": 0, "gravity": -2}]}})"),
                       err))
        << err;
    eng::World world;
    auto& go = world.createObject("Smoke");
    go.transform().setPosition({0, 1, 0});
    auto& ps = go.addComponent<eng::ParticleSystem>();
    // With automatic play, looping and emission all off, Emit(1) below is the only source, so each
    // billboard comes from one known particle.
    ps.playOnAwake = false;
    ps.loop = false;
    ps.emissionRate = 0;
    ps.startLifetime = 2;
    ps.startSize = 0.5f;
    ps.look = "puff";
    ps.Emit(1);
    DrawList at0;
    ASSERT_TRUE(p.add(ps, kAtlas, at0));
    ASSERT_EQ(at0.billboards.size(), 3u);  // one smoke sprite, two fire copies; the late layer not yet
    // A reference into at0, read again after the simulation, so the second gathering goes into a
    // list of its own and at0 must not grow.
    const Billboard& smoke = at0.billboards[0];
    EXPECT_EQ(smoke.style, BillboardStyle::Sprite);
    EXPECT_EQ(smoke.texture, kAtlas);
    EXPECT_FALSE(smoke.additive);
    EXPECT_TRUE(at0.billboards[1].additive);
    EXPECT_NEAR(smoke.size, 0.5f, 1e-4f);
    EXPECT_NEAR(smoke.color.a, 1.0f, 1e-4f);
    // Cell 5 of a 4 x 2 atlas: second column, lower row (texture rows run bottom up).
    EXPECT_NEAR(smoke.uv0.x, 0.25f, 1e-5f);
    EXPECT_NEAR(smoke.uv0.y, 0.0f, 1e-5f);
    EXPECT_NEAR(smoke.uv1.x, 0.5f, 1e-5f);
    EXPECT_NEAR(smoke.uv1.y, 0.5f, 1e-5f);

    // With a lifetime of 2 seconds, 61 steps give an age of 1.017 s, or 0.508 of its life. Sixty
    // would land right on the 0.5 where one layer ends and the next begins, and rounding would
    // decide which is drawn.
    for (int i = 0; i < 61; ++i) ps.simulate(1.0f / 60.0f);  // just over a second: half its life
    DrawList at1;
    ASSERT_TRUE(p.add(ps, kAtlas, at1));
    ASSERT_EQ(at1.billboards.size(), 2u) << "the fire layer lives only the first half, the late one the second";
    const Billboard& later = at1.billboards[0];
    // A layer that shows late starts where the particle has got to, not at the origin.
    EXPECT_NEAR(at1.billboards[1].position.y, later.position.y, 1e-4f);
    // The tolerances cover that extra step: size is 0.5 × 2.017 = 1.008, alpha 0.492, and height 1
    // + 1.017² = 2.034.
    EXPECT_NEAR(later.size, 1.0f, 0.02f);       // 0.5 m times halfway from 1 to 3
    EXPECT_NEAR(later.color.a, 0.5f, 0.02f);    // faded halfway
    EXPECT_NEAR(later.position.y, 2.0f, 0.05f);  // risen 1/2 g t² = 1 m
    EXPECT_EQ(later.rotation, smoke.rotation) << "a sprite keeps its turn without spin";

    ps.look = "unknown";
    DrawList plain;
    EXPECT_FALSE(p.add(ps, kAtlas, plain)) << "an unknown look is left to the plain discs";
    EXPECT_TRUE(plain.billboards.empty());
}

TEST(Particles, FlashMaterialsDrawAsSpritesTurnedEachFrame) {
    Particles p;
    std::string err;
    ASSERT_TRUE(p.load(shippedEffects(), err)) << err;
    eng::World world;
    auto& go = world.createObject("MuzzleFlash");
    auto& r = go.addComponent<eng::MeshRenderer>();
    r.material.name = "enemyFlash";
    DrawList a, b;
    // Both calls get the same object and position and differ only in the third argument, so the
    // different rotation must come from it.
    ASSERT_TRUE(p.addSprite(r, {1, 2, 3}, 1, kAtlas, a));
    ASSERT_TRUE(p.addSprite(r, {1, 2, 3}, 2, kAtlas, b));
    ASSERT_FALSE(a.billboards.empty());
    // Half the flash's 0.7 m ahead of the muzzle object, along its facing.
    EXPECT_LT(Vec3::distance(a.billboards[0].position, Vec3{1, 2, 3.35f}), 1e-4f);
    EXPECT_TRUE(a.billboards[0].additive);
    EXPECT_NE(a.billboards[0].rotation, b.billboards[0].rotation);
    r.material.name = "gun";
    DrawList none;
    EXPECT_FALSE(p.addSprite(r, {}, 1, kAtlas, none));
    EXPECT_FALSE(p.addSprite(r, {}, 1, kNoTexture, none)) << "no atlas: the shape is drawn";
}

TEST(Decals, MarksShowTheirLifeFadeOutAndRestartWhenPlacedAgain) {
    Decals d;
    std::string err;
    // A mark is whole until 10 - 4 = 6 seconds, then fades to nothing at 10. At 108 its age is 8,
    // so alpha is (10 - 8) / 4 = 0.5.
    ASSERT_TRUE(d.load(nlohmann::json::parse(R"({"material": "bulletMark", "life": 10, "fade": 4})"), err)) << err;
    eng::World world;
    auto& go = world.createObject("BulletMark");
    auto& r = go.addComponent<eng::MeshRenderer>();
    r.material.name = "bulletMark";
    ASSERT_TRUE(d.isDecal(r));
    // Each call starts from a new DrawItem, so the alpha returned cannot be left over from an
    // earlier step.
    auto at = [&](double now, Vec3 pos, bool& shown) {
        DrawItem it;
        it.position = pos;
        shown = d.apply(r, now, it);
        return it.color.a;
    };
    bool shown = false;
    const struct {
        double now;
        Vec3 pos;
        bool shown;
        float alpha;
    } steps[] = {
        {100, {0, 1, 0}, true, 0.99f},  // placed: blended, but whole
        {105, {0, 1, 0}, true, 0.99f},
        {108, {0, 1, 0}, true, 0.5f},    // halfway through its fade
        {110.5, {0, 1, 0}, false, 0},    // gone
        {111, {3, 1, 0}, true, 0.99f},  // the pool placed it again elsewhere
        {111.5, {3.01f, 1, 0}, true, 0.99f},  // riding on a moving door keeps its age
        {121.5, {3.01f, 1, 0}, false, 0},     // ten seconds after its new placing
    };
    // The steps depend on their order, because the decals remember when and where the mark was
    // last placed. A jump of 3 m restarts its age, a shift of 1 cm does not.
    for (const auto& s : steps) {
        const float a = at(s.now, s.pos, shown);
        EXPECT_EQ(shown, s.shown) << "at " << s.now;
        // Alpha is compared only for visible marks; for a hidden one the value in the table is
        // just a filler.
        if (s.shown) {
            EXPECT_NEAR(a, s.alpha, 0.01f) << "at " << s.now;
        }
    }
    // A fade longer than the life would have to begin before the mark is placed, so it is refused
    // and the message names the field.
    EXPECT_FALSE(d.load(nlohmann::json::parse(R"({"life": 2, "fade": 3})"), err));
    EXPECT_NE(err.find("\"fade\""), std::string::npos) << err;
}
