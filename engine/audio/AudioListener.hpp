#pragma once
// The ears of the scene (usually on the main camera) and the master volume.
#include "engine/core/Component.hpp"

namespace eng {

class AudioListener : public Component {
    ENG_COMPONENT(AudioListener, Component)
public:
    // The first active listener of the world, or null.
    static AudioListener* current(World& w);
    static float volume(World& w);
    static void setVolume(World& w, float v);  // clamped to 0..1
    static bool pause(World& w);
    static void setPause(World& w, bool p);
};

}  // namespace eng
