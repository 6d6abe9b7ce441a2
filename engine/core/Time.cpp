/*
 * Advances the frame clock once per call, keeping scaled and unscaled time apart.
 */
#include "engine/core/Time.hpp"

#include <algorithm>

namespace eng {

void Time::beginFrame(float unscaledDt) {
    unscaledDt = std::max(0.0f, unscaledDt);
    unscaledDeltaTime_ = unscaledDt;
    float scale = std::max(0.0f, timeScale);
    deltaTime_ = std::min(unscaledDt * scale, maximumDeltaTime);
    // The first frame seeds the average; later ones move it a fifth closer.
    smoothDeltaTime_ = frameCount_ == 0 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDt;
    ++frameCount_;
}

}  // namespace eng
