/*
 * Plays one main clip per source, plus overlapping one-shots, by handing voices to the audio
 * backend and timing them against the audio clock. The main clip lives in voice_, playing_,
 * paused_ and time_, while one-shots live in shots_ and run independently of it. Once started, a
 * sound is moved on by advance, which ends it when its length is used up, and push sends its
 * current settings to the backend. PlayClipAtPoint borrows pooled sources, which advance returns
 * to the pool when their clip ends.
 */
#include "engine/audio/AudioSource.hpp"

#include <cmath>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(AudioSource) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.op("Play", &AudioSource::Play);
    t.op("Stop", &AudioSource::Stop);
    t.op("Pause", &AudioSource::Pause);
    t.op("UnPause", &AudioSource::UnPause);
    t.op("PlayDelayed", &AudioSource::PlayDelayed);
    // Registered through the one-argument wrapper, so a one-shot played by name has volume scale
    // 1.
    t.op("PlayOneShot", &AudioSource::playOneShotByName);
    t.validate([](const AudioSource& s, std::vector<std::string>& errs) {
        if (s.volume < 0 || s.volume > 1) errs.push_back("volume must be in 0..1");
        if (s.spatialBlend < 0 || s.spatialBlend > 1) errs.push_back("spatialBlend must be in 0..1");
        if (s.minDistance < 0 || s.maxDistance < s.minDistance) errs.push_back("need 0 <= minDistance <= maxDistance");
    });
}

bool AudioSource::knownClip(const std::string& clipName) const {
    if (clipName.empty()) return false;
    if (AudioSystem::of(world()).clips().has(clipName)) return true;
    Log::write("AudioSource \"" + name() + "\": unknown clip \"" + clipName + "\"");
    return false;
}

AudioVoice AudioSource::voice(const std::string& clipName, float vol, bool oneShot) const {
    AudioVoice v;
    fillVoice(v, clipName, vol, oneShot);
    return v;
}

// The voice id is left at 0 and the start time at the present clock, so callers fill in what
// differs. Mute sends volume 0 instead of stopping the voice, so the clip keeps its place.
// Otherwise a source volume of 0.5 and a scale of 0.8 give 0.4.
void AudioSource::fillVoice(AudioVoice& v, const std::string& clipName, float vol, bool oneShot) const {
    v.voice = 0;
    v.source = instanceId();
    v.clip = clipName;
    v.position = transform().position();
    v.volume = mute ? 0.0f : mathf::clamp01(volume) * vol;
    v.pitch = pitch;
    v.loop = loop && !oneShot;
    v.oneShot = oneShot;
    v.spatialBlend = spatialBlend;
    v.minDistance = minDistance;
    v.maxDistance = maxDistance;
    v.startDspTime = AudioSystem::of(world()).dspTime();
}

// Ends the main clip only; one-shots go on. Voice ids start at 1, so 0 marks no voice.
void AudioSource::stopVoice() {
    if (voice_) AudioSystem::of(world()).backend().stop(voice_);
    voice_ = 0;
    playing_ = paused_ = false;
    time_ = 0;
}

// Both checks come before stopVoice, so a refused call leaves the current sound playing.
void AudioSource::PlayScheduled(double dspTime) {
    if (!isActiveAndEnabled()) {
        Log::write("AudioSource \"" + name() + "\": cannot play while disabled or inactive");
        return;
    }
    if (!knownClip(clip)) return;
    stopVoice();
    AudioSystem& sys = AudioSystem::of(world());
    AudioVoice v = voice(clip, 1, false);
    v.voice = voice_ = sys.newVoiceId();
    // A time already past becomes now, which is how Play can pass 0.
    v.startDspTime = std::max(dspTime, sys.dspTime());
    scheduledAt_ = v.startDspTime;
    playing_ = true;
    sys.backend().start(v);
}

void AudioSource::Play() { PlayScheduled(0); }

void AudioSource::PlayDelayed(float seconds) {
    // At clock 12.5 a delay of 2 schedules the start for 14.5; a negative delay starts at once.
    PlayScheduled(AudioSystem::of(world()).dspTime() + std::max(0.0f, seconds));
}

void AudioSource::Stop() {
    stopVoice();
    AudioBackend& b = AudioSystem::of(world()).backend();
    for (const Shot& s : shots_) b.stop(s.voice);
    shots_.clear();
}

// Copying playing_ makes this do nothing on an idle source. A paused source still reports
// isPlaying, and its one-shots are not held back.
void AudioSource::Pause() { paused_ = playing_; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (!isActiveAndEnabled() || !knownClip(clipName)) return;
    AudioSystem& sys = AudioSystem::of(world());
    AudioVoice v = voice(clipName, volumeScale, true);
    v.voice = sys.newVoiceId();
    // Room for a burst of overlapping shots up front, so a firing weapon does not grow it shot by shot.
    if (shots_.capacity() == 0) reserveOneShots(kOneShotRoom);
    // The length is taken now and counted down by advance. The scale is kept apart from the source
    // volume so push can apply later volume changes.
    shots_.push_back({v.voice, clipName, sys.clips().length(clipName), volumeScale});
    sys.backend().start(v);
}

