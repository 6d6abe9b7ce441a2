/*
 * Builds short mono sounds sample by sample from decaying envelopes over noise and sines.
 * placeholderFor() maps an arbitrary clip name to one of the fixed names, and
 * makePlaceholderClip() takes such a name, runs its generator, scales the result to a fixed peak
 * and wraps it in a clip. The generators share no state: each one that needs noise seeds its own
 * source with a constant, so equal rates give equal samples.
 */
#include "app/audio/SynthClips.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace app {

namespace {

// Xorshift generator. The seed must not be zero: zero maps to itself, and next() would then return
// -1 for good.
struct Noise {
    std::uint32_t s;
    float next() {  // white noise in -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// One-pole low-pass; a in (0, 1], smaller is darker.
struct LowPass {
    // y carries over between calls, so each layer needs its own filter, called once per sample.
    // With a = 0.5 and y = 0, two inputs of 1 give 0.5, then 0.75.
    float a, y = 0;
    float operator()(float x) { return y += a * (x - y); }
};

constexpr float kTwoPi = 2.0f * eng::kPi;

void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // A silent or empty buffer is left as it is, which avoids dividing by zero. Otherwise a peak
    // of 1.8 with a target of 0.9 halves each sample.
    if (m > 1e-6f)
        for (float& v : s) v *= peak / m;
}

// A gun's report: the muzzle's crack (bright noise, very short), the blast (darker noise),
// a falling low thump for the body and a low-passed tail for the air around it. The kinds
// differ in weight and length, so each gun is told apart by ear.
struct ShotVoice {
    // Decays are rates per second for exp(-t * decay): 60 drops a layer to about 37% in 1/60 s.
    // Tones are LowPass coefficients. The constants below fill these fields by position, so their
    // order matters.
    float seconds, crackDecay, blastTone, blastDecay, thumpFrom, thumpTo, thumpDecay, tailTone, tailDecay;
    float crack, blast, thump, tail;
    std::uint32_t seed;
};

std::vector<float> gunshot(int rate, const ShotVoice& v) {
    Noise n{v.seed};
    LowPass body{v.blastTone}, air{v.tailTone};
    std::vector<float> s(static_cast<size_t>(v.seconds * rate));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float attack = std::min(t / 0.0008f, 1.0f);
        float crack = n.next() * std::exp(-t * v.crackDecay);
        float blast = body(n.next()) * std::exp(-t * v.blastDecay);
        // The pitch glides down during the first 1/8 s; for kRifle at t = 0.0625 it is 110 - 60 *
        // 0.5 = 80 Hz. Adding up the phase keeps the sine continuous while its frequency moves.
        phase += kTwoPi * (v.thumpFrom - (v.thumpFrom - v.thumpTo) * std::min(t * 8.0f, 1.0f)) / rate;
        float thump = std::sin(phase) * std::exp(-t * v.thumpDecay);
        // Fades in over 20 ms, so the tail comes up behind the crack. This is the third draw from
        // n per sample, and the order of draws shapes the sound.
        float tail = air(n.next()) * std::exp(-t * v.tailDecay) * std::min(t / 0.02f, 1.0f);
        s[i] = attack * (v.crack * crack + v.blast * blast + v.thump * thump + v.tail * tail);
    }
    return s;
}

// seconds, crack decay, blast tone, blast decay, thump from/to (Hz), thump decay, tail tone, tail decay,
// then the layers' levels (crack, blast, thump, tail) and the noise seed.
constexpr ShotVoice kRifle{0.45f, 60, 0.35f, 11, 110, 50, 22, 0.05f, 7, 0.6f, 0.9f, 0.8f, 1.5f, 0x1234567u};
constexpr ShotVoice kPistol{0.3f, 90, 0.5f, 18, 170, 100, 32, 0.08f, 12, 0.8f, 0.7f, 0.5f, 1.0f, 0x2345671u};
constexpr ShotVoice kSmg{0.3f, 110, 0.45f, 16, 140, 80, 30, 0.07f, 11, 0.7f, 0.7f, 0.6f, 1.0f, 0x3456712u};
constexpr ShotVoice kShotgun{0.75f, 45, 0.18f, 6, 85, 38, 10, 0.03f, 4.5f, 0.5f, 1.2f, 1.0f, 2.2f, 0x4567123u};
constexpr ShotVoice kSniper{1.0f, 40, 0.22f, 5, 75, 32, 8, 0.025f, 2.8f, 1.0f, 1.1f, 1.0f, 2.6f, 0x5671234u};

std::vector<float> footstep(int rate) {
    Noise n{0xbeef01u};
    LowPass lp{0.08f};
    std::vector<float> s(static_cast<size_t>(0.14f * rate));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float attack = std::min(t / 0.004f, 1.0f);
        phase += kTwoPi * 75.0f / rate;
        s[i] = attack * (lp(n.next()) * 3.0f * std::exp(-t * 45.0f) + 0.5f * std::sin(phase) * std::exp(-t * 35.0f));
    }
    return s;
}

