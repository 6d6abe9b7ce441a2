#pragma once
// Software mixer: voices reading PCM clips with volume, pitch (by linear
// resampling), looping, start delay, stereo pan and distance attenuation
// against a listener. No device here: AudioOut feeds it from SDL's callback,
// tests call mix() directly. Not thread-safe on its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.hpp"

namespace app {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;            // 1 or 2, interleaved
    std::vector<float> samples;  // -1..1

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};
using ClipPtr = std::shared_ptr<const AudioClip>;

using VoiceId = std::uint32_t;  // 0 = no voice

enum class Rolloff : std::uint8_t { Logarithmic, Linear };

struct VoiceParams {
    float volume = 1;
    float pitch = 1;
    float pan = 0;  // -1 left .. 1 right (the 2D part)
    bool loop = false;
    double delay = 0;    // seconds of silence before the clip starts (scheduled play)
    double startAt = 0;  // seconds into the clip
    // 0 = plain 2D sound, 1 = fully positioned; in between blends the two.
    float spatialBlend = 0;
    eng::Vec3 position;
    float minDistance = 1;
    float maxDistance = 500;
    Rolloff rolloff = Rolloff::Logarithmic;
};

class Mixer {
public:
    static constexpr int kMaxVoices = 64;

    explicit Mixer(int outputRate = 48000);

    void setOutputRate(int rate);
    int outputRate() const { return rate_; }

    // Starts a voice. When all slots are busy the oldest one-shot voice (or,
    // failing that, the oldest looping one) is dropped. A null or empty clip gives 0.
    VoiceId play(ClipPtr clip, const VoiceParams& params);
    void stop(VoiceId id);
    void stopAll();
    bool playing(VoiceId id) const;  // scheduled-but-waiting voices count as playing
    double position(VoiceId id) const;  // seconds into the clip; 0 for unknown voices
    bool setParams(VoiceId id, const VoiceParams& params);  // keeps the play position
    const VoiceParams* params(VoiceId id) const;
    void setPaused(VoiceId id, bool paused);
    void setAllPaused(bool paused) { allPaused_ = paused; }

    void setListener(eng::Vec3 position, eng::Quat rotation);
    void setMasterVolume(float v) { master_ = std::max(0.0f, v); }
    float masterVolume() const { return master_; }

    // Mixes `frames` stereo frames (interleaved L R) into out, overwriting it.
    void mix(float* out, int frames);
    int activeVoices() const;
    double time() const { return static_cast<double>(framesMixed_) / rate_; }  // the audio clock

    // Balance law: centre plays at full level on both sides.
    static void panGains(float pan, float& left, float& right);
    // Gain for a positioned source at `distance`.
    static float attenuation(float distance, float minDistance, float maxDistance, Rolloff rolloff);
    // Combined gain and pan of a voice for the current listener.
    void voiceGains(const VoiceParams& p, float& left, float& right) const;

private:
    struct Voice {
        VoiceId id = 0;
        ClipPtr clip;
        VoiceParams params;
        double cursor = 0;          // frames into the clip
        std::int64_t waitFrames = 0;  // output frames left before starting
        bool paused = false;
        float lastL = -1, lastR = -1;  // gains used at the end of the previous block
        std::uint64_t started = 0;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;

    int rate_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    std::uint64_t playCount_ = 0;
    std::uint64_t framesMixed_ = 0;
    float master_ = 1;
    bool allPaused_ = false;
    eng::Vec3 listenerPos_;
    eng::Quat listenerRot_;
};

}  // namespace app
