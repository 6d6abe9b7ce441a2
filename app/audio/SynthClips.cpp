/*
 * Builds five short mono effects out of seeded noise and decaying sine waves, and maps free-form
 * clip names onto them by keyword. makePlaceholderClip picks a generator by exact name, scales its
 * samples to a set peak and wraps them in a shared clip. placeholderFor returns one of the names
 * that makePlaceholderClip accepts, or an empty string. The generators keep their noise and filter
 * state in locals, so the same name and rate give the same samples whatever was made before.
 */
#include "app/audio/SynthClips.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace app {

namespace {

// Xorshift generator. The seed must not be 0: shifts and xors of 0 stay 0, and next() would return
// -1 for ever.
struct Noise {
    std::uint32_t s;
    float next() {  // white noise in -1..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        // Maps the 32-bit range onto -1..1: 0 gives -1 and 0x80000000 gives 0.
        return static_cast<float>(s) / 2147483648.0f - 1.0f;
    }
};

// One-pole low-pass; a in (0, 1], smaller is darker.
struct LowPass {
    float a, y = 0;
    float operator()(float x) { return y += a * (x - y); }
};

constexpr float kTwoPi = 2.0f * eng::kPi;

// Scales so that the loudest sample lands on peak: a maximum of 1.8 with peak 0.9 halves
// everything. A practically silent buffer is left alone, which avoids dividing by zero.
void normalise(std::vector<float>& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 1e-6f)
        for (float& v : s) v *= peak / m;
}

std::vector<float> gunshot(int rate) {
    Noise n{0x1234567u};
    LowPass body{0.35f};
    std::vector<float> s(static_cast<size_t>(0.38f * rate));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        float crack = n.next() * std::exp(-t * 60.0f);
        float blast = body(n.next()) * std::exp(-t * 11.0f);
        // The pitch drops from 110 to 50 Hz within the first 1/8 s. Adding up the phase per sample
        // keeps the sine continuous while its frequency changes.
        phase += kTwoPi * (110.0f - 60.0f * std::min(t * 8.0f, 1.0f)) / rate;
        float thump = std::sin(phase) * std::exp(-t * 22.0f);
        s[i] = 0.6f * crack + 0.9f * blast + 0.8f * thump;
    }
    return s;
}

std::vector<float> footstep(int rate) {
    Noise n{0xbeef01u};
    LowPass lp{0.08f};
    std::vector<float> s(static_cast<size_t>(0.14f * rate));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / rate;
        // A 4 ms ramp from zero, so the sound does not start with a jump.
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
        float w = n.next();
        phase += kTwoPi * (55.0f - 20.0f * std::min(t, 1.0f)) / rate;
        // Both filters take the same noise sample w, so the rumble and mid layers come from one
        // source.
        s[i] = attack * (rumble(w) * 6.0f * std::exp(-t * 1.6f) + mid(w) * std::exp(-t * 6.0f) +
                         0.6f * std::sin(phase) * std::exp(-t * 2.5f));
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
        float w = n.next();
        float bright = w - lp(w);  // high-passed noise
        float v = 0;
        for (float h : hits) {
            float dt = t - h;
            // Skips a clack that has not begun. With a negative dt the decay would grow instead:
            // 0.28 s early, exp(0.28 * 70) is over 10^8.
            if (dt < 0) continue;
            v += bright * std::exp(-dt * 70.0f) + 0.5f * std::sin(kTwoPi * 2600.0f * dt) * std::exp(-dt * 90.0f) +
                 0.3f * std::sin(kTwoPi * 420.0f * dt) * std::exp(-dt * 50.0f);
        }
        s[i] = v;
    }
    return s;
}

}  // namespace

const std::vector<std::string>& placeholderClipNames() {
    static const std::vector<std::string> names{"gunshot", "footstep", "explosion", "click", "reload"};
    return names;
}

ClipPtr makePlaceholderClip(std::string_view name, int rate) {
    if (rate <= 0) rate = 44100;
    std::vector<float> s;
    if (name == "gunshot") s = gunshot(rate);
    else if (name == "footstep") s = footstep(rate);
    else if (name == "explosion") s = explosion(rate);
    else if (name == "click") s = click(rate);
    else if (name == "reload") s = reload(rate);
    else return nullptr;
    // Clicks peak lower than the other sounds.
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
        // Matches a word anywhere in the lower-cased name, not just whole words.
        for (const char* w : words)
            if (n.find(w) != std::string::npos) return true;
        return false;
    };
    // Most specific first: "grenade_explode" is a blast, "gun_reload" a reload.
    if (has({"explo", "blast", "bomb", "grenade", "boom", "flashbang"})) return "explosion";
    if (has({"reload", "magazine", "clip_in", "clip_out", "cock", "bolt", "draw", "switch", "equip"})) return "reload";
    if (has({"step", "foot", "walk", "run", "land", "jump"})) return "footstep";
    if (has({"click", "button", "menu", "tap", "select", "ui_", "coin", "reward"})) return "click";
    // "flash" is tested this late so that "flashbang" has already become an explosion, while
    // "muzzle_flash" ends up here.
    if (has({"shot", "fire", "gun", "shoot", "pistol", "rifle", "ak47", "mp5", "m4", "sniper", "m1911", "bullet",
             "flash"}))
        return "gunshot";
    return {};
}

}  // namespace app
