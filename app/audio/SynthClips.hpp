#pragma once
// Placeholder sounds made from noise and sine waves, so the game is audible
// before any recorded sounds exist. Deterministic: same samples every run.
#include <string>
#include <string_view>
#include <vector>

#include "app/audio/Mixer.hpp"

namespace app {

// "gunshot", "footstep", "explosion", "click", "reload".
const std::vector<std::string>& placeholderClipNames();
ClipPtr makePlaceholderClip(std::string_view name, int sampleRate = 44100);  // null for other names

// Which placeholder stands in for a clip the content does not have, guessed
// from words in its name ("ak47_fire" -> "gunshot"); empty when nothing fits.
std::string placeholderFor(std::string_view clipName);

}  // namespace app
