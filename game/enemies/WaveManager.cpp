/*
 * Drives the fight as a loop of waves. NextWave, first called from Start, replaces a StartWave
 * sequence still running with a fresh one. That sequence loads the wave's numbers into the paused
 * spawners, adds up how many soldiers must die, counts the warm-up down and then releases the
 * spawners. NpcKilled counts deaths against that total and, outside the warm-up, calls NextWave
 * when it is reached. The two sides meet in killedNpcs, NpcsToSpawn and warmingUp, which StartWave
 * sets before it first waits.
 */
#include "game/enemies/WaveManager.hpp"

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Text.hpp"
#include "game/enemies/NPCSpawner.hpp"
#include "game/player/FPSPlayer.hpp"

namespace sf {

ENG_REGISTER_RECORD(MultiDimensionalInt) {
    r.field("NpcCounts", &MultiDimensionalInt::NpcCounts);
    r.field("NpcLoads", &MultiDimensionalInt::NpcLoads);
    r.field("NpcDelay", &MultiDimensionalInt::NpcDelay);
    r.field("NpcTypes", &MultiDimensionalInt::NpcTypes);
}

ENG_REGISTER_COMPONENT(WaveManager) {
    t.field("NpcSpawners", &WaveManager::NpcSpawners);
    t.field("waves", &WaveManager::waves);
    t.field("warmupTime", &WaveManager::warmupTime);
    t.field("waveStartFx", &WaveManager::waveStartFx);
    t.field("waveEndFx", &WaveManager::waveEndFx);
    t.field("waveEndSloMoTime", &WaveManager::waveEndSloMoTime);
    t.field("waveText", &WaveManager::waveText);
    t.field("warmupText", &WaveManager::warmupText);
    t.op("NextWave", &WaveManager::NextWave);
    t.validate([](const WaveManager& w, std::vector<std::string>& errs) {
        if (w.warmupTime < 0.0f) errs.push_back("warmupTime must not be negative");
        for (std::size_t i = 0; i < w.waves.size(); ++i) {
            const auto& wave = w.waves[i];
            std::string where = "waves[" + std::to_string(i) + "]";
            for (std::size_t k = 0; k < wave.NpcCounts.size(); ++k) {
                if (wave.NpcCounts[k] < 0) errs.push_back(where + ".NpcCounts[" + std::to_string(k) + "] must not be negative");
                if (wave.NpcCounts[k] > 0 && k < wave.NpcLoads.size() && wave.NpcLoads[k] < 1)
                    errs.push_back(where + ".NpcLoads[" + std::to_string(k) + "] must be at least 1 for a spawner with soldiers");
            }
            for (std::size_t k = 0; k < wave.NpcDelay.size(); ++k)
                if (wave.NpcDelay[k] < 0.0f) errs.push_back(where + ".NpcDelay[" + std::to_string(k) + "] must not be negative");
        }
    });
}

namespace {

constexpr float kWaveBannerTime = 3.0f;  // the wave number shows alone this long
constexpr float kFadeAt = -2.75f;       // the warm-up line fades this long after the start

// A wave's lists may be shorter than the spawner list; an index past the end gives the fallback
// instead of reading out of bounds.
template <class T>
T at(const std::vector<T>& v, std::size_t i, T fallback) {
    return i < v.size() ? v[i] : fallback;
}

void playAt(eng::World& w, const std::string& clip, const eng::Component& where) {
    if (!clip.empty()) eng::AudioSource::PlayClipAtPoint(w, clip, where.transform().position(), 1.0f);
}

}  // namespace

void WaveManager::Start() { NextWave(); }

void WaveManager::NextWave() {
    stopSequence("StartWave");
    startSequence("StartWave", StartWave());
}

void WaveManager::NpcKilled() {
    ++killedNpcs;
    // During the warm-up the target can be 0, which any kill would meet, so the flag holds the
    // next wave back.
    if (killedNpcs >= NpcsToSpawn && !warmingUp) NextWave();
}

eng::Sequence WaveManager::StartWave() {
    // waveNumber is still 0 on the first run, so no end sound or slow motion plays before the
    // first wave.
    bool waveEnded = waveNumber > 0;
    killedNpcs = 0;
    NpcsToSpawn = 0;
    warmingUp = true;
    ++waveNumber;
    // The number counts from 1 and wraps: with 3 waves, 3 becomes 4 and then 1 again.
    if (waveNumber > static_cast<int>(waves.size())) waveNumber = 1;
    if (waveEnded) {
        playAt(world(), waveEndFx, *this);
        if (auto* player = world().findObjectOfType<FPSPlayer>()) player->startBulletTime(waveEndSloMoTime);
    }
    const MultiDimensionalInt* wave = waves.empty() ? nullptr : &waves[static_cast<std::size_t>(waveNumber - 1)];
    for (std::size_t i = 0; i < NpcSpawners.size(); ++i) {
        NPCSpawner* s = NpcSpawners[i].get();
        if (!s) continue;
        s->pauseSpawning = true;
        s->unlimitedSpawning = false;
        s->spawnedNpcAmt = 0;
        s->WaveManager = this;
        if (wave) {
            // A missing count means 0, but a missing load or delay keeps the spawner's present
            // value, which may come from an earlier wave. With counts {4, 2} and three spawners,
            // the third gets 0 and the total is 6.
            s->NpcsToSpawn = std::max(0, at(wave->NpcCounts, i, 0));
            s->maxActiveNpcs = at(wave->NpcLoads, i, s->maxActiveNpcs);
            s->spawnDelay = at(wave->NpcDelay, i, s->spawnDelay);
            if (auto type = at(wave->NpcTypes, i, eng::Ref<eng::GameObject>{})) s->NPCPrefab = {type};
        } else {
            s->NpcsToSpawn = 0;
        }
        NpcsToSpawn += s->NpcsToSpawn;
    }
    if (auto* text = waveText.get()) text->text = "Wave " + std::to_string(waveNumber);
    if (auto* text = warmupText.get()) {
        text->text.clear();
        text->color.a = 1.0f;
    }
    co_await eng::Wait(kWaveBannerTime);

    startTime = static_cast<float>(world().time().time());
    bool started = false;
    while (true) {
        // Measured from the end of the banner wait, so the warm-up comes on top of it. Rounding up
        // shows 30 while 29.4 seconds are left. The value keeps falling below zero after the
        // start, which is what times the fade.
        countDown = warmupTime - (static_cast<float>(world().time().time()) - startTime);
        if (countDown > 0.0f) {
            if (auto* text = warmupText.get())
                text->text = "Warmup: " + std::to_string(static_cast<int>(std::ceil(countDown)));
        } else if (!started) {
            started = true;
            warmingUp = false;
            for (auto& ref : NpcSpawners)
                if (auto* s = ref.get()) {
                    s->pauseSpawning = false;
                    s->spawnTime = -s->spawnDelay;  // the first soldier comes at once
                }
            playAt(world(), waveStartFx, *this);
            if (auto* text = warmupText.get()) text->text = "Fight!";
            // A wave with nobody to spawn is over as soon as it starts.
            if (NpcsToSpawn <= 0 && !waves.empty()) {
                // NextWave stops this very sequence and starts another, so nothing may follow but
                // the return. With no waves configured this branch is skipped, or the empty wave
                // would restart itself forever.
                NextWave();
                co_return;
            }
        } else if (countDown <= kFadeAt) {
            if (auto* text = warmupText.get()) {
                text->color.a = 0.0f;
                text->text.clear();
            }
            co_return;
        }
        co_await eng::Wait(0);
    }
}

}  // namespace sf
