/*
 * Pages a fixed set of buttons over an open-ended run of levels. The position is held in highest,
 * the last level handed out: InitLevels moves it forward by one per button slot, right simply
 * fills again, and left first steps it back two pages. pageNum is counted along but decides
 * nothing here. A press comes back from the button to levelSelected, which saves the number and
 * hands over to the main menu.
 */
#include "game/menu/LevelSelection.hpp"

#include <cstdint>
#include <limits>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "game/menu/LevelBtnController.hpp"
#include "game/menu/MainMenuController.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(LevelSelection) {
    t.field("levelBtns", &LevelSelection::levelBtns);
    t.field("pageNum", &LevelSelection::pageNum);
    t.field("highest", &LevelSelection::highest);
    t.field("offset", &LevelSelection::offset);
    t.field("rightBtn", &LevelSelection::rightBtn);
    t.field("leftBtn", &LevelSelection::leftBtn);
    t.field("currMissionNum", &LevelSelection::currMissionNum);
    t.op("InitLevels", &LevelSelection::InitLevels);
    t.op("right", &LevelSelection::right);
    t.op("left", &LevelSelection::left);
    t.op("levelSelected", &LevelSelection::levelSelected);
    t.validate([](const LevelSelection& s, std::vector<std::string>& errs) {
        if (s.offset < 0) errs.push_back("offset must not be negative");
    });
}

namespace {
// Level numbers stay within int however far the pages go.
int clampToInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace

void LevelSelection::Start() { show(leftBtn, false); }

void LevelSelection::InitLevels(int num) {
    currMissionNum = num;
    for (auto& ref : levelBtns) {
        // A missing button still takes its level, so the page keeps its numbering.
        if (auto* btn = ref.get()) btn->Init(clampToInt(std::int64_t{highest} + 1), this, num);
        highest = clampToInt(std::int64_t{highest} + 1);
    }
}

void LevelSelection::right() {
    pageNum = clampToInt(std::int64_t{pageNum} + 1);
    show(leftBtn, true);
    InitLevels(currMissionNum);
}

void LevelSelection::left() {
    pageNum = clampToInt(std::int64_t{pageNum} - 1);
    // Steps back over the page on show and the one before it. With ten buttons and offset 10,
    // showing 11 to 20 means highest is 20; it drops to 0, the left arrow goes, and the refill
    // shows 1 to 10.
    highest = clampToInt(std::int64_t{highest} - 2 * std::int64_t{offset});
    // Tested before the refill, which raises highest again.
    if (highest <= 0) show(leftBtn, false);
    InitLevels(currMissionNum);
}

void LevelSelection::levelSelected(int num) {
    auto* menu = MainMenuController::instance.get();
    // Once a level or mission is on its way, the stored choice stays as it was.
    if (menu && menu->isLaunching()) return;
    if (menu)
        if (auto* click = menu->btnClick.get()) click->Play();
    // Saved before LoadLevelsGame, which reads this key for its analytics event.
    GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::levelSelected, num);
    if (!menu) {
        eng::Log::write("LevelSelection: no main menu controller; level " + std::to_string(num) +
                        " stored but not started");
        return;
    }
    menu->LoadLevelsGame();
}

}  // namespace sf
