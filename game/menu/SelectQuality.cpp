/*
 * Tapping a quality button stores its index under qualityKey, flushes the preferences and runs
 * apply(), which reads the level back, recolours the buttons and hands the level to the engine.
 * OnEnable() runs the same apply(), so opening the screen applies the stored level again. Because
 * apply() takes no argument, the stored value alone decides what is highlighted and used.
 */
#include "game/menu/SelectQuality.hpp"

#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/render/QualitySettings.hpp"
#include "engine/settings/Prefs.hpp"
#include "engine/ui/Image.hpp"
#include "game/shell/GameConfiguration.hpp"

namespace sf {

ENG_REGISTER_COMPONENT(SelectQuality) {
    t.field("selected", &SelectQuality::selected);
    t.field("notSelected", &SelectQuality::notSelected);
    t.field("buttonImage", &SelectQuality::buttonImage);
    t.op("onClickQualityButton", &SelectQuality::onClickQualityButton);
}

void SelectQuality::OnEnable() { apply(); }

void SelectQuality::onClickQualityButton(int quality) {
    GameConfiguration::SetIntegerGameKeyValue(qualityKey, quality);
    // The choice must survive the game being shut down right after the tap.
    if (!eng::Prefs::instance().flush()) eng::Log::write("SelectQuality: the quality choice could not be written");
    apply();
}

void SelectQuality::apply() {
    const int level = GameConfiguration::GetIntegerGameKeyValue(qualityKey);
    for (auto& ref : buttonImage)
        if (auto* img = ref.get()) img->color = notSelected;
    // With three buttons, level 2 highlights the last one and level 3 is only logged; either way
    // the level still goes to the engine below.
    if (level >= 0 && static_cast<std::size_t>(level) < buttonImage.size()) {
        if (auto* img = buttonImage[static_cast<std::size_t>(level)].get()) img->color = selected;
    } else {
        eng::Log::write("SelectQuality on " + gameObject().path() + ": no button for quality level " +
                        std::to_string(level));
    }
    eng::QualitySettings::setQualityLevel(level);
    applied_ = level;
}

}  // namespace sf
