/*
 * These helpers tolerate missing pieces: without a HUD, a source at the index or an animator,
 * nothing is changed. setHudAudio() relies on hudAudio() for its lookup, and the GameObject form
 * of setBodyState() finds an animator and passes it to the other form. Nothing is cached, so each
 * call searches the components again.
 */
#include "game/mission/DeviceCommon.hpp"

#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/minimap/Minimap.hpp"
#include "engine/physics/Collider.hpp"
#include "game/mission/UIController.hpp"

namespace sf::devices {

eng::AudioSource* hudAudio(const UIController* ui, int index) {
    if (!ui || index < 0) return nullptr;
    auto sources = ui->gameObject().getComponents<eng::AudioSource>();
    return static_cast<std::size_t>(index) < sources.size() ? sources[static_cast<std::size_t>(index)] : nullptr;
}

void setHudAudio(const UIController* ui, int index, bool on) {
    if (auto* a = hudAudio(ui, index)) a->setEnabled(on);
}

bool isPlayer(const eng::Collider& other) { return other.gameObject().compareTag("Player"); }

void deactivateMapMarker(eng::GameObject& go) {
    if (auto* m = go.getComponent<eng::MinimapMarker>()) m->setEnabled(false);
    // The radar's own marker keeps an "isActive" flag; it is reached through its fields.
    for (auto& c : go.components()) {
        // Matched by registered name, so this code needs no header of that type.
        if (c->typeInfo().name != "MapMarker") continue;
        for (const auto* f : c->typeInfo().allFields())
            if (f->name == "isActive") {
                std::string err;
                if (!f->set(*c, eng::json(false), nullptr, err))
                    eng::Log::write("map marker of " + go.path() + " not switched off: " + err);
            }
    }
}

// An integer "State" gets the value with its fraction cut off, so 2.7 becomes 2; in all other
// cases the float setter is used.
void setBodyState(eng::Animator& anim, float value) {
    for (const auto& p : anim.parameters)
        if (p.name == "State" && p.type == eng::AnimParamType::Int) {
            anim.SetInteger("State", static_cast<int>(value));
            return;
        }
    anim.SetFloat("State", value);
}

void setBodyState(eng::GameObject* body, float value) {
    if (!body) return;
    auto* anim = body->getComponent<eng::Animator>();
    if (!anim) anim = body->getComponentInChildren<eng::Animator>(true);
    if (anim) setBodyState(*anim, value);
}

}  // namespace sf::devices
