/*
 * Checks the mixer sample by sample, and the made-up placeholder clips by length, loudness and
 * tone. Most mixer tests run at 1000 Hz, where one frame is one millisecond, and play flat or
 * ramp-shaped clips so that every output value can be worked out by hand. Output is interleaved
 * stereo: frame f has its left sample at index 2f and its right one at 2f + 1. Voices move on only
 * when mix is called, so the frames requested so far are the clock, and a test's block sizes
 * decide its results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/audio/Mixer.hpp"
#include "app/audio/SynthClips.hpp"

using namespace app;

namespace {

// A flat clip makes output level equal to value times gain, at whatever position it is read.
// Samples are counted per channel, so frames stays the length in time: 100 frames at 1000 Hz last
// 0.1 s.
ClipPtr constantClip(float value, int frames, int rate = 1000, int channels = 1) {
    auto c = std::make_shared<AudioClip>();
    c->name = "const";
    c->sampleRate = rate;
    c->channels = channels;
    c->samples.assign(static_cast<size_t>(frames * channels), value);
    return c;
}

std::vector<float> mixFrames(Mixer& m, int frames) {
    // Filled with 99 so that a sample the mixer leaves unwritten stands out, even where silence is
    // expected.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    m.mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(Mixer, PlaysAtVolumeAndPanOnBothChannels) {
    // Pan lowers only the far side: at 0.5 the left gain is 1 - 0.5, giving 0.25 from a 0.5 clip,
    // while the right stays at 0.5. A pan of -3 acts as -1.
    struct Case {
        float volume, pan, left, right;
    } cases[] = {
        {1, 0, 0.5f, 0.5f}, {0.5f, 0, 0.25f, 0.25f}, {1, -1, 0.5f, 0},
        {1, 1, 0, 0.5f},    {1, 0.5f, 0.25f, 0.5f},  {1, -3, 0.5f, 0},  // pan clamps
    };
    for (const auto& c : cases) {
        Mixer m(1000);
        VoiceParams p;
        p.volume = c.volume;
        p.pan = c.pan;
        m.play(constantClip(0.5f, 100), p);
        auto out = mixFrames(m, 10);
        // Indices 10 and 11 are the left and right samples of frame 5.
        EXPECT_NEAR(out[10], c.left, 1e-6) << "volume " << c.volume << " pan " << c.pan;
        EXPECT_NEAR(out[11], c.right, 1e-6) << "volume " << c.volume << " pan " << c.pan;
    }
}

TEST(Mixer, OneShotEndsAfterItsLengthAndLoopKeepsGoing) {
    Mixer m(1000);
    VoiceId once = m.play(constantClip(0.2f, 100), {});
    VoiceParams lp;
    lp.loop = true;
    VoiceId loop = m.play(constantClip(0.2f, 100), lp);
    // Stops one frame short of the end, so the next block opens with the one-shot's last frame.
    mixFrames(m, 99);
    EXPECT_TRUE(m.playing(once));
    auto out = mixFrames(m, 50);
    EXPECT_FALSE(m.playing(once));
    EXPECT_TRUE(m.playing(loop));
    EXPECT_NEAR(out[0], 0.4f, 1e-6);   // both voices on the last frame of the one-shot
    EXPECT_NEAR(out[10], 0.2f, 1e-6);  // then only the loop
    // 149 frames have been mixed; less one full turn of 100 that leaves frame 49, or 0.049 s.
    EXPECT_NEAR(m.position(loop), 0.049, 1e-9);
    EXPECT_EQ(m.activeVoices(), 1);
}

TEST(Mixer, PitchResamplesAndShortensPlayback) {
    Mixer m(1000);
    auto ramp = std::make_shared<AudioClip>();
    ramp->sampleRate = 1000;
    for (int i = 0; i < 100; ++i) ramp->samples.push_back(i / 100.0f);
    VoiceParams p;
    p.pitch = 2;
    VoiceId v = m.play(ramp, p);
    auto out = mixFrames(m, 10);
    EXPECT_NEAR(out[2 * 3], 0.06f, 1e-6);  // frame 3 reads clip frame 6
    // 49 output frames so far, which puts the voice at clip frame 98 of 100; one more frame ends
    // it.
    mixFrames(m, 39);
    EXPECT_TRUE(m.playing(v));
    mixFrames(m, 1);
    EXPECT_FALSE(m.playing(v));  // 100 clip frames at double speed last 50 output frames
}

TEST(Mixer, ClipRateDifferentFromOutputIsResampled) {
    // Output runs at twice the clip's rate, so each output frame advances the clip by half a
    // sample. Frame 1 reads position 0.5, between 0 and 0.1, and frame 2 reads sample 1 exactly.
    Mixer m(2000);
    auto ramp = std::make_shared<AudioClip>();
    ramp->sampleRate = 1000;
    for (int i = 0; i < 10; ++i) ramp->samples.push_back(static_cast<float>(i) / 10.0f);
    m.play(ramp, {});
    auto out = mixFrames(m, 4);
    EXPECT_NEAR(out[2], 0.05f, 1e-6);  // halfway between the first two samples
    EXPECT_NEAR(out[4], 0.1f, 1e-6);
}

TEST(Mixer, DelayAndStartOffset) {
    Mixer m(1000);
    VoiceParams p;
    p.delay = 0.005;  // 5 frames
    VoiceId v = m.play(constantClip(0.3f, 20), p);
    auto out = mixFrames(m, 10);
    for (int f = 0; f < 5; ++f) EXPECT_EQ(out[static_cast<size_t>(f) * 2], 0.0f) << f;
    EXPECT_NEAR(out[10], 0.3f, 1e-6);
    EXPECT_TRUE(m.playing(v));
    // Position counts played time, not waiting time: of the 10 frames mixed, 5 were delay.
    EXPECT_NEAR(m.position(v), 0.005, 1e-9);

    VoiceParams late;
    // Skips 15 of the 20 frames, which leaves just the 5 mixed below.
    late.startAt = 0.015;
    VoiceId w = m.play(constantClip(0.3f, 20), late);
    mixFrames(m, 5);
    EXPECT_FALSE(m.playing(w));
}

TEST(Mixer, MasterVolumeScalesAndOutputIsClamped) {
    Mixer m(1000);
    m.setMasterVolume(0.5f);
    m.play(constantClip(0.8f, 50), {});
    EXPECT_NEAR(mixFrames(m, 4)[0], 0.4f, 1e-6);
    m.setMasterVolume(1);
    // With the first voice still running, six voices of 0.8 add up to 4.8, which must be cut to 1.
    for (int i = 0; i < 5; ++i) m.play(constantClip(0.8f, 50), {});
    auto out = mixFrames(m, 4);
    EXPECT_EQ(out[4], 1.0f);
    EXPECT_EQ(out[5], 1.0f);
}

TEST(Mixer, StopPauseAndParams) {
    Mixer m(1000);
    VoiceId v = m.play(constantClip(0.5f, 100), {});
    EXPECT_NEAR(mixFrames(m, 10)[0], 0.5f, 1e-6);
    VoiceParams quiet;
    // The change from 0.5 to 0.25 is spread over the next block. In 10 frames that is 0.025 a
    // frame, so frame 9 is at 0.5 - 9 × 0.025 = 0.275 and the block after it starts at 0.25.
    quiet.volume = 0.5f;
    EXPECT_TRUE(m.setParams(v, quiet));
    auto out = mixFrames(m, 10);
    EXPECT_NEAR(out[0], 0.5f, 1e-6);     // ramps from the previous level...
    EXPECT_NEAR(out[18], 0.275f, 1e-6);  // ...towards the new one within the block
    out = mixFrames(m, 10);
    EXPECT_NEAR(out[0], 0.25f, 1e-6);
    m.setPaused(v, true);
    out = mixFrames(m, 10);
    // Pausing takes effect at the first frame, with no ramp.
    EXPECT_EQ(out[0], 0.0f);
    // Three blocks of 10 frames were played; the paused one does not move the position.
    EXPECT_NEAR(m.position(v), 0.03, 1e-9);
    m.stop(v);
    EXPECT_FALSE(m.playing(v));
    // A stopped voice's id is no longer accepted, and setParams reports that by returning false.
    EXPECT_FALSE(m.setParams(v, quiet));
    // Id 0 means that no voice was started, both for a null clip and for one without samples.
    EXPECT_EQ(m.play(nullptr, {}), 0u);
    EXPECT_EQ(m.play(constantClip(0.5f, 0), {}), 0u);
}

TEST(Mixer, FullVoiceTableDropsOldestOneShotFirst) {
    Mixer m(1000);
    VoiceParams lp;
    lp.loop = true;
    VoiceId firstLoop = m.play(constantClip(0.01f, 100), lp);
    VoiceId firstShot = m.play(constantClip(0.01f, 100), {});
    VoiceId secondShot = m.play(constantClip(0.01f, 100), {});
    // Starts at 3 for the voices already playing, and fills the rest with loops so that only two
    // one-shots can be dropped.
    for (int i = 3; i < Mixer::kMaxVoices; ++i) m.play(constantClip(0.01f, 100), lp);
    EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
    VoiceId extra = m.play(constantClip(0.01f, 100), {});
    EXPECT_NE(extra, 0u);
    EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
    // The first loop is older, but one-shots go before loops, and among them the oldest goes
    // first.
    EXPECT_FALSE(m.playing(firstShot));
    EXPECT_TRUE(m.playing(secondShot));
    EXPECT_TRUE(m.playing(firstLoop));
}

TEST(Mixer, PositionedVoicesPanAndFadeWithTheListener) {
    Mixer m(1000);
    VoiceParams p;
    p.spatialBlend = 1;
    p.position = {5, 0, 0};  // to the right of a listener facing +z
    float l, r;
    m.voiceGains(p, l, r);
    EXPECT_NEAR(l, 0.0f, 1e-5);
    EXPECT_NEAR(r, 0.2f, 1e-5);  // 1 / 5 with the default 1 m minimum distance
    // Only the listener turns; the voice stays at x = 5, and the two gains change places.
    m.setListener({0, 0, 0}, eng::Quat::euler(0, 180, 0));  // turned round: now on the left
    m.voiceGains(p, l, r);
    EXPECT_NEAR(l, 0.2f, 1e-5);
    EXPECT_NEAR(r, 0.0f, 1e-5);
    p.spatialBlend = 0;  // plain 2D ignores position
    m.voiceGains(p, l, r);
    EXPECT_NEAR(l, 1.0f, 1e-6);
    EXPECT_NEAR(r, 1.0f, 1e-6);
}

// A gunshot placed in the world, as heard in the mixed output: louder in the ear it is
// on, quieter the further off it is, and on the other side once the listener turns round.
TEST(Mixer, PlacedGunshotIsPannedAndFadesWithDistanceInTheOutput) {
    const ClipPtr shot = makePlaceholderClip("gunshot", 8000);
    ASSERT_TRUE(shot);
    // The clip has one channel, so its sample count is also its frame count, and one mix call
    // plays the whole shot.
    const int frames = static_cast<int>(shot->samples.size());
    // Energy of each output channel for one shot at `at`, the listener at the origin facing +z.
    auto heard = [&](eng::Vec3 at, float yaw) {
        // A new mixer for each shot, so no earlier voice or gain ramp leaks into the measurement.
        Mixer m(8000);
        m.setListener({0, 0, 0}, eng::Quat::euler(0, yaw, 0));
        VoiceParams p;
        p.spatialBlend = 1;
        p.minDistance = 1;
        p.maxDistance = 200;
        p.position = at;
        m.play(shot, p);
        const auto out = mixFrames(m, frames);
        std::pair<double, double> e{0, 0};
        for (int i = 0; i < frames; ++i) {
            // Energy is the square of the level, so a factor of 4 here stands for a factor of 2 in
            // loudness of the samples.
            e.first += out[2 * i] * out[2 * i];
            e.second += out[2 * i + 1] * out[2 * i + 1];
        }
        return e;
    };
    const auto nearLeft = heard({-4, 0, 1}, 0);
    // The same direction as nearLeft with each coordinate times four, so only the distance
    // differs.
    const auto farLeft = heard({-16, 0, 4}, 0);
    const auto ahead = heard({0, 0, 4}, 0);
    EXPECT_GT(nearLeft.first, 4 * nearLeft.second) << "a shot on the left is heard mostly on the left";
    EXPECT_GT(nearLeft.first, 4 * farLeft.first) << "and quieter four times as far";
    EXPECT_GT(farLeft.first, 0) << "but still heard";
    EXPECT_NEAR(ahead.first, ahead.second, 1e-6 * ahead.first) << "straight ahead: both ears alike";
    const auto turned = heard({-4, 0, 1}, 180);
    EXPECT_GT(turned.second, 4 * turned.first) << "turned round, the same shot is on the right";
}

TEST(Mixer, DistanceAttenuation) {
    // With minimum 1 and maximum 500, logarithmic gain is minimum over distance, 1 / 2 = 0.5, and
    // linear gain is the share of the range left, (500 - 50.9) / 499 = 0.9. Both are 1 inside the
    // minimum and 0 past the maximum, though 1 / 600 alone would not be 0.
    struct Case {
        float d;
        Rolloff rolloff;
        float gain;
    } cases[] = {
        {0.5f, Rolloff::Logarithmic, 1}, {2, Rolloff::Logarithmic, 0.5f}, {600, Rolloff::Logarithmic, 0},
        {0.5f, Rolloff::Linear, 1},      {50.9f, Rolloff::Linear, 0.9f},  {500, Rolloff::Linear, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Mixer::attenuation(c.d, 1, 500, c.rolloff), c.gain, 1e-5) << c.d;
}

TEST(Mixer, StereoClipKeepsChannelsApart) {
    Mixer m(1000);
    auto c = std::make_shared<AudioClip>();
    c->sampleRate = 1000;
    c->channels = 2;
    // Samples are interleaved left, right. The opposite signs show up any blending of the
    // channels.
    for (int i = 0; i < 10; ++i) c->samples.insert(c->samples.end(), {0.1f, -0.3f});
    m.play(c, {});
    auto out = mixFrames(m, 2);
    EXPECT_NEAR(out[0], 0.1f, 1e-6);
    EXPECT_NEAR(out[1], -0.3f, 1e-6);
}

TEST(Mixer, AudioClockCountsMixedFramesEvenWhenPaused) {
    Mixer m(1000);
    m.setAllPaused(true);
    m.play(constantClip(0.5f, 10), {});
    // 250 frames are 25 times the clip's length, yet the paused voice neither sounds nor ends,
    // while the clock reaches 0.25 s.
    auto out = mixFrames(m, 250);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NEAR(m.time(), 0.25, 1e-12);
    EXPECT_EQ(m.activeVoices(), 1);
}

TEST(SynthClips, PlaceholdersAreAudibleBoundedAndRepeatable) {
    for (const std::string& name : placeholderClipNames()) {
        ClipPtr a = makePlaceholderClip(name, 22050);
        // Made a second time to check that equal arguments give equal samples, with no random seed
        // that changes between calls.
        ClipPtr b = makePlaceholderClip(name, 22050);
        ASSERT_TRUE(a) << name;
        EXPECT_EQ(a->sampleRate, 22050);
        EXPECT_GT(a->seconds(), 0.02) << name;
        EXPECT_LT(a->seconds(), 3.0) << name;
        float peak = 0;
        for (float s : a->samples) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.3f) << name;
        // The limit is 0.9, with a little room for float rounding.
        EXPECT_LE(peak, 0.9001f) << name;
        EXPECT_EQ(a->samples, b->samples) << name;
    }
    EXPECT_FALSE(makePlaceholderClip("nope"));
}

TEST(SynthClips, StandInsChosenFromClipNames) {
    // A name may contain several known words, so the order of matching matters: "headshot" has
    // "shot" in it but must give a click, and "pistol_reload" is a reload, not a pistol shot.
    struct Case {
        const char* clip;
        const char* stand;
    } cases[] = {
        {"ak47_fire", "gunshot"},    {"SniperShot", "gunshot_sniper"}, {"grenade_explode", "explosion"},
        {"shot_rifle", "gunshot"},   {"shot_smg", "gunshot_smg"},      {"shot_shotgun", "gunshot_shotgun"},
        {"shot_pistol", "gunshot_pistol"}, {"impact", "impact"},       {"impact_metal", "impact_metal"},
        {"bang", "explosion"},       {"headshot", "click"},
        {"Flashbang", "explosion"},  {"pistol_reload", "reload"},     {"footstep_dirt_2", "footstep"},
        {"ButtonClick", "click"},    {"menu_open", "click"},          {"ambient_wind", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(placeholderFor(c.clip), c.stand) << c.clip;
}

// Each gun has its own report: the heavier the gun, the longer it rings on and the more of
// its weight sits in the low end (under about 150 Hz); no two sound alike.
TEST(SynthClips, EachGunHasAReportOfItsOwnWeight) {
    const int rate = 22050;
    struct Heard {
        double seconds, lowShare;
    };
    auto hear = [&](const char* name) {
        ClipPtr c = makePlaceholderClip(name, rate);
        EXPECT_TRUE(c) << name;
        // The check above does not stop the lambda, and ASSERT cannot be used where a value is
        // returned, so a missing clip leaves here before it is read.
        if (!c) return Heard{0, 0};
        // One-pole low-pass at about 150 Hz: the share of the energy that is body.
        const float a = 1.0f - std::exp(-2.0f * 3.14159265f * 150.0f / rate);
        float y = 0;
        double low = 0, all = 0;
        for (float s : c->samples) {
            y += a * (s - y);
            low += y * y;
            all += s * s;
        }
        // Dividing by the total energy makes the share independent of how loud the clip is; a
        // silent clip gives 0 instead of dividing by zero.
        return Heard{c->seconds(), all > 0 ? low / all : 0};
    };
    const char* lightToHeavy[] = {"gunshot_pistol", "gunshot_smg", "gunshot", "gunshot_shotgun", "gunshot_sniper"};
    const Heard pistol = hear("gunshot_pistol"), sniper = hear("gunshot_sniper"), shotgun = hear("gunshot_shotgun");
    EXPECT_GT(sniper.seconds, 2 * pistol.seconds);
    EXPECT_GT(shotgun.seconds, 2 * pistol.seconds);
    EXPECT_GT(shotgun.lowShare, 1.5 * pistol.lowShare);
    EXPECT_GT(sniper.lowShare, 1.5 * pistol.lowShare);
    EXPECT_GT(hear("gunshot").lowShare, hear("gunshot_smg").lowShare);
    // Both loops walk the same array, so comparing the pointers is enough to skip a gun paired
    // with itself.
    for (const char* a : lightToHeavy)
        for (const char* b : lightToHeavy)
            if (a != b) {
                EXPECT_NE(makePlaceholderClip(a, rate)->samples, makePlaceholderClip(b, rate)->samples) << a << " " << b;
            }
    // A struck plate rings on after a dull hit has died away.
    EXPECT_GT(hear("impact_metal").seconds, hear("impact").seconds);
}