void AudioSource::ReserveClipsAtPoint(World& w, std::size_t n) {
    AudioSystem& sys = AudioSystem::of(w);
    // Makes room in the system's lists before the loop fills them.
    sys.growOneShots(n);
    for (std::size_t i = 0; i < n; ++i) {
        GameObject& go = w.createObject("One shot audio");
        go.setActive(false);
        AudioSource& made = go.addComponent<AudioSource>();
        made.pooledOneShot_ = true;
        sys.noteOneShot(&made);
        sys.recycleOneShot(&made);
    }
}

AudioSource* AudioSource::PlayClipAtPoint(World& w, const std::string& clipName, Vec3 position, float vol) {
    AudioSystem& sys = AudioSystem::of(w);
    if (!sys.clips().has(clipName)) {
        Log::write("PlayClipAtPoint: unknown clip \"" + clipName + "\"");
        return nullptr;
    }
    AudioSource* s = sys.takeIdleOneShot();
    if (!s) {
        // The pool doubles: with 4 alive it makes 4 more, the first for this call and 3 for the
        // idle list. With none alive it makes 1.
        std::size_t n = sys.growOneShots();
        for (std::size_t i = 0; i < n; ++i) {
            GameObject& go = w.createObject("One shot audio");
            go.setActive(false);
            AudioSource& made = go.addComponent<AudioSource>();
            made.pooledOneShot_ = true;
            sys.noteOneShot(&made);
            if (i == 0) s = &made;
            else sys.recycleOneShot(&made);
        }
    }
    // A reused source starts from the defaults again, whatever its last caller set.
    s->clip = clipName;
    s->volume = mathf::clamp01(vol);
    s->pitch = 1;
    s->loop = false;
    s->mute = false;
    s->spatialBlend = 1;
    s->minDistance = 1;
    s->maxDistance = 500;
    // With this off, enabling the object does not start the clip, and the Play below starts it
    // just once.
    s->playOnAwake = false;
    s->transform().setPosition(position);
    // Must come before Play, which refuses an inactive source.
    s->gameObject().setActive(true);
    s->Play();
    return s;
}

void AudioSource::advance(double dsp, float dt) {
    AudioSystem& sys = AudioSystem::of(world());
    // Clip seconds covered this frame: 0.1 s at pitch 2 uses up 0.2. A negative pitch counts as 0,
    // so the sound stays where it is.
    float step = dt * std::max(0.0f, pitch);
    for (std::size_t i = 0; i < shots_.size();) {
        shots_[i].remaining -= step;
        if (shots_[i].remaining <= 0) {
            sys.backend().stop(shots_[i].voice);
            // The next shot slides into slot i, so i stays put.
            shots_.erase(shots_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (!playing_ || paused_ || dsp <= scheduledAt_) return;
    // Only the part of this frame after the scheduled start counts.
    float run = std::min(step, static_cast<float>((dsp - scheduledAt_) * std::max(0.0f, pitch)));
    // With a start at 10.00, a clock of 10.02 and a 0.05 s frame at pitch 1, only 0.02 is added.
    time_ += run;
    float len = sys.clips().length(clip);
    if (time_ >= len) {
        // The overshoot carries into the next round: 2.1 s into a 2 s clip becomes 0.1. A clip of
        // length 0 ends even when looping, as fmod by 0 gives no usable position.
        if (loop && len > 0) {
            time_ = std::fmod(time_, len);
        } else {
            stopVoice();
            if (pooledOneShot_) sys.recycleOneShot(this);
        }
    }
}

// Settings are read afresh on each call, so changes to volume, pitch or position reach sounds
// already playing.
void AudioSource::push(float) {
    if (!voice_ && shots_.empty()) return;
    AudioBackend& b = AudioSystem::of(world()).backend();
    if (voice_) {
        fillVoice(pushed_, clip, 1, false);
        pushed_.voice = voice_;
        pushed_.startDspTime = scheduledAt_;
        b.update(pushed_, paused_);
    }
    for (const Shot& s : shots_) {
        fillVoice(pushed_, s.clip, s.volumeScale, true);
        pushed_.voice = s.voice;
        b.update(pushed_, false);
    }
}

// Runs on every enable, so playOnAwake restarts the clip each time, not just the first.
void AudioSource::OnEnable() {
    AudioSystem::of(world()).add(this);
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
    AudioSystem::of(world()).remove(this);
}

// Uses findSystem, whose result may be null, so a world without an audio system is accepted.
void AudioSource::OnDestroy() {
    if (auto* s = world().findSystem<AudioSystem>()) s->remove(this);
}

}  // namespace eng
