/*
 * Checks when sounds start, end and change by stepping a World whose audio goes to a recording
 * backend. The fixture loads three short clips; its tests drive sources and then read both the
 * source's own state and what the recorder noted. Sound time advances with world steps, so clip
 * lengths turn into frame counts: 0.5 s is two frames. The last test works on the clip bank alone
 * and feeds it malformed JSON.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

using namespace eng;

namespace {
constexpr float kDt = 0.25f;  // exact in binary: clip ends land on frame boundaries

struct AudioWorld : ::testing::Test {
    World world;
    AudioSystem* audio = nullptr;
    NullAudioBackend* rec = nullptr;
    void SetUp() override {
        audio = &AudioSystem::of(world);
        rec = audio->recorder();
        ASSERT_TRUE(rec);
        std::string err;
        ASSERT_TRUE(audio->clips().loadJson(
            R"({"clips": [{"name": "shot", "length": 1.0}, {"name": "music", "length": 2}, {"name": "click", "length": 0.5}]})",
            "test bank", err))
            << err;
    }
    // Configures the source on an inactive object, so clip and playOnAwake are set before it is
    // first enabled. With `active` false it stays asleep and the test wakes it itself.
    AudioSource& source(const char* name, const std::string& clip, bool playOnAwake, bool active = true) {
        auto& go = world.createObject(name);
        go.setActive(false);
        auto& s = go.addComponent<AudioSource>();
        s.clip = clip;
        s.playOnAwake = playOnAwake;
        go.setActive(active);
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }
};
}  // namespace

TEST_F(AudioWorld, PlayOnAwakeStartsOnEnableAndDisableStops) {
    auto& s = source("Siren", "music", true, false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(rec->started.size(), 0u);
    s.gameObject().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    ASSERT_EQ(rec->started.size(), 1u);
    EXPECT_EQ(rec->started[0].clip, "music");
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(rec->stopped.size(), 1u);
    s.setEnabled(true);  // enabling again starts it again
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(rec->countStarted("music"), 2);
    auto& quiet = source("Quiet", "music", false);
    EXPECT_FALSE(quiet.isPlaying());
}

// Playing time is the clip's length divided by pitch. At pitch 2 the 1 s shot ends after 0.5 s, on
// frame 2, so isPlaying held after 1 frame. At pitch 0.5 it lasts 2 s or 8 frames, and 7 of them
// still play. The looping row simply reaches the 40-frame limit.
TEST_F(AudioWorld, NonLoopingClipStopsAfterItsLengthAtPitchOnUnscaledTime) {
    struct Case {
        float pitch;
        bool loop;
        int framesPlaying;  // frames after Play during which isPlaying holds
    } cases[] = {{1, false, 3}, {2, false, 1}, {0.5f, false, 7}, {1, true, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop);
        auto& s = source("Gun", "shot", false);
        s.pitch = c.pitch;
        s.loop = c.loop;
        world.time().timeScale = 0;  // audio does not care about the game's time scale
        s.Play();
        int n = 0;
        for (int i = 0; i < 40; ++i) {
            frames(1);
            if (!s.isPlaying()) break;
            ++n;
        }
        EXPECT_EQ(n, c.framesPlaying);
        // Destruction is finished by the next step, so each row begins without the previous row's
        // source.
        world.destroy(&s.gameObject());
        frames(1);
    }
}

TEST_F(AudioWorld, OneShotsScheduledPlayAndTheAudioClock) {
    auto& s = source("Hud", "", false);
    s.volume = 0.5f;
    s.PlayOneShot("click", 0.8f);
    ASSERT_EQ(rec->started.size(), 1u);
    EXPECT_TRUE(rec->started[0].oneShot);
    // The one-shot's scale multiplies the source's volume: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(rec->started[0].volume, 0.4f);
    EXPECT_FALSE(s.isPlaying());  // one-shots are not the source's clip
    EXPECT_EQ(s.oneShotsPlaying(), 1);
    frames(2);
    EXPECT_EQ(s.oneShotsPlaying(), 0);

    double now = audio->dspTime();
    EXPECT_DOUBLE_EQ(now, 0.5);
    s.clip = "shot";
    // The start is 0.5 + 1.0 = 1.5 on the audio clock. A scheduled source counts as playing while
    // it waits, but its time stays 0. Four frames reach 1.5, two more give 0.5 s of play, and
    // another two use up the 1 s of shot.
    s.PlayScheduled(now + 1.0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(rec->started.back().startDspTime, 1.5);
    frames(4);  // waiting for its start
    EXPECT_FLOAT_EQ(s.time(), 0);
    frames(2);
    EXPECT_FLOAT_EQ(s.time(), 0.5f);
    frames(2);
    EXPECT_FALSE(s.isPlaying());
    s.PlayOneShot("nope");
    EXPECT_TRUE(Log::contains("unknown clip \"nope\""));
}

TEST_F(AudioWorld, ClipAtPointMasterVolumeAndPause) {
    AudioListener::setVolume(world, 2);  // clamped
    EXPECT_FLOAT_EQ(AudioListener::volume(world), 1);
    // The master volume stays apart from the voices: the clip started next still records its own
    // 0.7.
    AudioListener::setVolume(world, 0);
    EXPECT_FLOAT_EQ(rec->masterVolume, 0);
    AudioSource* s = AudioSource::PlayClipAtPoint(world, "click", {1, 2, 3}, 0.7f);
    ASSERT_TRUE(s);
    const AudioVoice& v = rec->started.back();
    EXPECT_EQ(v.clip, "click");
    EXPECT_EQ(v.position, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(v.volume, 0.7f);
    EXPECT_FLOAT_EQ(v.spatialBlend, 1);
    EXPECT_NE(world.find("One shot audio"), nullptr);
    AudioListener::setPause(world, true);
    // Four frames are 1 s, twice the length of click, so an unpaused clip would have ended here.
    frames(4);
    EXPECT_TRUE(s->isPlaying());  // paused audio does not run out
    AudioListener::setPause(world, false);
    // 0.75 s covers click's whole 0.5 s. Its object goes with it, so `s` must not be used after
    // this.
    frames(3);
    EXPECT_EQ(world.find("One shot audio"), nullptr);  // gone once played
    EXPECT_EQ(AudioSource::PlayClipAtPoint(world, "missing", {}, 1), nullptr);
}

TEST_F(AudioWorld, VolumeChangesReachTheBackendEachFrame) {
    auto& music = source("Music", "music", false);
    music.loop = true;
    music.volume = 0;
    music.Play();
    for (int i = 0; i < 4; ++i) {
        // Each step is 0.5 * 0.25 = 0.125, so the volume goes 0.125, 0.25, 0.375 and then stops at
        // 0.4 on the fourth frame.
        music.volume = mathf::moveTowards(music.volume, 0.4f, 0.5f * kDt);
        frames(1);
    }
    ASSERT_EQ(rec->soundingCount(), 1u);
    EXPECT_FLOAT_EQ(rec->soundingAt(0).volume, 0.4f);
    music.gameObject().transform().setPosition({5, 0, 0});
    // Mute sends volume 0 while the voice keeps sounding, so its position is still updated.
    music.mute = true;
    frames(1);
    EXPECT_FLOAT_EQ(rec->soundingAt(0).volume, 0);
    EXPECT_EQ(rec->soundingAt(0).position, (Vec3{5, 0, 0}));
}

TEST(AudioClipBank, BadBanksAreRejectedWithWhereAndWhat) {
    AudioClipBank bank;
    std::string err;
    // Each row pairs a broken bank with a fragment the error must contain besides the file name.
    struct Case {
        const char* text;
        const char* mention;
    } cases[] = {
        {"{", "not valid JSON"},
        {"[]", "\"clips\" list"},
        {R"({"clips": [{"length": 1}]})", "clips[0]"},
        {R"({"clips": [{"name": "a", "length": 1}, {"name": "b", "length": -2}]})", "clips[1] (\"b\")"},
        {R"({"clips": [{"name": "a", "length": "long"}]})", "length"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(bank.loadJson(c.text, "sounds.json", err)) << c.text;
        EXPECT_NE(err.find("sounds.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.mention), std::string::npos) << err;
    }
    // The fourth row has a valid first clip ahead of the bad one, so this shows that one bad entry
    // discards the whole bank.
    EXPECT_EQ(bank.size(), 0);  // nothing half-loaded
    EXPECT_FALSE(bank.loadFile("/nonexistent/bank.json", err));
    EXPECT_NE(err.find("/nonexistent/bank.json"), std::string::npos);
}
