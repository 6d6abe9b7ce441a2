/*
 * Mixes voices into interleaved stereo float, resampling each clip to the output rate and applying
 * volume, pan and distance. play() adds a voice, mix() moves it forward block by block and erases
 * it at its end, so a voice that exists counts as playing even while paused or delayed. There is
 * no locking here; the caller must keep calls from overlapping.
 */
#include "app/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>

namespace app {

using eng::Vec3;

Mixer::Mixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 48000) {}

void Mixer::setOutputRate(int rate) {
    if (rate > 0) rate_ = rate;
}

// The pointer must not be kept past the next play, stop or mix, which can erase the voice.
Mixer::Voice* Mixer::find(VoiceId id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

VoiceId Mixer::play(ClipPtr clip, const VoiceParams& params) {
    if (!clip || clip->frames() == 0 || clip->sampleRate <= 0) return 0;
    if (static_cast<int>(voices_.size()) >= kMaxVoices) {
        auto oldest = voices_.end();
        // When full, the oldest one-shot gives way, and a loop only if there are no one-shots.
        // With one-shots started 5th and 9th and a loop started 1st, the 5th goes.
        for (bool looping : {false, true}) {
            for (auto it = voices_.begin(); it != voices_.end(); ++it)
                if (it->params.loop == looping && (oldest == voices_.end() || it->started < oldest->started))
                    oldest = it;
            if (oldest != voices_.end()) break;
        }
        voices_.erase(oldest);
    }
    Voice v;
    v.id = nextId_++;
    // 0 means that nothing was played, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = std::move(clip);
    v.params = params;
    v.cursor = std::clamp(params.startAt, 0.0, v.clip->seconds()) * v.clip->sampleRate;
    // Counted in output frames: 0.25 s at 48000 Hz is 12000.
    v.waitFrames = static_cast<std::int64_t>(std::max(0.0, params.delay) * rate_ + 0.5);
    v.started = ++playCount_;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::stop(VoiceId id) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                  voices_.end());
}

void Mixer::stopAll() { voices_.clear(); }

bool Mixer::playing(VoiceId id) const { return find(id) != nullptr; }

double Mixer::position(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->cursor / v->clip->sampleRate : 0.0;
}

bool Mixer::setParams(VoiceId id, const VoiceParams& params) {
    Voice* v = find(id);
    if (!v) return false;
    // Replaces the whole set, but startAt and delay are read only in play(), so a waiting voice
    // keeps its remaining wait.
    v->params = params;
    return true;
}

const VoiceParams* Mixer::params(VoiceId id) const {
    const Voice* v = find(id);
    return v ? &v->params : nullptr;
}

void Mixer::setPaused(VoiceId id, bool paused) {
    if (Voice* v = find(id)) v->paused = paused;
}

void Mixer::setListener(Vec3 position, eng::Quat rotation) {
    listenerPos_ = position;
    listenerRot_ = rotation;
}

int Mixer::activeVoices() const { return static_cast<int>(voices_.size()); }

// Lowers the far side and leaves the near one at full gain: pan 0.5 gives left 0.5 and right 1,
// centre gives 1 and 1.
void Mixer::panGains(float pan, float& left, float& right) {
    pan = std::clamp(pan, -1.0f, 1.0f);
    left = pan > 0 ? 1.0f - pan : 1.0f;
    right = pan < 0 ? 1.0f + pan : 1.0f;
}

// With limits 2 and 10, distance 4 gives 0.75 linear and 0.5 inverse. Raising the limits first
// keeps the divisions away from zero.
float Mixer::attenuation(float d, float minD, float maxD, Rolloff rolloff) {
    minD = std::max(minD, 1e-3f);
    maxD = std::max(maxD, minD);
    if (d <= minD) return 1.0f;
    if (rolloff == Rolloff::Linear) return std::clamp(1.0f - (d - minD) / std::max(maxD - minD, 1e-3f), 0.0f, 1.0f);
    // Inverse distance, silent past the far limit.
    if (d >= maxD) return 0.0f;
    return minD / d;
}

void Mixer::voiceGains(const VoiceParams& p, float& left, float& right) const {
    float gain = std::max(0.0f, p.volume) * master_;
    float pan = p.pan;
    const float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
    if (blend > 0) {
        Vec3 rel = p.position - listenerPos_;
        float d = rel.length();
        float att = attenuation(d, p.minDistance, p.maxDistance, p.rolloff);
        float pan3 = 0;
        // The sideways share of the direction to the source: 1 fully right, 0 ahead or behind, -1
        // left. A source at the listener stays centred, avoiding a division by zero.
        if (d > 1e-4f) pan3 = Vec3::dot(listenerRot_ * Vec3::right(), rel / d);
        // Blend moves from flat to full distance loss: attenuation 0.2 at blend 0.5 gives 0.6.
        gain *= 1.0f + (att - 1.0f) * blend;
        pan += (pan3 - pan) * blend;
    }
    panGains(pan, left, right);
    left *= gain;
    right *= gain;
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    // Counted before the pause test, so paused blocks, which come out silent, count too.
    framesMixed_ += static_cast<std::uint64_t>(frames);
    if (allPaused_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = *it;
        if (v.paused) {
            ++it;
            continue;
        }
        const AudioClip& c = *v.clip;
        const auto clipFrames = static_cast<double>(c.frames());
        // Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output steps
        // 0.91875.
        const double step = std::clamp(v.params.pitch, 0.01f, 8.0f) * c.sampleRate / rate_;
        float gl, gr;
        voiceGains(v.params, gl, gr);
        // Ramp from the previous block's gains so level changes do not click.
        float startL = v.lastL < 0 ? gl : v.lastL, startR = v.lastR < 0 ? gr : v.lastR;
        // Kept as the start of the next block's ramp. A negative stored gain means there is none
        // yet, so the voice starts at its target level.
        v.lastL = gl;
        v.lastR = gr;
        bool finished = false;
        const int ch = c.channels;
        const float* s = c.samples.data();
        for (int f = 0; f < frames; ++f) {
            if (v.waitFrames > 0) {
                --v.waitFrames;
                continue;
            }
            auto i0 = static_cast<std::size_t>(v.cursor);
            double frac = v.cursor - static_cast<double>(i0);
            std::size_t i1 = i0 + 1;
            // After the last frame a loop blends into its first, while a one-shot repeats the last
            // instead of reading past the end.
            if (i1 >= c.frames()) i1 = v.params.loop ? 0 : i0;
            float l0 = s[i0 * ch], l1 = s[i1 * ch];
            float r0 = ch > 1 ? s[i0 * ch + 1] : l0, r1 = ch > 1 ? s[i1 * ch + 1] : l1;
            float l = l0 + (l1 - l0) * static_cast<float>(frac);
            float r = r0 + (r1 - r0) * static_cast<float>(frac);
            float t = static_cast<float>(f) / static_cast<float>(frames);
            out[f * 2] += l * (startL + (gl - startL) * t);
            out[f * 2 + 1] += r * (startR + (gr - startR) * t);
            v.cursor += step;
            if (v.cursor >= clipFrames) {
                if (v.params.loop) {
                    // Keeps the overshoot so loops stay in time: 101.8 in a 100-frame clip becomes
                    // 1.8. The remainder also copes with a step longer than the clip.
                    v.cursor = std::fmod(v.cursor, clipFrames);
                } else {
                    finished = true;
                    break;
                }
            }
        }
        if (finished) it = voices_.erase(it);
        else ++it;
    }
    // Voices are summed, so 0.8 and 0.7 would reach 1.5; limiting once at the end lets opposite
    // signs cancel first.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace app
