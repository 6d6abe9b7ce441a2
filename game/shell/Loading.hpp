#pragma once
// The progress bar of an asynchronous scene load. Nothing happens until `start` is
// set; then the bar follows the load, and the object goes away once the load is done.
#include <memory>

#include "engine/core/Component.hpp"

namespace eng {
class AsyncLoad;
class Image;
}  // namespace eng

namespace sf {

class Loading : public eng::Component {
    ENG_COMPONENT(Loading, eng::Component)
public:
    eng::Ref<eng::Image> bar;           // fill amount 0..1
    std::shared_ptr<eng::AsyncLoad> a;  // the pending load
    bool isAdd = false;
    bool start = false;

    // Starts an asynchronous load of the scene with this build index and shows its
    // progress. Ignored while a load given to this bar is still under way.
    void levelName(int levelNo);

    void Update() override;
};

}  // namespace sf
