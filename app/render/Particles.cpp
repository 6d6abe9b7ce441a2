/*
 * Turns effect descriptions from JSON into looks built of sprite layers, and turns live particles
 * and listed renderers into billboards on a DrawList. load() parses into local copies and puts
 * them in place once the whole document has passed. add() and addSprite() work out each sprite
 * afresh from the particle's age or the frame number plus a hash, so nothing is stored per sprite.
 * Both end in sprite(), which picks the atlas cell. A false result tells the caller that nothing
 * was added and that it still has to draw the thing itself.
 */
#include "app/render/Particles.hpp"

#include <algorithm>
#include <cmath>

#include "app/render/Hash.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderer.hpp"

namespace app {

using eng::Color;
using eng::Quat;
using eng::Vec3;

namespace {

// A missing key counts as success and leaves out at the default the caller put there; a present
// value of another type is the one failure.
bool number(const nlohmann::json& j, const char* key, float& out, std::string& err) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        err = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = j[key].get<float>();
    return true;
}

// Both entries are checked before either is written, so a failure leaves a and b as they were. The
// order of the two is not checked here, as a size may well shrink, say [2, 0.5].
bool pair(const nlohmann::json& j, const char* key, float& a, float& b, std::string& err) {
    if (!j.contains(key)) return true;
    const auto& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        err = std::string("\"") + key + "\" must be [from, to]";
        return false;
    }
    a = v[0].get<float>();
    b = v[1].get<float>();
    return true;
}

// has records that the colour was given, which lets add() tell a chosen white from the default
// white. Without a fourth number the alpha is 1.
bool colour(const nlohmann::json& j, const char* key, bool& has, Color& out, std::string& err) {
    if (!j.contains(key)) return true;
    const auto& c = j[key];
    if (!c.is_array() || c.size() < 3 || c.size() > 4 ||
        !std::all_of(c.begin(), c.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
        err = std::string("\"") + key + "\" must be [r, g, b] or [r, g, b, a]";
        return false;
    }
    out = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f};
    has = true;
    return true;
}

// Fills l field by field, so after a failure it may be half filled; load() then drops it. cells is
// the number of cells in the whole atlas.
bool readLayer(const nlohmann::json& j, int cells, ParticleLayer& l, std::string& err) {
    if (!j.is_object()) {
        err = "a layer must be an object";
        return false;
    }
    float cell = 0, copies = 1;
    // The chain stops at the first bad field, so err names that one and is not overwritten by a
    // later one.
    if (!number(j, "cell", cell, err) || !number(j, "copies", copies, err) || !pair(j, "life", l.lifeFrom, l.lifeTo, err) ||
        !pair(j, "size", l.sizeStart, l.sizeEnd, err) || !number(j, "sizeJitter", l.sizeJitter, err) ||
        !colour(j, "color", l.hasColor, l.color, err) || !colour(j, "endColor", l.hasEndColor, l.endColor, err) ||
        !number(j, "alpha", l.alpha, err) || !number(j, "fadeIn", l.fadeIn, err) ||
        !number(j, "fadeOut", l.fadeOut, err) || !number(j, "speed", l.speed, err) ||
        !number(j, "spread", l.spread, err) || !number(j, "gravity", l.gravity, err) ||
        !number(j, "drag", l.drag, err) || !number(j, "spin", l.spin, err))
        return false;
    // A 4 by 2 atlas has 8 cells, so 0 to 7 pass. sprite() relies on this range to stay inside the
    // texture.
    if (cell < 0 || cell >= static_cast<float>(cells)) {
        err = "\"cell\" must be 0 to " + std::to_string(cells - 1);
        return false;
    }
    if (copies < 1 || copies > 16) {
        err = "\"copies\" must be 1 to 16";
        return false;
    }
    // from must be strictly below to, because add() divides by their difference.
    if (!(l.lifeFrom >= 0 && l.lifeFrom < l.lifeTo && l.lifeTo <= 1)) {
        err = "\"life\" must be [from, to] with 0 <= from < to <= 1";
        return false;
    }
    // Both were read as floats, so a fraction is cut off here: 2.7 copies become 2.
    l.cell = static_cast<int>(cell);
    l.copies = static_cast<int>(copies);
    if (j.contains("additive")) {
        if (!j["additive"].is_boolean()) {
            err = "\"additive\" must be true or false";
            return false;
        }
        l.additive = j["additive"].get<bool>();
    }
    if (j.contains("axis")) {
        // A value that is not a string ends in the same error as an unknown word.
        const std::string a = j["axis"].is_string() ? j["axis"].get<std::string>() : "";
        if (a == "forward") l.axis = ParticleLayer::Axis::Forward;
        else if (a == "up") l.axis = ParticleLayer::Axis::Up;
        else if (a == "sphere") l.axis = ParticleLayer::Axis::Sphere;
        else {
            err = "\"axis\" must be \"forward\", \"up\" or \"sphere\"";
            return false;
        }
    }
    return true;
}

}  // namespace

