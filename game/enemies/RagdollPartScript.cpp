/*
 * Turns collisions of one ragdoll part into points on another component. OnCollisionEnter drops
 * knocks within the same object tree, PointsFor converts the relative speed, and AddScore writes
 * the sum through reflection, so the scorer's type need not be known here.
 */
#include "game/enemies/RagdollPartScript.hpp"

#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/physics/Collider.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(RagdollPartScript) { t.field("mainScript", &RagdollPartScript::mainScript); }

namespace {
const eng::GameObject& rootOf(const eng::GameObject& go) {
    const eng::GameObject* g = &go;
    while (g->parent()) g = g->parent();
    return *g;
}
}  // namespace

int RagdollPartScript::PointsFor(float relativeSpeed) {
    // Speed is rounded before the multiplication, so points come in whole hundreds: 4.6 gives 500,
    // 4.2 gives 400, and 4.0 gives 0. NaN and infinity also give 0.
    if (!std::isfinite(relativeSpeed) || relativeSpeed <= kMinImpactSpeed) return 0;
    return static_cast<int>(std::lround(relativeSpeed)) * 100;
}

void RagdollPartScript::OnCollisionEnter(const eng::Collision& c) {
    if (!c.gameObject) return;
    // Parts of the same ragdoll knock into each other all the time.
    if (&rootOf(*c.gameObject) == &rootOf(gameObject())) return;
    const int points = PointsFor(c.relativeVelocity.length());
    if (points == 0) return;
    eng::Log::write(gameObject().name() + " collided with " + c.gameObject->name() + ", giving score " +
                    std::to_string(points));
    AddScore(points);
}

bool RagdollPartScript::AddScore(int points) {
    eng::Component* scorer = mainScript.get();
    const eng::FieldInfo* f = scorer ? scorer->typeInfo().findField("score") : nullptr;
    // A missing scorer or field leaves a null json, which fails the integer test below and leads
    // to the log branch.
    eng::json current = f ? f->get(*scorer) : eng::json();
    std::string err;
    if (f && current.is_number_integer() &&
        f->set(*scorer, eng::json(current.get<long long>() + points), nullptr, err))
        return true;
    if (!scoreErrorLogged_) {
        std::string why = !scorer ? "no mainScript" : !f ? scorer->typeInfo().name + " has no score" : "score not set: " + err;
        if (f && err.empty() && !current.is_number_integer()) why = "score is not an integer";
        eng::Log::write("RagdollPartScript on \"" + gameObject().path() + "\": points lost (" + why + ")");
    }
    scoreErrorLogged_ = true;
    return false;
}

}  // namespace sf
