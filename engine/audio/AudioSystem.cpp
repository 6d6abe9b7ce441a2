#include "engine/audio/AudioSystem.hpp"

#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/World.hpp"

namespace eng {

AudioSystem::AudioSystem(World& w) : System(w), backend_(std::make_shared<NullAudioBackend>()) {}

AudioSystem& AudioSystem::of(World& w) { return w.system<AudioSystem>(); }

void AudioSystem::setMasterVolume(float v) {
    master_ = mathf::clamp01(v);
    backend_->setMasterVolume(master_);
}

void AudioSystem::setBackend(std::shared_ptr<AudioBackend> b) {
    if (!b) b = std::make_shared<NullAudioBackend>();
    backend_ = std::move(b);
    // A new backend has not heard earlier volume changes, so it is told the current value.
    backend_->setMasterVolume(master_);
}

NullAudioBackend* AudioSystem::recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

void AudioSystem::add(AudioSource* s) {
    // Removing first keeps each source listed once and also drops dead references.
    remove(s);
    sources_.push_back(s);
}

void AudioSystem::remove(AudioSource* s) {
    // One handle lookup per entry: with a crowd's worth of sources this runs on every enable.
    std::erase_if(sources_, [s](const Ref<AudioSource>& r) {
        const AudioSource* p = r.get();
        return !p || p == s;
    });
}

AudioSource* AudioSystem::takeIdleOneShot() {
    while (!idleOneShots_.empty()) {
        AudioSource* s = idleOneShots_.back().get();
        idleOneShots_.pop_back();
        // Gone with its scene, or switched on again by someone else: not free.
        if (s && !s->gameObject().activeSelf()) return s;
    }
    return nullptr;
}

void AudioSystem::recycleOneShot(AudioSource* s) {
    if (!s) return;
    s->gameObject().setActive(false);
    idleOneShots_.emplace_back(s);
}

std::size_t AudioSystem::growOneShots(std::size_t extra) {
    std::erase_if(allOneShots_, [](const Ref<AudioSource>& r) { return !r.get(); });
    std::size_t n = extra ? extra : std::max<std::size_t>(1, allOneShots_.size());
    std::size_t total = allOneShots_.size() + n;
    // Room for all of them at once in every list they pass through while playing.
    allOneShots_.reserve(total);
    idleOneShots_.reserve(total);
    sources_.reserve(sources_.size() + total);
    scratch_.reserve(sources_.capacity());
    return n;
}

void AudioSystem::noteOneShot(AudioSource* s) { allOneShots_.emplace_back(s); }

void AudioSystem::preUpdate() {
    float dt = world().time().unscaledDeltaTime();
    dsp_ += dt;
    // The clock has already moved, so dspTime runs on during a pause while playback positions
    // stand still.
    if (paused_) return;
    std::vector<Ref<AudioSource>> list = std::move(scratch_);
    list.assign(sources_.begin(), sources_.end());  // sources may come and go meanwhile
    for (auto& r : list)
        if (AudioSource* s = r.get()) s->advance(dsp_, dt);
    scratch_ = std::move(list);
}

void AudioSystem::lateUpdate() {
    std::vector<Ref<AudioSource>> list = std::move(scratch_);
    list.assign(sources_.begin(), sources_.end());
    for (auto& r : list)
        if (AudioSource* s = r.get()) s->push(master_);
    scratch_ = std::move(list);
}

}  // namespace eng