bool Particles::load(const nlohmann::json& doc, std::string& err) {
    if (!doc.is_object()) {
        err = "must be an object";
        return false;
    }
    // Atlas and cells start from the present values, so a document may leave them out. Looks and
    // sprites start empty instead: a document without them clears the old ones.
    std::string atlas = atlas_;
    int cols = cols_, rows = rows_;
    if (doc.contains("atlas")) {
        if (!doc["atlas"].is_string()) {
            err = "\"atlas\" must be a texture name";
            return false;
        }
        atlas = doc["atlas"].get<std::string>();
    }
    if (doc.contains("cells")) {
        const auto& c = doc["cells"];
        // The type and count tests come first, since the reads after them need two integers. At
        // least 1 each, because sprite() divides by both.
        if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_number_integer() ||
            c[0].get<int>() < 1 || c[1].get<int>() < 1 || c[0].get<int>() > 16 || c[1].get<int>() > 16) {
            err = "\"cells\" must be [columns, rows], 1 to 16 each";
            return false;
        }
        cols = c[0].get<int>();
        rows = c[1].get<int>();
    }
    std::unordered_map<std::string, ParticleLook> looks;
    if (doc.contains("looks")) {
        if (!doc["looks"].is_object()) {
            err = "\"looks\" must be an object of looks by name";
            return false;
        }
        for (const auto& [name, layers] : doc["looks"].items()) {
            if (!layers.is_array() || layers.empty()) {
                err = "look \"" + name + "\" must be a list of layers";
                return false;
            }
            ParticleLook look;
            for (const auto& lj : layers) {
                ParticleLayer l;
                // Cell numbers are checked against this document's own grid, which is why "cells"
                // is read before "looks".
                if (!readLayer(lj, cols * rows, l, err)) {
                    err = "look \"" + name + "\": " + err;
                    return false;
                }
                look.layers.push_back(l);
            }
            looks[name] = std::move(look);
        }
    }
    std::unordered_map<std::string, SpriteRule> sprites;
    if (doc.contains("sprites")) {
        if (!doc["sprites"].is_object()) {
            err = "\"sprites\" must be an object of sprites by material name";
            return false;
        }
        for (const auto& [material, sj] : doc["sprites"].items()) {
            SpriteRule rule;
            if (!sj.is_object() || !sj.contains("look") || !sj["look"].is_string()) {
                err = "sprite \"" + material + "\" must name its \"look\"";
                return false;
            }
            rule.look = sj["look"].get<std::string>();
            // Names are looked up among the looks just read, not the ones in use, so the sprites
            // must be read after them.
            if (!looks.count(rule.look)) {
                err = "sprite \"" + material + "\": no look named \"" + rule.look + "\"";
                return false;
            }
            if (!number(sj, "size", rule.size, err) || !number(sj, "ahead", rule.ahead, err)) {
                err = "sprite \"" + material + "\": " + err;
                return false;
            }
            sprites[material] = rule;
        }
    }
    // Nothing below can be refused, so the members change together or not at all.
    atlas_ = atlas;
    cols_ = cols;
    rows_ = rows;
    looks_ = std::move(looks);
    sprites_ = std::move(sprites);
    return true;
}

