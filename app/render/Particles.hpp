#pragma once
// How the desktop draws particle effects: each particle system names a look
// (ParticleSystem::look) and content/desktop/effects.json says what the look is,
// as layers of soft sprites from one texture atlas, each with its own size,
// colour, fade, motion and spin over the particle's life. Renderers with a
// listed material (muzzle flashes) are drawn as one of these sprites instead of
// their shape. Systems without a known look keep the plain soft discs.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/render/DrawList.hpp"

namespace eng {
class ParticleSystem;
class Renderer;
}  // namespace eng

namespace app {

struct ParticleLayer {
    int cell = 0;             // of the atlas, left to right, top row first
    bool additive = false;    // fire and flashes add light; smoke and blood cover
    int copies = 1;           // sprites per particle (a fireball of a few particles)
    float lifeFrom = 0, lifeTo = 1;  // the part of a particle's life the layer shows in
    float sizeStart = 1, sizeEnd = 1;  // times the system's startSize
    float sizeJitter = 0;     // 0..1: each sprite's size varies by up to this fraction
    bool hasColor = false;    // colour at the start: the system's startColor unless given
    eng::Color color = eng::Color::white();
    bool hasEndColor = false;  // and at the end (the start colour unless given)
    eng::Color endColor = eng::Color::white();
    float alpha = 1;          // times the colour's alpha
    float fadeIn = 0;         // fraction of the layer's life spent appearing
    float fadeOut = 1;        // power of the fade towards the end (0: none)
    float speed = 1;          // times the system's startSpeed
    float spread = 25;        // half-angle in degrees of the cone particles leave in
    enum class Axis : std::uint8_t { Forward, Up, Sphere } axis = Axis::Forward;
    float gravity = 0;        // m/s² downwards (negative rises: smoke, heat)
    float drag = 0;           // per second: how fast particles lose their speed
    float spin = 0;           // degrees per second, either way
};

struct ParticleLook {
    std::vector<ParticleLayer> layers;
};

// A renderer drawn as a sprite of a look: each layer at `size` metres times its start size,
// turned anew every frame (a muzzle flash never shows the same star twice).
struct SpriteRule {
    std::string look;
    float size = 0.4f;
};

class Particles {
public:
    // Reads effects.json's {"atlas", "cells", "looks", "sprites"}. False with a
    // reason naming the field; the looks already loaded are kept then.
    bool load(const nlohmann::json& doc, std::string& err);

    // Adds `ps`'s live particles to `list`; false when its look is unknown (the
    // caller draws it plainly).
    bool add(const eng::ParticleSystem& ps, TextureId atlas, DrawList& list) const;
    // A renderer whose material names a sprite rule: adds the sprite at `position`
    // and says true (its shape is then not drawn).
    bool addSprite(const eng::Renderer& r, eng::Vec3 position, std::uint32_t frame, TextureId atlas,
                   DrawList& list) const;

    const std::string& atlasName() const { return atlas_; }
    bool empty() const { return looks_.empty(); }
    const ParticleLook* look(const std::string& name) const;

private:
    Billboard sprite(const ParticleLayer& layer, eng::Vec3 position, float size, float rotation, eng::Color colour,
                     TextureId atlas) const;
    std::string atlas_ = "fx_atlas";
    int cols_ = 4, rows_ = 2;
    std::unordered_map<std::string, ParticleLook> looks_;
    std::unordered_map<std::string, SpriteRule> sprites_;  // by material name
};

}  // namespace app
