#pragma once
// The process-wide graphics quality level the front end draws at: 0 low, 1 medium,
// 2 high. Games set it from their settings screen; the renderer reads it each frame.
namespace eng {

class QualitySettings {
public:
    static constexpr int kLevels = 3;
    // Out-of-range levels are clamped (a damaged saved value still draws).
    static void setQualityLevel(int level);
    static int qualityLevel() { return level_; }
    // What the levels switch on.
    static bool lightGlows() { return level_ >= 1; }      // point lights as soft glows
    static float particleBudget() { return level_ == 0 ? 0.35f : (level_ == 1 ? 0.7f : 1.0f); }

private:
    static inline int level_ = kLevels - 1;
};

}  // namespace eng
