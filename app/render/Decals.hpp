#pragma once
// Bullet marks as the desktop draws them: the marks are pooled scene objects (a
// textured quad laid on the surface); this keeps when each one was last placed,
// turns each by a roll of its own about the surface's normal and fades it out
// over the last seconds of its time, after which it is not drawn until the pool
// places it again. Tuning comes from content/desktop/effects.json's "decals".
#include <cstdint>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "app/render/DrawList.hpp"

namespace eng {
class Renderer;
}

namespace app {

class Decals {
public:
    std::string material = "bulletMark";  // the marks' material name
    float life = 30;                      // seconds a mark shows
    float fade = 5;                       // of which the last ones fade it out

    // Reads {"material", "life", "fade"}; false with a reason, nothing changed then.
    bool load(const nlohmann::json& doc, std::string& err);

    bool isDecal(const eng::Renderer& r) const;
    // Fades and turns the mark's item for `now` (seconds of world time); false when it
    // has faded out and is not to be drawn.
    bool apply(const eng::Renderer& r, double now, DrawItem& item);
    std::size_t tracked() const { return marks_.size(); }

private:
    struct Mark {
        eng::Vec3 position;
        double placed = 0;
        std::uint32_t serial = 0;
    };
    std::unordered_map<const eng::Renderer*, Mark> marks_;
    std::uint32_t placements_ = 0;
};

}  // namespace app
