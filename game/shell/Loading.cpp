#include "game/shell/Loading.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Image.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(Loading) {
    t.field("bar", &Loading::bar);
    t.field("isAdd", &Loading::isAdd);
    t.field("start", &Loading::start);
    t.op("levelName", &Loading::levelName);
}

void Loading::levelName(int levelNo) {
    // A second tap while the load runs would queue another load that replaces the new
    // scene once more.
    if (a && !a->isDone()) return;
    a = eng::SceneManager::of(world()).loadSceneAsync(levelNo);
    start = true;
}

void Loading::Update() {
    if (!start || !a) return;
    if (auto* img = bar.get()) img->setFillAmount(a->progress());
    if (a->isDone()) world().destroy(&gameObject());
}

}  // namespace sf
