#pragma once
// The graphics quality buttons of the settings screen: one button per quality level
// (index = level). The stored level ("SelectedQuality", 0 when absent) is the
// highlighted button and the level the game runs at.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace eng {
class Image;
}

namespace sf {

class SelectQuality : public eng::Component {
    ENG_COMPONENT(SelectQuality, eng::Component)
public:
    static inline const std::string qualityKey = "SelectedQuality";

    eng::Color selected{1, 1, 1, 1};     // the highlighted button
    eng::Color notSelected{1, 1, 1, 1};  // the others
    std::vector<eng::Ref<eng::Image>> buttonImage;

    void OnEnable() override;
    // A quality button; the choice is written to disk at once.
    void onClickQualityButton(int quality);

    // The level last applied to the game (-1 before any).
    static int appliedQualityLevel() { return applied_; }

private:
    void apply();
    static inline int applied_ = -1;
};

}  // namespace sf
