/*
 * On waking, hides all listed models, picks one at random with one of its materials, and hands
 * both to the AI on the same object.
 */
#include "game/enemies/SciFiRandomCharacter.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "game/enemies/AI.hpp"

namespace sf {

ENG_REGISTER_RECORD(Sci_FiCharacters) {
    r.field("soldier", &Sci_FiCharacters::soldier);
    r.field("materials", &Sci_FiCharacters::materials);
}

ENG_REGISTER_COMPONENT(SciFiRandomCharacter) { t.field("soldier", &SciFiRandomCharacter::soldier); }

void SciFiRandomCharacter::Awake() {
    if (soldier.empty()) return;
    auto& rng = world().random();
    // range excludes its upper bound, so three entries give index 0, 1 or 2.
    const Sci_FiCharacters& pick = soldier[static_cast<std::size_t>(rng.range(0, static_cast<int>(soldier.size())))];
    for (auto& entry : soldier)
        if (auto* model = entry.soldier.get()) model->setActive(false);
    AI* ai = gameObject().getComponent<AI>();
    if (!ai || !pick.soldier) return;
    // A pick without materials passes a default-constructed Material on to SetAttributes.
    eng::Material material;
    if (!pick.materials.empty())
        material = pick.materials[static_cast<std::size_t>(rng.range(0, static_cast<int>(pick.materials.size())))];
    ai->SetAttributes(pick.soldier.get(), material);
}

}  // namespace sf