// The pointer goes into looks_ and holds until a later load() replaces the map.
const ParticleLook* Particles::look(const std::string& name) const {
    auto it = looks_.find(name);
    return it == looks_.end() ? nullptr : &it->second;
}

Billboard Particles::sprite(const ParticleLayer& layer, Vec3 position, float size, float rotation, Color colour,
                            TextureId atlas) const {
    Billboard b;
    b.position = position;
    b.size = size;
    b.rotation = rotation;
    b.color = colour;
    b.additive = layer.additive;
    b.style = BillboardStyle::Sprite;
    b.texture = atlas;
    const float cw = 1.0f / static_cast<float>(cols_), ch = 1.0f / static_cast<float>(rows_);
    // Cells count along the rows. In a 4 by 2 atlas cell 5 is column 1, row 1: u runs from 0.25 to
    // 0.5 and v from 0 to 0.5, the lower half.
    const int cx = layer.cell % cols_, cy = layer.cell / cols_;
    // Image rows run top down; texture coordinates bottom up.
    b.uv0 = {static_cast<float>(cx) * cw, 1.0f - static_cast<float>(cy + 1) * ch};
    b.uv1 = {b.uv0.x + cw, b.uv0.y + ch};
    return b;
}

// A known look returns true even when no particle is alive or all are too faint, so the caller
// does not fall back to discs.
bool Particles::add(const eng::ParticleSystem& ps, TextureId atlas, DrawList& list) const {
    const ParticleLook* lk = ps.look.empty() || atlas == kNoTexture ? nullptr : look(ps.look);
    if (!lk) return false;
    const auto& tf = ps.transform();
    const Vec3 origin = tf.position();
    const Quat rot = tf.rotation();
    // Kept above zero because the ages are divided by it.
    const float life = std::max(ps.lifetime(), 1e-3f);
    const std::vector<float>& ages = ps.ages();
    // Every sprite keeps its own direction, size and turn, keyed by the particle's
    // emission number, so effects do not shimmer from frame to frame.
    const auto seed = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&ps));
    // The emission number of the first entry in ages: with 50 emitted and 8 alive it is 42. The
    // others count up from there, which needs ages to run from oldest to newest.
    const int base = ps.totalEmitted() - static_cast<int>(ages.size());
    for (std::size_t li = 0; li < lk->layers.size(); ++li) {
        const ParticleLayer& l = lk->layers[li];
        const Color start = l.hasColor ? l.color : ps.startColor;
        const Color end = l.hasEndColor ? l.endColor : start;
        for (std::size_t i = 0; i < ages.size(); ++i) {
            const float age = std::clamp(ages[i], 0.0f, life);
            // Progress through the layer's own window. With a life of 2 s, a window of 0.25 to
            // 0.75 and an age of 1 s, t is (0.5 - 0.25) / 0.5 = 0.5. Outside 0 to 1 the layer is
            // not shown.
            const float t = (age / life - l.lifeFrom) / (l.lifeTo - l.lifeFrom);
            if (t < 0 || t >= 1) continue;
            const float layerAge = age - l.lifeFrom * life;
            for (int k = 0; k < l.copies; ++k) {
                // Layers are 17 apart and copies stop at 16, so within one particle no two sprites
                // share a number.
                std::uint32_t h = hash32(seed ^ hash32(static_cast<std::uint32_t>(base + static_cast<int>(i)) * 31u +
                                                       static_cast<std::uint32_t>(li * 17 + static_cast<std::size_t>(k))));
                Vec3 dir;
                if (l.axis == ParticleLayer::Axis::Sphere) {
                    // Evenly over the sphere, the lower half folded up (blasts on the ground).
                    const float z = 2.0f * unit(h) - 1.0f, a = 2.0f * eng::kPi * unit(hash32(h));
                    // The radius of the unit sphere's circle at height z; the max keeps a rounding
                    // error from reaching sqrt as a negative.
                    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
                    dir = {s * std::cos(a), std::fabs(z), s * std::sin(a)};
                } else {
                    // The square root spreads the sprites evenly over the cone's cross-section
                    // instead of crowding its axis. With a spread of 20 degrees, a draw of 0.25
                    // gives 10 degrees.
                    const float spread = l.spread * eng::kDeg2Rad * std::sqrt(unit(h));
                    const float around = 2.0f * eng::kPi * unit(hash32(h));
                    const Vec3 cone{std::sin(spread) * std::cos(around), std::sin(spread) * std::sin(around),
                                    std::cos(spread)};
                    // Impacts turn the system's up to the surface's normal; jets point it forward.
                    dir = l.axis == ParticleLayer::Axis::Up ? rot * Vec3{cone.x, cone.z, cone.y} : rot * cone;
                }
                const float speed = ps.startSpeed * l.speed * (0.6f + 0.4f * unit(hash32(h + 3)));
                // Speed fading under drag: the distance run is v (1 - e^-dt) / d. A layer
                // that shows late in the life (smoke after flame) starts where the particle is.
                const float run = l.drag > 0 ? speed * (1.0f - std::exp(-l.drag * age)) / l.drag : speed * age;
                Vec3 p = origin + dir * run;
                // The fall is added to the finished run, so drag does not slow it. A gravity of 2
                // lowers a particle by 1 after one second.
                p.y -= 0.5f * l.gravity * age * age;
                const float jitter = 1.0f + l.sizeJitter * (2.0f * unit(hash32(h + 5)) - 1.0f);
                const float size = ps.startSize * (l.sizeStart + (l.sizeEnd - l.sizeStart) * t) * jitter;
                // A start angle of its own, then a spin either way. The spin counts from the
                // layer's first moment, not the particle's.
                const float turn = 360.0f * unit(hash32(h + 7)) +
                                   l.spin * layerAge * (unit(hash32(h + 11)) < 0.5f ? -1.0f : 1.0f);
                Color c = Color::lerp(start, end, t);
                float a = c.a * l.alpha;
                // With fadeIn 0.2, a t of 0.1 gives half the alpha. With fadeOut 2, a t of 0.5
                // leaves a quarter.
                if (l.fadeIn > 0 && t < l.fadeIn) a *= t / l.fadeIn;
                if (l.fadeOut > 0) a *= std::pow(1.0f - t, l.fadeOut);
                c.a = a;
                // Sprites too faint to see are left out, sparing their sorting and blending later.
                if (a > 0.004f && size > 0) list.billboards.push_back(sprite(l, p, size, turn, c, atlas));
            }
        }
    }
    return true;
}