std::vector<float> explosion(int rate) {
    Noise n{0xfeedu};
    LowPass rumble{0.02f}, mid{0.2f};
    std::vector<float> s(static_cast<size_t>(2.2f * rate));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float attack = std::min(t / 0.008f, 1.0f);
        // One draw feeds both filters, so both layers follow the same noise. After one second the
        // rumble's envelope is at about 20%, the mid layer's at 0.25%.
        float w = n.next();
        phase += kTwoPi * (55.0f - 20.0f * std::min(t, 1.0f)) / rate;
        s[i] = attack * (rumble(w) * 6.0f * std::exp(-t * 1.6f) + mid(w) * std::exp(-t * 6.0f) +
                         0.6f * std::sin(phase) * std::exp(-t * 2.5f));
    }
    return s;
}

// A bullet striking: a dull thud with a spray of grit, or with `ring` a struck plate's
// inharmonic ring over it.
std::vector<float> impact(int rate, bool ring) {
    Noise n{ring ? 0x9e3779b9u : 0x7f4a7c15u};
    LowPass thud{0.06f}, grit{0.5f};
    std::vector<float> s(static_cast<size_t>((ring ? 0.35f : 0.2f) * rate));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float w = n.next();
        phase += kTwoPi * (180.0f - 90.0f * std::min(t * 20.0f, 1.0f)) / rate;
        float v = 2.5f * thud(w) * std::exp(-t * 40.0f) + 0.6f * std::sin(phase) * std::exp(-t * 45.0f) +
                  0.5f * (w - grit(w)) * std::exp(-t * 70.0f);
        // 2630 and 4110 Hz are about 1.41 and 2.2 times 1870 Hz; being no whole multiples, they
        // sound like metal rather than a musical note.
        if (ring)
            v += 0.45f * (std::sin(kTwoPi * 1870.0f * t) + 0.7f * std::sin(kTwoPi * 2630.0f * t) +
                          0.5f * std::sin(kTwoPi * 4110.0f * t)) *
                 std::exp(-t * 14.0f);
        s[i] = v;
    }
    return s;
}

std::vector<float> click(int rate) {
    std::vector<float> s(static_cast<size_t>(0.045f * rate));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        s[i] = std::sin(kTwoPi * 1900.0f * t) * std::exp(-t * 110.0f) +
               0.4f * std::sin(kTwoPi * 950.0f * t) * std::exp(-t * 70.0f);
    }
    return s;
}

