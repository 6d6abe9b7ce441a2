/*
 * Turns one level number into the look and behaviour of a grid button. Init stores the level, page
 * and mission, writes the label and then asks UpdateButtonStatus, which reads the unlock key and
 * passes the answer to InitLevelBtn to set the overlay, the highlight and whether the button can
 * be pressed. A press goes through OnLevel to the page, which does the starting; without a page it
 * is only logged.
 */
#include "game/menu/LevelBtnController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/menu/LevelSelection.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(LevelBtnController) {
    t.field("levelNumber", &LevelBtnController::levelNumber);
    t.field("lockedLevel", &LevelBtnController::lockedLevel);
    t.field("selectedLevel", &LevelBtnController::selectedLevel);
    t.field("btn_sprite", &LevelBtnController::btn_sprite);
    t.field("txt_Level", &LevelBtnController::txt_Level);
    t.field("currMissionNum", &LevelBtnController::currMissionNum);
    t.field("manager", &LevelBtnController::manager);
    t.op("UpdateButtonStatus", &LevelBtnController::UpdateButtonStatus);
    t.op("InitLevelBtn", &LevelBtnController::InitLevelBtn);
    t.op("OnLevel", &LevelBtnController::OnLevel);
}

namespace {
}  // namespace

std::string LevelBtnController::labelFor(int level) {
    // Zero and negative numbers get the plain prefix as well: 0 gives "Level 0" and -3 gives
    // "Level -3".
    return (level >= 1 && level <= 9 ? "Level 0" : "Level ") + std::to_string(level);
}

std::string LevelBtnController::unlockKey(int mission, int level) {
    // Mission 2, level 15 ends in "215". Code that unlocks a level must build the same text, or
    // the button stays locked.
    return GameConfiguration::levelstatus + std::to_string(mission) + std::to_string(level);
}

void LevelBtnController::Init(int i, LevelSelection* man, int num) {
    currMissionNum = num;
    levelNumber = i;
    manager = man;
    if (auto* label = txt_Level.get()) label->text = labelFor(i);
    // Comes last, since the status check builds its key from currMissionNum and the highlight
    // compares levelNumber.
    UpdateButtonStatus(i);
}

void LevelBtnController::UpdateButtonStatus(int lvlNumber) {
    // Only 1 unlocks: a missing key reads 0, and any other value counts as locked too.
    bool locked = GameConfiguration::GetIntegerGameKeyValue(unlockKey(currMissionNum, lvlNumber)) != 1;
    InitLevelBtn(locked);
}

void LevelBtnController::InitLevelBtn(bool status) {
    // The button on this object; else the one on the face image's object.
    eng::Button* button = getComponent<eng::Button>();
    if (!button)
        if (auto* face = btn_sprite.get()) button = face->getComponent<eng::Button>();
    if (status) {
        // A locked level loses its highlight even if it is the one chosen last.
        show(selectedLevel, false);
        show(lockedLevel, true);
        if (button) button->interactable = false;
        return;
    }
    show(selectedLevel, GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::levelSelected) == levelNumber);
    show(lockedLevel, false);
    if (button) button->interactable = true;
}

void LevelBtnController::OnLevel() {
    auto* page = manager.get();
    if (!page) {
        eng::Log::write("LevelBtnController on " + gameObject().path() + ": no level page; level " +
                        std::to_string(levelNumber) + " not started");
        return;
    }
    page->levelSelected(levelNumber);
}

}  // namespace sf
