#pragma once
// The window or device screen of one world: its size in pixels. The desktop front
// end sets it on start and on every resize; the runner and tests keep the default.
#include "engine/core/System.hpp"
#include "engine/math/Math.hpp"

namespace eng {

class Screen : public System {
public:
    explicit Screen(World& w) : System(w) {}
    static Screen& of(World& w);

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    float aspect() const { return height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f; }
    float dpi = 160;
    // Sizes below 1 pixel are raised to 1 so divisions stay finite.
    void setSize(int width, int height);

private:
    int width_ = 1280, height_ = 720;  // a landscape phone
};

}  // namespace eng
