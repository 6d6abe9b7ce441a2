/*
 * Clamps the level into range: 7 becomes 2, -1 becomes 0.
 */
#include "engine/render/QualitySettings.hpp"

namespace eng {

void QualitySettings::setQualityLevel(int level) {
    level_ = level < 0 ? 0 : (level >= kLevels ? kLevels - 1 : level);
}

}  // namespace eng
