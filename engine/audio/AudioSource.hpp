#pragma once
// A sound emitter on an object. Playback follows the audio clock: a non-looping
// clip stops (isPlaying false) once its length has passed at the source's pitch.
// With playOnAwake, enabling the source starts its clip; disabling stops it.
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Component.hpp"

namespace eng {

class AudioSource : public Component {
    ENG_COMPONENT(AudioSource, Component)
public:
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;

    void Play();
    void PlayDelayed(float seconds);
    void PlayScheduled(double dspTime);
    void Stop();  // also silences its one-shots
    void Pause();
    void UnPause();
    void PlayOneShot(const std::string& clipName, float volumeScale = 1);
    void playOneShotByName(std::string clipName) { PlayOneShot(clipName); }  // the by-name operation
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    float time() const { return time_; }  // seconds into the clip
    int oneShotsPlaying() const { return static_cast<int>(shots_.size()); }
    static constexpr std::size_t kOneShotRoom = 8;  // a burst of overlapping shots
    // Room for n overlapping one-shots, taken when the owner is set up rather than at its first shot.
    void reserveOneShots(std::size_t n) { shots_.reserve(n); }

    // An object "One shot audio" at the point that plays the clip once in 3D and goes
    // when it ends. Returns its source (null for an unknown clip), valid for this frame.
    // The objects are pooled: a finished one is switched off and kept for the next call,
    // so impacts and footsteps do not create and destroy objects all through a fight.
    static AudioSource* PlayClipAtPoint(World& w, const std::string& clip, Vec3 position, float volume = 1);
    // Makes n more of PlayClipAtPoint's pooled sources now, for callers that know at load
    // how many may sound at once.
    static void ReserveClipsAtPoint(World& w, std::size_t n);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void advance(double dsp, float dt);  // by AudioSystem
    void push(float master);            // by AudioSystem

private:
    struct Shot {
        std::uint64_t voice;
        std::string clip;
        float remaining;  // clip seconds
        float volumeScale;
    };
    AudioVoice voice(const std::string& clipName, float vol, bool oneShot) const;
    // Fills `v` in place (its clip text keeps its storage): for the per-frame updates.
    void fillVoice(AudioVoice& v, const std::string& clipName, float vol, bool oneShot) const;
    bool knownClip(const std::string& clipName) const;
    void stopVoice();
    std::uint64_t voice_ = 0;
    bool playing_ = false, paused_ = false, pooledOneShot_ = false;
    AudioVoice pushed_;  // push's storage
    double scheduledAt_ = 0;
    float time_ = 0;
    std::vector<Shot> shots_;
};

}  // namespace eng
