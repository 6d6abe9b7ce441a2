/*
 * Gives access to the world's Screen and keeps both sides at least one pixel.
 */
#include "engine/input/Screen.hpp"

#include <algorithm>

#include "engine/core/World.hpp"

namespace eng {

Screen& Screen::of(World& w) { return w.system<Screen>(); }

void Screen::setSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

}  // namespace eng
