/*
 * Drives audio sources in a stepped world and checks what arrives in the mixer behind them. The
 * playback tests build a Heard, which joins a world, an AudioOut and an EngineAudio backend, and
 * then advance both sides together. Results are read at the mixer's end, as voice counts or master
 * volume, so a call on a source passes only once it has got through the backend. Clip registration
 * and the mapping of voice settings are checked without it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/audio/AudioOut.hpp"
#include "app/audio/EngineAudio.hpp"
#include "app/audio/SynthClips.hpp"
#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"

using namespace app;

namespace {

// An engine world heard through a device-less AudioOut, stepped at 50 fps.
struct Heard {
    eng::World world;
    AudioOut out;
    std::shared_ptr<EngineAudio> backend;
    // Clips are loaded first because registerClips takes them from out; the backend is attached
    // last, when the bank is already filled.
    Heard() {
        out.loadClips("/nonexistent-content");  // placeholders only
        backend = std::make_shared<EngineAudio>(out, world);
        EngineAudio::registerClips(out, eng::AudioSystem::of(world).clips());
        eng::AudioSystem::of(world).setBackend(backend);
    }
    // The world outlives the mixer here: its sources must stop into a silent backend.
    ~Heard() { eng::AudioSystem::of(world).setBackend(nullptr); }
    // Each round moves the world and then the mixer by the same 20 ms, so their clocks stay level:
    // frame(10) is 0.2 s.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            world.step(0.02f);
            backend->frame(0.02);
        }
    }
    eng::AudioSource& source(const char* clip, eng::Vec3 at = {}) {
        auto& go = world.createObject("Speaker");
        go.transform().setPosition(at);
        auto& s = go.addComponent<eng::AudioSource>();
        // Off, so that a voice starts only when the test asks for one.
        s.playOnAwake = false;
        s.clip = clip;
        return s;
    }
};

}  // namespace

TEST(EngineAudio, PlaceholderClipsJoinTheBankWithTheirLengths) {
    eng::World w;
    AudioOut out;
    out.loadClips("/nonexistent-content");
    auto& bank = eng::AudioSystem::of(w).clips();
    bank.add("gunshot", 9.0f);  // the content's own entry wins
    // One fewer than the placeholder list, since "gunshot" is already in the bank and is not
    // counted or replaced.
    EXPECT_EQ(EngineAudio::registerClips(out, bank), static_cast<int>(placeholderClipNames().size()) - 1);
    EXPECT_FLOAT_EQ(bank.length("gunshot"), 9.0f);
    EXPECT_NEAR(bank.length("explosion"), makePlaceholderClip("explosion")->seconds(), 1e-4);
    EXPECT_EQ(EngineAudio::registerClips(out, bank), 0);
}

TEST(EngineAudio, SourcesPlayAndEndThroughTheMixer) {
    Heard h;
    auto& s = h.source("click");
    s.Play();
    EXPECT_EQ(h.out.activeVoices(), 1);
    EXPECT_EQ(h.backend->liveVoices(), 1);
    h.frame(10);  // 0.2 s: the 45 ms click is long over
    EXPECT_EQ(h.out.activeVoices(), 0);
    EXPECT_EQ(h.backend->liveVoices(), 0);

    auto& loop = h.source("footstep");
    loop.loop = true;
    loop.Play();
    // 0.4 s is longer than one footstep, so a voice still active here must have looped.
    h.frame(20);
    EXPECT_EQ(h.out.activeVoices(), 1);
    loop.Stop();
    EXPECT_EQ(h.out.activeVoices(), 0);
}

TEST(EngineAudio, ScheduledPlayWaitsOnTheMixerToo) {
    Heard h;
    auto& s = h.source("footstep");
    s.PlayDelayed(0.5f);
    // The voice is taken as soon as the play is scheduled and counts as active while it waits.
    ASSERT_EQ(h.out.activeVoices(), 1);
    h.frame(20);  // 0.4 s: still waiting, nothing consumed yet
    EXPECT_EQ(h.out.activeVoices(), 1);
    h.frame(10);  // starts, then runs its 0.14 s
    // 40 frames are 0.8 s in all, past the end at 0.5 + 0.14 = 0.64 s; after 30 frames the clip
    // would still be sounding.
    h.frame(10);
    EXPECT_EQ(h.out.activeVoices(), 0);
}

TEST(EngineAudio, UnknownClipsPlayTheirStandIn) {
    Heard h;
    eng::AudioSystem::of(h.world).clips().add("ak47_fire", 0.3f);
    h.source("ak47_fire").Play();
    EXPECT_EQ(h.out.activeVoices(), 1);
    eng::AudioSystem::of(h.world).clips().add("wind_ambience", 2.0f);
    h.source("wind_ambience").Play();
    EXPECT_EQ(h.out.activeVoices(), 1);  // nothing fits: silent, no voice
}

TEST(EngineAudio, MasterVolumePauseAndListenerReachTheMixer) {
    Heard h;
    eng::AudioListener::setVolume(h.world, 0.25f);
    EXPECT_FLOAT_EQ(h.out.masterVolume(), 0.25f);
    auto& ears = h.world.createObject("Ears");
    ears.addComponent<eng::AudioListener>();
    ears.transform().setPosition({3, 0, 0});
    auto& s = h.source("footstep", {3, 0, 0});
    s.loop = true;
    s.Play();
    h.frame();
    eng::AudioListener::setPause(h.world, true);
    h.frame(5);
    // Pausing keeps the voice, so playback can go on afterwards.
    EXPECT_EQ(h.out.activeVoices(), 1);
    eng::AudioListener::setPause(h.world, false);
    h.frame();
    EXPECT_EQ(h.out.activeVoices(), 1);
}

TEST(EngineAudio, VoiceSettingsFollowTheModel) {
    eng::AudioVoice v;
    // The values differ from one another where fields could be mixed up, such as the two
    // distances.
    v.volume = 0.4f;
    v.pitch = 1.5f;
    v.loop = true;
    v.spatialBlend = 1;
    v.position = {1, 2, 3};
    v.minDistance = 2;
    v.maxDistance = 40;
    VoiceParams p = EngineAudio::paramsFor(v);
    EXPECT_FLOAT_EQ(p.volume, 0.4f);
    EXPECT_FLOAT_EQ(p.pitch, 1.5f);
    EXPECT_TRUE(p.loop);
    EXPECT_FLOAT_EQ(p.spatialBlend, 1);
    EXPECT_EQ(p.position, (eng::Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(p.minDistance, 2);
    EXPECT_FLOAT_EQ(p.maxDistance, 40);
}
