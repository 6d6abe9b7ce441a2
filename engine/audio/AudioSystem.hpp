#pragma once
// The audio model of a world: the clip bank, the audio clock (dspTime, advancing with
// unscaled time, so a time scale of 0 does not hold sounds back), the master volume,
// the live sources and the backend that makes the sound.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioClipBank.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/System.hpp"

namespace eng {

class AudioSource;
class NullAudioBackend;

class AudioSystem : public System {
public:
    explicit AudioSystem(World& w);
    static AudioSystem& of(World& w);
    void preUpdate() override;  // clock and playback positions
    void lateUpdate() override;  // pushes volumes and positions to the backend

    AudioClipBank& clips() { return clips_; }
    double dspTime() const { return dsp_; }
    float masterVolume() const { return master_; }
    void setMasterVolume(float v);
    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }

    AudioBackend& backend() { return *backend_; }
    void setBackend(std::shared_ptr<AudioBackend> b);
    // The recording backend when no other is set (tests), else null.
    NullAudioBackend* recorder();

    std::uint64_t newVoiceId() { return nextVoice_++; }
    void add(AudioSource* s);
    void remove(AudioSource* s);

    // The pool of PlayClipAtPoint's objects: a finished one is switched off and kept here
    // until the next call takes it (null when none is left; a scene change empties it).
    AudioSource* takeIdleOneShot();
    void recycleOneShot(AudioSource* s);
    // Counts a new pooled source and returns how many to make with it: as many as are alive,
    // so the pool doubles and a growing crowd meets the heap a few times, not at every new peak.
    // With a count, makes room in the lists for that many more instead.
    std::size_t growOneShots(std::size_t extra = 0);
    void noteOneShot(AudioSource* s);

private:
    AudioClipBank clips_;
    std::shared_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> sources_;
    // Storage for the per-frame copy of `sources_`, moved out while in use.
    std::vector<Ref<AudioSource>> scratch_;
    std::vector<Ref<AudioSource>> idleOneShots_;
    std::vector<Ref<AudioSource>> allOneShots_;  // every pooled source made (null once gone)
    double dsp_ = 0;
    float master_ = 1;
    bool paused_ = false;
    std::uint64_t nextVoice_ = 1;
};

}  // namespace eng
