#pragma once
// Picks the level object of a level-mode game from the saved level number, switches it
// on (every other level object stays off) and hands it to the level-mode game: the
// level-mode controller takes the level (and the level points back at it), the main
// gun and the inventory's first weapon follow the level, the player is put at the
// level's start pose, the HUD shows the briefing, and the level's start is reported.
#include <vector>

#include "engine/core/Component.hpp"

namespace sf {

class GameManagerLevelMode;
class LevelControllerLevelMode;

class LevelsManager : public eng::Component {
    ENG_COMPONENT(LevelsManager, eng::Component)
public:
    static constexpr int kLevelCount = 15;

    std::vector<eng::Ref<eng::GameObject>> levels;  // one per level-mode level
    int lvlNum = 0;                                 // 0-based index of the active level

    void Awake() override;

    // The level object switched on at creation, or null.
    eng::GameObject* activeLevel() const;

private:
    void handOver(eng::GameObject& level);
    eng::Ref<eng::GameObject> active_;
};

}  // namespace sf
