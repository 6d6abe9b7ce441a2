#pragma once
// A particle effect as state: whether it plays and emits, its time and the age of
// every live particle (each lives startLifetime seconds). The front end draws the
// particles from their ages; game logic and tests watch Play/Stop/Emit take effect.
//
// A non-looping system stops emitting after `duration` and stops playing once its last
// particle has died. With playOnAwake, enabling plays it; disabling stops and clears it.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace eng {

class ParticleSystem : public Component {
    ENG_COMPONENT(ParticleSystem, Component)
public:
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    float emissionRate = 10;  // particles per second while emitting
    int maxParticles = 1000;
    // Limits the scene checks enforce: beyond them a system only eats memory and time.
    static constexpr int kParticleCap = 100000;
    static constexpr float kRateCap = 1.0e6f;
    bool useUnscaledTime = false;
    // How the front end draws it ("smoke", "fire", "blood", ...); empty: plain soft discs.
    std::string look;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);  // at once, also while stopped
    void playOp() { Play(); }
    void stopOp() { Stop(); }
    void clearOp() { Clear(); }

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_; }
    bool IsAlive() const { return playing_ || !ages_.empty(); }
    int particleCount() const { return static_cast<int>(ages_.size()); }
    // Seconds each live particle has lived, oldest first (so index i of this list is
    // emission number totalEmitted() - particleCount() + i). Ages advance with the
    // system's own time step and stop while paused; a particle dies at lifetime().
    const std::vector<float>& ages() const { return ages_; }
    float lifetime() const { return startLifetime; }
    int totalEmitted() const { return emitted_; }
    float time() const { return time_; }

    void simulate(float dt);  // by RenderSystem
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class Fn>
    void forTree(bool withChildren, Fn fn);
    void spawn(int n);
    std::vector<float> ages_;
    float time_ = 0, carry_ = 0;
    int emitted_ = 0;
    bool playing_ = false, emitting_ = false, paused_ = false;
};

}  // namespace eng
