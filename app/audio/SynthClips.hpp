#pragma once
// Sounds made from layered noise, envelopes and low sine thumps, so the game is
// audible before any recorded sounds exist. Deterministic: same samples every run.
#include <string>
#include <string_view>
#include <vector>

#include "app/audio/Mixer.hpp"

namespace app {

// "gunshot" (a rifle), "gunshot_pistol", "gunshot_smg", "gunshot_shotgun", "gunshot_sniper",
// "footstep", "explosion", "impact", "impact_metal", "click", "reload".
const std::vector<std::string>& placeholderClipNames();
ClipPtr makePlaceholderClip(std::string_view name, int sampleRate = 44100);  // null for other names

// Which placeholder stands in for a clip the content does not have, guessed
// from words in its name ("ak47_fire" -> "gunshot"); empty when nothing fits.
std::string placeholderFor(std::string_view clipName);

}  // namespace app
