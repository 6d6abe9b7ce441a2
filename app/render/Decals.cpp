#include "app/render/Decals.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/render/Renderer.hpp"

namespace app {

bool Decals::load(const nlohmann::json& doc, std::string& err) {
    if (!doc.is_object()) {
        err = "\"decals\" must be an object";
        return false;
    }
    std::string m = material;
    float l = life, f = fade;
    if (doc.contains("material")) {
        if (!doc["material"].is_string()) {
            err = "\"material\" must be a material name";
            return false;
        }
        m = doc["material"].get<std::string>();
    }
    for (auto [key, out] : {std::pair{"life", &l}, std::pair{"fade", &f}}) {
        if (!doc.contains(key)) continue;
        if (!doc[key].is_number() || doc[key].get<float>() < 0) {
            err = std::string("\"") + key + "\" must be a number of seconds, not negative";
            return false;
        }
        *out = doc[key].get<float>();
    }
    if (f > l) {
        err = "\"fade\" must not be longer than \"life\"";
        return false;
    }
    material = m;
    life = l;
    fade = f;
    return true;
}

bool Decals::isDecal(const eng::Renderer& r) const { return !material.empty() && r.material.name == material; }

bool Decals::apply(const eng::Renderer& r, double now, DrawItem& item) {
    if (marks_.size() > 1024) marks_.clear();  // forget pools of scenes long gone
    auto [it, fresh] = marks_.try_emplace(&r);
    Mark& m = it->second;
    // A pooled mark placed anew moves (a mark riding on a door moves slowly and
    // keeps its age; a new placement jumps at least a few centimetres).
    if (fresh || (m.position - item.position).sqrLength() > 0.0025f || now < m.placed) {
        m.placed = now;
        m.serial = ++placements_;
    }
    m.position = item.position;
    const float age = static_cast<float>(now - m.placed);
    if (age >= life) return false;
    float a = 1;
    if (fade > 0 && age > life - fade) a = (life - age) / fade;
    item.color.a = std::min(item.color.a, 0.99f) * a;  // blended, so the texture's edges are soft
    // Each mark turned its own way about the surface's normal (the quad's z axis).
    const float roll = static_cast<float>((m.serial * 2654435761u) % 360u);
    item.rotation = item.rotation * eng::Quat::angleAxis(roll, eng::Vec3::forward());
    return true;
}

}  // namespace app
