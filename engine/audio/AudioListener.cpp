/*
 * Finds an active listener in a world and passes the static volume and pause calls to that world's
 * AudioSystem, so those settings need no listener in the scene.
 */
#include "engine/audio/AudioListener.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(AudioListener) {}

AudioListener* AudioListener::current(World& w) {
    // Inactive or disabled listeners are passed over and the search goes on.
    for (AudioListener* l : w.findObjectsOfType<AudioListener>())
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

float AudioListener::volume(World& w) { return AudioSystem::of(w).masterVolume(); }
void AudioListener::setVolume(World& w, float v) { AudioSystem::of(w).setMasterVolume(v); }
bool AudioListener::pause(World& w) { return AudioSystem::of(w).paused(); }
void AudioListener::setPause(World& w, bool p) { AudioSystem::of(w).setPaused(p); }

}  // namespace eng