// One sprite per layer, at its start size and start colour: copies, life, fades and motion play no
// part here.
bool Particles::addSprite(const eng::Renderer& r, Vec3 position, std::uint32_t frame, TextureId atlas,
                          DrawList& list) const {
    if (sprites_.empty() || atlas == kNoTexture) return false;
    auto it = sprites_.find(r.material.name);
    if (it == sprites_.end()) return false;
    const ParticleLook* lk = look(it->second.look);
    if (!lk) return false;
    // The frame number changes the turn and size every frame, and the renderer's address keeps two
    // flashes in one frame from looking alike.
    const std::uint32_t h = hash32(frame * 0x9e3779b9u ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&r)));
    // The flash bursts out of the muzzle: its middle ahead of the object (by default half its size).
    const float ahead = it->second.ahead >= 0 ? it->second.ahead : it->second.size * 0.5f;
    position += r.transform().forward() * ahead;
    for (std::size_t li = 0; li < lk->layers.size(); ++li) {
        const ParticleLayer& l = lk->layers[li];
        const std::uint32_t hl = hash32(h + static_cast<std::uint32_t>(li));
        const float size = it->second.size * l.sizeStart * (1.0f + l.sizeJitter * (2.0f * unit(hl) - 1.0f));
        Color c = l.hasColor ? l.color : r.material.color;
        c.a *= l.alpha;
        list.billboards.push_back(sprite(l, position, size, 360.0f * unit(hash32(hl)), c, atlas));
    }
    return true;
}

}  // namespace app
