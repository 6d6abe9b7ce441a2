#pragma once
// One button of the level grid: shows "Level 01", "Level 12", ... for the level it
// carries, locked (lock overlay, not pressable) unless the level's unlock key holds 1,
// and highlighted when it is the level chosen last. Pressing it starts the level
// through its page.
#include <string>

#include "engine/core/Component.hpp"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace sf {

class LevelSelection;

class LevelBtnController : public eng::Component {
    ENG_COMPONENT(LevelBtnController, eng::Component)
public:
    int levelNumber = 0;
    eng::Ref<eng::GameObject> lockedLevel;    // lock overlay
    eng::Ref<eng::GameObject> selectedLevel;  // highlight of the last chosen level
    eng::Ref<eng::Image> btn_sprite;          // button face
    eng::Ref<eng::Text> txt_Level;            // label
    int currMissionNum = 0;
    eng::Ref<LevelSelection> manager;         // owning page

    // Shows level i of mission num on this button, owned by page man.
    void Init(int i, LevelSelection* man, int num);
    void UpdateButtonStatus(int lvlNumber);
    // status: the level is locked.
    void InitLevelBtn(bool status);
    void OnLevel();

    // "Level 01" .. "Level 09", then "Level 10", "Level 11", ...
    static std::string labelFor(int level);
    // The saved key that unlocks one level: "lvlstaus" + mission + level, no separators.
    static std::string unlockKey(int mission, int level);
};

}  // namespace sf
