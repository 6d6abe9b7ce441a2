/*
 * Keeps a particle effect as a list of ages plus a clock and a few play flags. Play and Stop set
 * the flags, and simulate() reads them: it ages the particles, drops the expired ones, then emits
 * new ones through spawn(). Enabling adds the component to the world's RenderSystem and may start
 * it; disabling stops it, clears it and takes it out again.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"

namespace eng {

ENG_REGISTER_COMPONENT(ParticleSystem) {
    t.field("duration", &ParticleSystem::duration);
    t.field("loop", &ParticleSystem::loop);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.field("startLifetime", &ParticleSystem::startLifetime);
    t.field("startSpeed", &ParticleSystem::startSpeed);
    t.field("startSize", &ParticleSystem::startSize);
    t.field("startColor", &ParticleSystem::startColor);
    t.field("emissionRate", &ParticleSystem::emissionRate);
    t.field("maxParticles", &ParticleSystem::maxParticles);
    t.field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    t.field("look", &ParticleSystem::look);
    t.op("Play", &ParticleSystem::playOp);
    t.op("Stop", &ParticleSystem::stopOp);
    t.op("Clear", &ParticleSystem::clearOp);
    t.op("Emit", &ParticleSystem::Emit);
    t.validate([](const ParticleSystem& p, std::vector<std::string>& errs) {
        if (p.duration <= 0) errs.push_back("duration must be positive");
        if (p.startLifetime < 0 || p.emissionRate < 0) errs.push_back("startLifetime and emissionRate must not be negative");
        if (p.maxParticles < 0 || p.maxParticles > ParticleSystem::kParticleCap)
            errs.push_back("maxParticles must be between 0 and " + std::to_string(ParticleSystem::kParticleCap));
        // Written as a negated comparison so that a NaN rate is refused as well.
        if (!(p.emissionRate <= ParticleSystem::kRateCap))
            errs.push_back("emissionRate must be at most " + std::to_string(static_cast<int>(ParticleSystem::kRateCap)) +
                           " per second");
    });
}

template <class Fn>
void ParticleSystem::forTree(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::Play(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) {
        if (!p.isActiveAndEnabled()) return;
        // The clock and the leftover fraction restart only from a stopped state, so Play on a
        // paused system resumes where it was.
        if (!p.playing_) p.time_ = p.carry_ = 0;
        p.playing_ = p.emitting_ = true;
        p.paused_ = false;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    forTree(withChildren, [clear](ParticleSystem& p) {
        // Living particles stay unless clear is set; simulate() does not test playing_, so they go
        // on ageing and die out.
        p.playing_ = p.emitting_ = p.paused_ = false;
        if (clear) p.ages_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) { p.ages_.clear(); });
}

// New ages go at the end, which keeps the list oldest first. Particles over the limit are dropped,
// not queued, and do not count in emitted_.
void ParticleSystem::spawn(int n) {
    // Capped here too: fields set from code skip the scene checks.
    const int limit = std::min(maxParticles, kParticleCap);
    for (int i = 0; i < n && static_cast<int>(ages_.size()) < limit; ++i) {
        ages_.push_back(0);
        ++emitted_;
    }
}

void ParticleSystem::Emit(int count) {
    if (isActiveAndEnabled()) spawn(std::max(0, count));
}

void ParticleSystem::simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // Ageing comes before emission, so a particle born in this step starts at exactly 0.
    for (float& a : ages_) a += dt;
    std::erase_if(ages_, [this](float a) { return a >= startLifetime; });
    if (emitting_) {
        float run = dt;
        // A one-shot emits just for the time it has left: with duration 5, time_ 4.5 and dt 1, run
        // is 0.5, which at rate 10 gives 5 particles.
        if (!loop) run = std::min(dt, std::max(0.0f, duration - time_));
        time_ += dt;
        carry_ += run * emissionRate;
        // More than a full system's worth in one frame is a full system (and no overflow).
        if (!(carry_ < static_cast<float>(kParticleCap))) carry_ = static_cast<float>(kParticleCap);
        // The fraction waits for the next step: rate 10 and dt 0.25 give 2.5, so 2 now, and 0.5 +
        // 2.5 = 3 next time.
        int n = static_cast<int>(std::floor(carry_));
        carry_ -= static_cast<float>(n);
        spawn(n);
        if (!loop && time_ >= duration) {
            emitting_ = false;
            time_ = duration;
        } else if (loop && duration > 0) {
            time_ = std::fmod(time_, duration);
        }
    }
    if (playing_ && !emitting_ && ages_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
    // Room for the whole system when it comes in, so a burst in play does not grow it.
    ages_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, kParticleCap)));
    RenderSystem::of(world()).addParticles(this);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false, true);
    RenderSystem::of(world()).removeParticles(this);
}

}  // namespace eng
