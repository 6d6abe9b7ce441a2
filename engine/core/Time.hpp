#pragma once
// The world's clock. Frame times are scaled by the global time scale; unscaled
// times follow the wall (or the fixed step the runner feeds).
#include <cstdint>

namespace eng {

class Time {
public:
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;       // scaled seconds per physics step
    float maximumDeltaTime = 1.0f / 3;  // a long frame is cut to this (scaled time)

    // During fixed steps these read the fixed step, like the physics callbacks expect.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Driven by the world.
    void beginFrame(float unscaledDt);
    void markLevelLoaded() { levelLoadTime_ = time_; }
    void setInFixedStep(bool v) { inFixedStep_ = v; }
    void advanceFixed() { fixedTime_ += fixedDeltaTime; }
    double fixedAccumulator = 0.0;

private:
    float deltaTime_ = 0, unscaledDeltaTime_ = 0, smoothDeltaTime_ = 0;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, levelLoadTime_ = 0;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace eng
