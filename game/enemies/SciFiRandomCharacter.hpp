#pragma once
// Gives a soldier a random look at creation: one of several models, with one of that
// model's materials.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"

namespace sf {

struct Sci_FiCharacters {
    eng::Ref<eng::GameObject> soldier;
    std::vector<eng::Material> materials;
};

class SciFiRandomCharacter : public eng::Component {
    ENG_COMPONENT(SciFiRandomCharacter, eng::Component)
public:
    std::vector<Sci_FiCharacters> soldier;

    void Awake() override;
};

}  // namespace sf
