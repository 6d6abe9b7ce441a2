#pragma once
// What actually makes sound. The audio model tells the backend what starts, stops
// and changes; the desktop front end implements it with a real mixer, the runner and
// tests use NullAudioBackend.
#include <cstdint>
#include <string>

#include "engine/math/Math.hpp"

namespace eng {

struct AudioVoice {
    std::uint64_t voice = 0;   // unique per started sound
    std::uint64_t source = 0;  // the AudioSource's instance id (0 for none)
    std::string clip;
    Vec3 position;
    float volume = 1;  // source volume x one-shot scale (before the master volume)
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    float spatialBlend = 0;  // 0 = 2D, 1 = fully 3D
    float minDistance = 1, maxDistance = 500;
    double startDspTime = 0;  // audio-clock time the sound starts (later for scheduled plays)
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void start(const AudioVoice& v) = 0;
    virtual void stop(std::uint64_t voice) = 0;
    // Each frame for every sounding voice: current volume, pitch, position, pause state.
    virtual void update(const AudioVoice& v, bool paused) = 0;
    virtual void setMasterVolume(float volume) = 0;
};

}  // namespace eng
