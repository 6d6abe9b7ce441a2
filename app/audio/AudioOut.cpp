#include "app/audio/AudioOut.hpp"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/audio/SynthClips.hpp"
#include "app/platform/Diag.hpp"

namespace app {

namespace fs = std::filesystem;

AudioOut::AudioOut() = default;

// Closing first stops the callback before the mixer and mutex it uses are destroyed.
AudioOut::~AudioOut() { close(); }

bool AudioOut::open(const AudioOptions& o) {
    // Runs before the lock is taken: closing waits for a running callback, and that callback may
    // itself be waiting for mutex_.
    close();
    std::lock_guard<std::mutex> lock(mutex_);
    // Set even when no device follows, because update() turns dt into frames with this rate.
    mixer_.setOutputRate(o.sampleRate);
    if (!o.enabled) {
        status_ = "sound off";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        status_ = std::string("no audio: ") + SDL_GetError();
        return false;
    }
    ownsSubsystem_ = true;
    SDL_AudioSpec want{}, have{};
    want.freq = o.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // The clamp keeps the value within Uint16; an unclamped 100000 would wrap to 34464.
    want.samples = static_cast<Uint16>(std::clamp(o.bufferFrames, 64, 8192));
    want.callback = &AudioOut::callback;
    want.userdata = this;
    // SDL converts format and channel count for us; only the rate may change.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        status_ = std::string("no audio device: ") + SDL_GetError();
        // Undoes the successful init above; clearing the flag then stops close() from releasing
        // the subsystem a second time.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    // The device may run at another rate than asked, say 44100 for 48000. Without this, pitch and
    // timing would be off by that ratio. It is set before unpausing, so the first mixed block
    // already uses it.
    mixer_.setOutputRate(have.freq);
    const char* driver = SDL_GetCurrentAudioDriver();
    status_ = std::string("audio ") + (driver ? driver : "?") + " " + std::to_string(have.freq) + " Hz";
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

// Can be called repeatedly or without a device, since the handle and the flag are reset once
// released. Clips and voices stay; voices then advance through update().
void AudioOut::close() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    status_ = "closed";
}

// Runs on SDL's audio thread, so long work under mutex_ elsewhere delays the sound.
void AudioOut::callback(void* self, unsigned char* stream, int len) {
    auto* a = static_cast<AudioOut*>(self);
    std::lock_guard<std::mutex> lock(a->mutex_);
    // SDL counts bytes and the mixer counts stereo frames of 8 bytes: 8192 bytes are 1024 frames.
    a->mixer_.mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float) * 2));
}

// Loads the file, converts it to mono or stereo float and copies the result into out. The sample
// rate is kept, as the mixer resamples while playing.
bool AudioOut::decodeWav(const std::string& path, AudioClip& out, std::string& error) {
    SDL_AudioSpec wav{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buf, &len)) {
        error = path + ": " + SDL_GetError();
        return false;
    }
    const Uint8 channels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, channels, wav.freq) < 0) {
        error = path + ": unsupported sample format (" + SDL_GetError() + ")";
        SDL_FreeWAV(buf);
        return false;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size: 1000
    // bytes of 16-bit mono need 2000 as float, giving 500 samples.
    std::vector<Uint8> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = path + ": cannot convert samples (" + SDL_GetError() + ")";
        return false;
    }
    // len_cvt is only meaningful after a conversion; data already in the target format keeps its
    // loaded length.
    const int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
    out.sampleRate = wav.freq;
    out.channels = channels;
    out.samples.resize(static_cast<size_t>(bytes) / sizeof(float));
    std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(float));
    if (out.samples.empty()) {
        error = path + ": no samples";
        return false;
    }
    return true;
}

bool AudioOut::decodeOgg(const std::string& path, AudioClip& out, std::string& error) {
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &pcm);
    // On failure frames is negative; an empty stream is refused here too, so a clip that decodes
    // has at least one frame.
    if (frames <= 0 || !pcm || channels <= 0) {
        if (pcm) std::free(pcm);
        error = path + ": not a readable Ogg Vorbis file";
        return false;
    }
    const int keep = channels >= 2 ? 2 : 1;
    out.sampleRate = rate;
    out.channels = keep;
    out.samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(keep));
    // The source is interleaved with all its channels, so it is stepped by channels while the
    // output is stepped by keep; channels past the second are dropped. 16384 becomes 0.5 and
    // -32768 becomes -1.
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < keep; ++c)
            out.samples[static_cast<size_t>(f * keep + c)] = pcm[f * channels + c] / 32768.0f;
    std::free(pcm);
    return true;
}

