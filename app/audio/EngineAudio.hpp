#pragma once
// The engine's audio model heard through AudioOut: voices the model starts,
// updates and stops are mixed; the listener follows the scene's AudioListener.
#include <cstdint>
#include <unordered_map>

#include "app/audio/AudioOut.hpp"
#include "engine/audio/AudioBackend.hpp"

namespace eng {
class World;
class AudioClipBank;
}  // namespace eng

namespace app {

class EngineAudio : public eng::AudioBackend {
public:
    EngineAudio(AudioOut& out, eng::World& world) : out_(out), world_(world) {}

    void start(const eng::AudioVoice& v) override;
    void stop(std::uint64_t voice) override;
    void update(const eng::AudioVoice& v, bool paused) override;
    void setMasterVolume(float volume) override;

    // Once per frame after world.step(): listener placement, global pause, and
    // the silent clock when there is no device.
    void frame(double dt);
    int liveVoices() const { return static_cast<int>(voices_.size()); }

    // Adds the clips the front end can play but the bank does not know, with
    // their real lengths, so sources accept them. Known clips keep their entries.
    static int registerClips(const AudioOut& out, eng::AudioClipBank& bank);

    // The mixer's view of an engine voice.
    static VoiceParams paramsFor(const eng::AudioVoice& v);

private:
    AudioOut& out_;
    eng::World& world_;
    std::unordered_map<std::uint64_t, VoiceId> voices_;
};

}  // namespace app
