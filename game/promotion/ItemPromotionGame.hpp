#pragma once
// A panel that shows the promoted games once the feed is ready: a static panel
// shows one tile (a priority game when there is one), a dynamic panel shows its
// copies of all tiles in turn, each for stayTime seconds, endlessly.
//
// Scene data: `mode`, `parent` (the panel's opacity group; for a dynamic panel
// also the container of the copies), `stayTime`. A static panel's copy goes first
// among the panel's children so that its frame and close button draw over it.
#include <vector>

#include "engine/core/Component.hpp"

namespace eng {
class CanvasGroup;
}

namespace sf {

class ItemGame;

enum class PromotionType { Static = 0, Dynamic = 1 };

class ItemPromotionGame : public eng::Component {
    ENG_COMPONENT(ItemPromotionGame, eng::Component)
public:
    PromotionType mode = PromotionType::Static;
    std::vector<eng::Ref<ItemGame>> games;
    eng::Ref<ItemGame> game;
    eng::Ref<eng::CanvasGroup> parent;
    float stayTime = 3.0f;
    bool initialized = false;

    void OnEnable() override;

    void Init();
    void OnExit();
    eng::Sequence ForStatic();
    eng::Sequence ForDynamic();

    // Shows or hides an opacity group (null is ignored).
    static void showGroup(eng::CanvasGroup* g, bool show);

private:
    bool registered_ = false;
};

}  // namespace sf
