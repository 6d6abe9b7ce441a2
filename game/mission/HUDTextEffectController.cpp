#include "game/mission/HUDTextEffectController.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Text.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(HUDTextEffectController) {
    t.field("text", &HUDTextEffectController::text);
    t.field("col", &HUDTextEffectController::col);
    t.field("sound", &HUDTextEffectController::sound);
}

void HUDTextEffectController::Awake() {}
void HUDTextEffectController::OnEnable() {}
void HUDTextEffectController::Update() {}

}  // namespace sf
