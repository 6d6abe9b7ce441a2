/*
 * Carries the engine's voices over to AudioOut. voices_ maps each engine voice number to the
 * mixer's id from start() until the voice is stopped or found finished, and calls for numbers not
 * in it do nothing. frame() then applies the listener and global pause and drops finished voices.
 */
#include "app/audio/EngineAudio.hpp"

#include <algorithm>
#include <vector>

#include "engine/audio/AudioClipBank.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace app {

VoiceParams EngineAudio::paramsFor(const eng::AudioVoice& v) {
    VoiceParams p;
    p.volume = v.volume;
    p.pitch = v.pitch;
    p.loop = v.loop;
    p.spatialBlend = v.spatialBlend;
    p.position = v.position;
    p.minDistance = v.minDistance;
    p.maxDistance = v.maxDistance;
    return p;
}

void EngineAudio::start(const eng::AudioVoice& v) {
    // With the model's clock at 12.0, a start time of 12.5 gives a delay of 0.5 s; a time already
    // past gives 0.
    VoiceParams p = paramsFor(v);
    // Scheduled plays start later on the model's clock; the mixer waits that long.
    p.delay = std::max(0.0, v.startDspTime - eng::AudioSystem::of(world_).dspTime());
    // A play that returns 0 is not recorded, so later updates and stops for it are ignored.
    if (VoiceId id = out_.play(v.clip, p)) voices_[v.voice] = id;
}

void EngineAudio::stop(std::uint64_t voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    out_.stop(it->second);
    voices_.erase(it);
}

void EngineAudio::update(const eng::AudioVoice& v, bool paused) {
    auto it = voices_.find(v.voice);
    if (it == voices_.end()) return;
    if (!out_.playing(it->second)) {
        voices_.erase(it);  // finished in the mixer; the model will stop it soon
        return;
    }
    out_.setParams(it->second, paramsFor(v));
    out_.setPaused(it->second, paused);
}

void EngineAudio::setMasterVolume(float volume) { out_.setMasterVolume(volume); }

void EngineAudio::frame(double dt) {
    // Without a listener the last placement stays in force.
    if (eng::AudioListener* l = eng::AudioListener::current(world_))
        out_.setListener(l->transform().position(), l->transform().rotation());
    out_.setAllPaused(eng::AudioSystem::of(world_).paused());
    // Comes before the sweep, so voices that end in the silent mix are forgotten in the same
    // frame.
    out_.update(dt);
    // Forget voices the mixer has finished with.
    std::erase_if(voices_, [&](const auto& kv) { return !out_.playing(kv.second); });
}

int EngineAudio::registerClips(const AudioOut& out, eng::AudioClipBank& bank) {
    int added = 0;
    for (const std::string& name : out.clipNames()) {
        // Skipping known names makes repeated calls harmless.
        if (bank.has(name)) continue;
        if (ClipPtr c = out.findClip(name)) {
            bank.add(name, static_cast<float>(c->seconds()));
            ++added;
        }
    }
    return added;
}

}  // namespace app
