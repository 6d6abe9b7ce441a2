#include "game/enemies/terroristMaterial.hpp"

#include "engine/core/Reflect.hpp"
#include "engine/render/Renderer.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(terroristMaterial) { t.field("AllMat", &terroristMaterial::AllMat); }

void terroristMaterial::MaterialChange(const eng::Material& material) {
    for (auto& r : AllMat)
        if (auto* rd = r.get()) rd->material = material;  // an entry gone from the copy is skipped
}

}  // namespace sf
