/*
 * Returns the shared session values to their launch settings.
 */
#include "game/shell/Globals.hpp"

namespace sf {

void Globals::reset() {
    currentLevelNumber = 1;
    isFlashSelected = false;
    levelsFailedOnTrot = 0;
    canShoot = false;
}

}  // namespace sf
