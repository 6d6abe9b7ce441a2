#pragma once
// Sound output: an SDL audio device fed by the software mixer, plus the clip
// library (recorded sounds from the content folder, synthesised placeholders
// for the rest). Without an audio device everything still works silently,
// including voices ending on time, so game logic never sees a difference.
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/audio/Mixer.hpp"

namespace app {

struct AudioOptions {
    bool enabled = true;  // false: never touch the audio device
    int sampleRate = 48000;
    int bufferFrames = 1024;
};

class AudioOut {
public:
    AudioOut();
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens the device. Returns false and stays silent when there is none;
    // status() tells why. Safe to call with no display or sound server.
    bool open(const AudioOptions& options = {});
    void close();
    bool active() const { return device_ != 0; }
    const std::string& status() const { return status_; }

    // Reads sounds/*.wav and sounds/*.ogg (clip name = file name without
    // extension), then adds the placeholders the content does not provide.
    // Broken files are reported and skipped. Returns the number of files read.
    int loadClips(const std::string& contentDir);
    void addClip(ClipPtr clip);
    // Exact name, else the placeholder its name suggests, else null (reported once).
    ClipPtr clip(std::string_view name);
    ClipPtr findClip(std::string_view name) const;  // exact name only
    std::vector<std::string> clipNames() const;

    VoiceId play(std::string_view clipName, const VoiceParams& params = {});
    VoiceId play(ClipPtr clip, const VoiceParams& params);
    void stop(VoiceId id);
    void stopAll();
    bool playing(VoiceId id) const;
    double position(VoiceId id) const;
    bool setParams(VoiceId id, const VoiceParams& params);
    void setPaused(VoiceId id, bool paused);
    void setAllPaused(bool paused);

    void setListener(eng::Vec3 position, eng::Quat rotation);
    void setMasterVolume(float volume);
    float masterVolume() const;
    double audioTime() const;  // seconds of sound produced since opening
    int activeVoices() const;

    // Call once per frame. Without a device this advances the mixer by dt
    // so voices end when they would have been heard ending.
    void update(double dt);

    static bool decodeWav(const std::string& path, AudioClip& out, std::string& error);
    static bool decodeOgg(const std::string& path, AudioClip& out, std::string& error);

private:
    static void callback(void* self, unsigned char* stream, int len);

    mutable std::mutex mutex_;
    Mixer mixer_;
    std::map<std::string, ClipPtr, std::less<>> clips_;
    std::map<std::string, bool, std::less<>> reported_;
    std::vector<float> scratch_;
    std::uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
    std::string status_ = "closed";
};

}  // namespace app