std::vector<float> reload(int rate) {
    Noise n{0xc1ac4u};
    LowPass lp{0.3f};
    std::vector<float> s(static_cast<size_t>(0.5f * rate));
    // Two metallic clacks: magazine out, magazine in.
    const float hits[2] = {0.02f, 0.28f};
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // Drawn and filtered once per sample, outside the loop over the hits, so both clacks share
        // it and lp advances in step with time.
        float w = n.next();
        float bright = w - lp(w);  // high-passed noise
        float v = 0;
        for (float h : hits) {
            float dt = t - h;
            // Before its time a hit's envelope would be above 1, so it must add nothing yet.
            if (dt < 0) continue;
            v += bright * std::exp(-dt * 70.0f) + 0.5f * std::sin(kTwoPi * 2600.0f * dt) * std::exp(-dt * 90.0f) +
                 0.3f * std::sin(kTwoPi * 420.0f * dt) * std::exp(-dt * 50.0f);
        }
        s[i] = v;
    }
    return s;
}

}  // namespace

// Each name here needs a branch in makePlaceholderClip(), or asking for it gives null.
const std::vector<std::string>& placeholderClipNames() {
    static const std::vector<std::string> names{"gunshot",         "gunshot_pistol", "gunshot_smg", "gunshot_shotgun",
                                                "gunshot_sniper", "footstep",       "explosion",   "impact",
                                                "impact_metal",   "click",          "reload"};
    return names;
}

ClipPtr makePlaceholderClip(std::string_view name, int rate) {
    if (rate <= 0) rate = 44100;
    std::vector<float> s;
    if (name == "gunshot") s = gunshot(rate, kRifle);
    else if (name == "gunshot_pistol") s = gunshot(rate, kPistol);
    else if (name == "gunshot_smg") s = gunshot(rate, kSmg);
    else if (name == "gunshot_shotgun") s = gunshot(rate, kShotgun);
    else if (name == "gunshot_sniper") s = gunshot(rate, kSniper);
    else if (name == "footstep") s = footstep(rate);
    else if (name == "impact") s = impact(rate, false);
    else if (name == "impact_metal") s = impact(rate, true);
    else if (name == "explosion") s = explosion(rate);
    else if (name == "click") s = click(rate);
    else if (name == "reload") s = reload(rate);
    else return nullptr;
    // The layers are summed without a limit and may pass 1, so the level is set here, once the
    // whole sound is known.
    normalise(s, name == "click" ? 0.5f : 0.9f);
    auto c = std::make_shared<AudioClip>();
    c->name = std::string(name);
    c->sampleRate = rate;
    c->channels = 1;
    c->samples = std::move(s);
    return c;
}

std::string placeholderFor(std::string_view clipName) {
    std::string n(clipName);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto has = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (n.find(w) != std::string::npos) return true;
        return false;
    };
    // Most specific first: "grenade_explode" is a blast, "gun_reload" a reload.
    if (has({"explo", "blast", "bomb", "grenade", "boom", "bang"})) return "explosion";
    // Tested before the gun words because "bullet_hit_metal" also contains "bullet"; here it
    // becomes impact_metal.
    if (has({"impact", "ricochet", "bullet_hit", "hit_"})) return has({"metal", "steel"}) ? "impact_metal" : "impact";
    // Handling sounds come before shots: "ak47_draw" gives reload although "ak47" is a gun word.
    if (has({"reload", "magazine", "clip_in", "clip_out", "cock", "bolt", "draw", "switch", "equip"})) return "reload";
    if (has({"step", "foot", "walk", "run", "land", "jump"})) return "footstep";
    // A head shot's reward is a chime, not another shot.
    if (has({"click", "button", "menu", "tap", "select", "ui_", "coin", "reward", "headshot"})) return "click";
    if (has({"shot", "fire", "gun", "shoot", "pistol", "rifle", "ak47", "mp5", "m4", "sniper", "m1911", "bullet",
             "flash"})) {
        // The gun's own report where the name says which gun it is.
        if (has({"sniper"})) return "gunshot_sniper";
        if (has({"shotgun"})) return "gunshot_shotgun";
        if (has({"pistol", "m1911", "sidearm"})) return "gunshot_pistol";
        // These inner words only choose among names the outer list let in: "smg_fire" enters
        // through "fire" and leaves as gunshot_smg.
        if (has({"mp5", "smg"})) return "gunshot_smg";
        return "gunshot";
    }
    return {};
}

}  // namespace app
