#pragma once
// A loading screen for a scene named by its control's binding: hides the top bar,
// waits a second, then loads the scene asynchronously and shows the progress.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"

namespace eng {
class AsyncLoad;
class Slider;
}  // namespace eng

namespace sf {

class UILoading : public eng::Component {
    ENG_COMPONENT(UILoading, eng::Component)
public:
    eng::Ref<eng::Slider> slider_Loading;
    eng::Ref<eng::GameObject> Topbar;
    std::shared_ptr<eng::AsyncLoad> async;

    // Ignored while an earlier request is waiting or loading.
    void Init(std::string sceneName);

    void Start() override;
    void Update() override;

private:
    eng::Sequence LoadNamed(std::string sceneName);
};

}  // namespace sf
