#pragma once
// A backend that plays nothing and remembers everything: what started (clip,
// position, volume, audio-clock time), what stopped, the master volume.
#include <map>
#include <vector>

#include "engine/audio/AudioBackend.hpp"

namespace eng {

class NullAudioBackend : public AudioBackend {
public:
    std::vector<AudioVoice> started;
    std::vector<std::uint64_t> stopped;
    std::map<std::uint64_t, AudioVoice> sounding;  // last update of each live voice
    float masterVolume = 1;

    void start(const AudioVoice& v) override {
        started.push_back(v);
        sounding[v.voice] = v;
    }
    void stop(std::uint64_t voice) override {
        stopped.push_back(voice);
        sounding.erase(voice);
    }
    void update(const AudioVoice& v, bool) override { sounding[v.voice] = v; }
    void setMasterVolume(float v) override { masterVolume = v; }

    int countStarted(const std::string& clip) const {
        int n = 0;
        for (auto& v : started) n += v.clip == clip;
        return n;
    }
};

}  // namespace eng
