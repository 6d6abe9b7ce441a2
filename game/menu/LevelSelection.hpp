#pragma once
// The level-mode level page: a grid of level buttons of one mission, paged forward
// and back. A page shows the N levels after the last one shown (N = the number of
// buttons); there is no last page. Picking a level stores it and starts it through
// the main menu.
#include <vector>

#include "engine/core/Component.hpp"

namespace sf {

class LevelBtnController;

class LevelSelection : public eng::Component {
    ENG_COMPONENT(LevelSelection, eng::Component)
public:
    std::vector<eng::Ref<LevelBtnController>> levelBtns;  // one page, in display order
    int pageNum = 0;                                      // page counter
    int highest = 0;                                      // last level placed on a button so far
    int offset = 0;                                       // page step back; the number of buttons
    eng::Ref<eng::GameObject> rightBtn;                   // next page
    eng::Ref<eng::GameObject> leftBtn;                    // previous page
    int currMissionNum = 1;

    // The first page has nothing before it.
    void Start() override;

    // Fills the buttons with the next levels of mission num.
    void InitLevels(int num);
    void right();
    void left();
    // Stores level num as the chosen one and starts it.
    void levelSelected(int num);
};

}  // namespace sf
