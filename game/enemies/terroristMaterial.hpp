#pragma once
// On a terrorist's ragdoll copy: dresses every listed renderer in the dead
// terrorist's skin, so the ragdoll looks like the body it replaces.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"

namespace eng {
class Renderer;
}

namespace sf {

class terroristMaterial : public eng::Component {
    ENG_COMPONENT(terroristMaterial, eng::Component)
public:
    std::vector<eng::Ref<eng::Renderer>> AllMat;

    void MaterialChange(const eng::Material& material);
};

}  // namespace sf
