#pragma once
// Picks the level object of a level-mode game from the saved level number and
// switches it on; every other level object stays off.
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"

namespace sf {

class LevelsManager : public eng::Component {
    ENG_COMPONENT(LevelsManager, eng::Component)
public:
    static constexpr int kLevelCount = 15;

    std::vector<eng::Ref<eng::GameObject>> levels;  // one per level-mode level
    int lvlNum = 0;                                 // 0-based index of the active level

    // Handing the chosen level to the rest of the level-mode game: the level-mode
    // controller takes the level's component (and the level points back at it), the main
    // gun and the inventory's first weapon follow the level ("gun ind= " log), the player
    // is put at the level's start pose, the HUD shows the briefing, and the
    // "level_num_<lvlNum>_started" event goes out when the integration manager exists.
    // Those classes live with the level-mode game, which installs this once; it runs
    // right after the level object is switched on, with lvlNum final.
    using LevelHandOver = std::function<void(LevelsManager& manager, eng::GameObject& level)>;
    static inline LevelHandOver handOverLevel;

    void Awake() override;

    // The level object switched on at creation, or null.
    eng::GameObject* activeLevel() const;

private:
    eng::Ref<eng::GameObject> active_;
};

}  // namespace sf
