#pragma once
// Moves its object along a SplinePath at a constant speed (scaled game time) and reports
// how far it has gone.
//
//   {"type": "PathFollower", "fields": {"path": {"ref": "ropePath", "component": "SplinePath"},
//        "speed": 6, "onEndMessage": "OnRopeTop"}}
//
// At the end of the path the follower stops, calls `onEnd` and sends `onEndMessage` (an
// operation called by name) to `onEndTarget`, or to its own object when that is empty.
// With `loop` it carries on from the start instead, raising the same end event each lap.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/path/SplinePath.hpp"

namespace eng {

class PathFollower : public Component {
    ENG_COMPONENT(PathFollower, Component)
public:
    Ref<SplinePath> path;
    float speed = 5.0f;
    bool playOnStart = true;
    bool loop = false;
    bool orientToPath = true;  // face along the path
    float startDistance = 0.0f;
    std::string onEndMessage;
    Ref<GameObject> onEndTarget;
    // Distance covered since the last play(); keeps growing over loop laps.
    float distanceTravelled = 0.0f;

    std::function<void(PathFollower&)> onEnd;

    // From startDistance, with the distance travelled back at 0.
    void play();
    void stop();
    void resume();
    bool isPlaying() const { return playing_; }
    bool finished() const { return finished_; }
    // Where on the path the object is (wrapped into the path on loops).
    float distanceAlongPath() const;

    void Start() override;
    void Update() override;

private:
    void place();
    void raiseEnd();

    bool playing_ = false;
    bool finished_ = false;
    int laps_ = 0;
};

}  // namespace eng
