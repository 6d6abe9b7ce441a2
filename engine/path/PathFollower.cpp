/*
 * Advances a distance along a spline each frame and places the object at the matching point.
 * distanceTravelled is the state that drives it: place() derives position and facing from it, and
 * Update() checks it, with startDistance added, for the end of the path or for finished laps.
 * play() resets that state, while stop() and resume() only switch the advance off and on.
 */
#include "engine/path/PathFollower.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(PathFollower) {
    t.field("path", &PathFollower::path);
    t.field("speed", &PathFollower::speed);
    t.field("playOnStart", &PathFollower::playOnStart);
    t.field("loop", &PathFollower::loop);
    t.field("orientToPath", &PathFollower::orientToPath);
    t.field("startDistance", &PathFollower::startDistance);
    t.field("onEndMessage", &PathFollower::onEndMessage);
    t.field("onEndTarget", &PathFollower::onEndTarget);
    t.field("distanceTravelled", &PathFollower::distanceTravelled);
    t.op("Play", &PathFollower::play);
    t.op("Stop", &PathFollower::stop);
    t.op("Resume", &PathFollower::resume);
    t.validate([](const PathFollower& f, std::vector<std::string>& errs) {
        // Written as a negated >= so that NaN is refused too.
        if (!(f.speed >= 0)) errs.push_back("speed must be >= 0");
        if (!(f.startDistance >= 0)) errs.push_back("startDistance must be >= 0");
    });
}

void PathFollower::Start() {
    if (playOnStart) play();
}

void PathFollower::play() {
    distanceTravelled = 0.0f;
    laps_ = 0;
    finished_ = false;
    if (!path) {
        Log::write("PathFollower '" + name() + "': no path to follow");
        playing_ = false;
        return;
    }
    playing_ = true;
    // Puts the object at its starting point at once instead of at the next Update().
    place();
}

void PathFollower::stop() { playing_ = false; }

void PathFollower::resume() {
    // A follower that has reached the end needs play() to go again.
    if (path && !finished_) playing_ = true;
}

float PathFollower::distanceAlongPath() const {
    const SplinePath* p = path.get();
    const float len = p ? p->length() : 0.0f;
    const float d = startDistance + distanceTravelled;
    // Returns before repeat() would wrap by a zero length. On a path of length 10 with
    // startDistance 2 and 11 travelled, d is 13: 3 when looping, 10 when not.
    if (len <= 0.0f) return 0.0f;
    return loop ? mathf::repeat(d, len) : mathf::clamp(d, 0.0f, len);
}

void PathFollower::place() {
    const SplinePath* p = path.get();
    if (!p) return;
    const float d = distanceAlongPath();
    transform().setPosition(p->pointAtDistance(d));
    if (orientToPath) {
        const Vec3 dir = p->directionAtDistance(d);
        // The direction is either a unit vector or zero, so this only skips a curve that has no
        // direction.
        if (dir.sqrLength() > 0.5f) transform().setRotation(Quat::lookRotation(dir));
    }
}

void PathFollower::raiseEnd() {
    if (onEnd) onEnd(*this);
    if (onEndMessage.empty()) return;
    GameObject* target = onEndTarget ? onEndTarget.get() : &gameObject();
    if (target->sendMessage(onEndMessage) == 0)
        Log::write("PathFollower '" + name() + "': nothing on '" + target->name() + "' answers \"" + onEndMessage +
                   "\"");
}

void PathFollower::Update() {
    if (!playing_) return;
    const SplinePath* p = path.get();
    if (!p) {
        playing_ = false;
        return;
    }
    const float len = p->length();
    distanceTravelled += std::max(speed, 0.0f) * world().time().deltaTime();
    const float along = startDistance + distanceTravelled;
    if (!loop && along >= len) {
        // Takes back the overshoot: with length 10 and startDistance 2, the distance ends at 8. A
        // start beyond the end gives 0.
        distanceTravelled = std::max(len - startDistance, 0.0f);
        playing_ = false;
        finished_ = true;
        place();
        // Raised last, with the flags set and the object in place, so a handler that calls play()
        // is not overruled afterwards.
        raiseEnd();
        return;
    }
    place();
    if (loop && len > 0.0f) {
        // A long frame can finish several laps: on length 10, going from 8 to 25 makes laps 2 and
        // raises the end twice. startDistance counts toward the first lap.
        const int laps = static_cast<int>(std::floor(along / len));
        for (; laps_ < laps; ++laps_) raiseEnd();
    }
}

}  // namespace eng