// Searches subfolders too and decodes outside the lock, so a playing device is not held up by file
// reading. Placeholders come last and are not counted in the result.
int AudioOut::loadClips(const std::string& contentDir) {
    int loaded = 0;
    std::error_code ec;
    const fs::path dir = fs::path(contentDir) / "sounds";
    if (fs::is_directory(dir, ec)) {
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            std::string ext = entry.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
            if (ext != ".wav" && ext != ".ogg") continue;
            auto c = std::make_shared<AudioClip>();
            // The folder is not part of the name: ui/click.wav and click.ogg both become "click",
            // and whichever is visited later replaces the other. Only the extension ignores case.
            c->name = entry.path().stem().string();
            std::string err;
            bool ok = ext == ".wav" ? decodeWav(entry.path().string(), *c, err)
                                    : decodeOgg(entry.path().string(), *c, err);
            if (!ok) {
                diag("sound skipped: " + err);
                continue;
            }
            addClip(c);
            ++loaded;
        }
    }
    for (const std::string& name : placeholderClipNames()) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Fills gaps only, so a recorded clip of the same name wins.
        if (!clips_.count(name)) clips_[name] = makePlaceholderClip(name, 44100);
    }
    return loaded;
}

void AudioOut::addClip(ClipPtr clip) {
    // A clip without a name could not be looked up, so it is ignored. An existing name is
    // replaced; voices already playing the old clip hold their own pointer to it.
    if (!clip || clip->name.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    clips_[clip->name] = std::move(clip);
}

// Can add to the library: a missing placeholder is synthesised on first request.
ClipPtr AudioOut::clip(std::string_view name) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::string stand = placeholderFor(name);
    if (!stand.empty()) {
        auto it = clips_.find(stand);
        // Stored under the placeholder's name, not the requested one, so all names that map to it
        // share one clip.
        if (it == clips_.end()) it = clips_.emplace(stand, makePlaceholderClip(stand, 44100)).first;
        return it->second;
    }
    // Remembers the name so that a sound requested every frame logs one line. A clip added later
    // under that name is still found by the exact lookup above.
    if (!reported_.count(name)) {
        reported_.emplace(std::string(name), true);
        diag("sound '" + std::string(name) + "' not found");
    }
    return nullptr;
}

// Unlike clip(), makes no placeholder and reports nothing.
ClipPtr AudioOut::findClip(std::string_view name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = clips_.find(name);
    return it != clips_.end() ? it->second : nullptr;
}

std::vector<std::string> AudioOut::clipNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [n, c] : clips_) out.push_back(n);
    return out;
}

// clip() releases mutex_ before the other overload locks it again. An unknown name arrives there
// as null and gives 0.
VoiceId AudioOut::play(std::string_view clipName, const VoiceParams& params) { return play(clip(clipName), params); }

VoiceId AudioOut::play(ClipPtr c, const VoiceParams& params) {
    if (!c) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.play(std::move(c), params);
}

void AudioOut::stop(VoiceId id) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.stop(id);
}

void AudioOut::stopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.stopAll();
}

bool AudioOut::playing(VoiceId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.playing(id);
}

double AudioOut::position(VoiceId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.position(id);
}

bool AudioOut::setParams(VoiceId id, const VoiceParams& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.setParams(id, params);
}

void AudioOut::setPaused(VoiceId id, bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.setPaused(id, paused);
}

void AudioOut::setAllPaused(bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.setAllPaused(paused);
}

void AudioOut::setListener(eng::Vec3 position, eng::Quat rotation) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.setListener(position, rotation);
}

void AudioOut::setMasterVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    mixer_.setMasterVolume(volume);
}

float AudioOut::masterVolume() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.masterVolume();
}

double AudioOut::audioTime() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.time();
}

int AudioOut::activeVoices() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return mixer_.activeVoices();
}

void AudioOut::update(double dt) {
    // With a device the callback advances the mixer, and mixing here as well would make voices run
    // too fast. The negated test also rejects a NaN dt.
    if (device_ || !(dt > 0)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Keep the silent clock honest but bounded after long stalls.
    int frames = static_cast<int>(std::min(dt, 1.0) * mixer_.outputRate() + 0.5);
    // Two floats per frame; the samples are thrown away, as only the progress of the voices
    // matters. At 48000 Hz a dt of 0.016 mixes 768 frames, and a 5 s stall mixes just 48000.
    scratch_.resize(static_cast<size_t>(frames) * 2);
    mixer_.mix(scratch_.data(), frames);
}

}  // namespace app
