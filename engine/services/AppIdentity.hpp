#pragma once
// Who we are: the application's own identifier (a setting) and a random
// per-install device identifier. The device identifier is a UUID version 4
// kept in "<data folder>/device-id"; it is created on first use, replaced when
// the file is corrupt, and never derived from the hardware.
#include <cstdint>
#include <string>

namespace eng {

class AppIdentity {
public:
    static constexpr const char* kDefaultApplicationId = "com.strikeforce.game";

    // dataDir empty: the user's data folder, the one that holds the saved settings.
    explicit AppIdentity(std::string dataDir = {});
    // Nothing is read or written: the device identifier lasts for this run.
    static AppIdentity memoryOnly();

    const std::string& applicationId() const { return applicationId_; }
    void setApplicationId(std::string id) { applicationId_ = std::move(id); }

    // Loads or creates the device identifier. If the file cannot be written the
    // identifier still works for this run (and a line is logged).
    const std::string& deviceId();
    std::string deviceIdPath() const;  // "" when memory-only
    const std::string& dataDir() const { return dataDir_; }

    static std::string defaultDataDir();
    static std::string newUuidV4();
    // The same seed always gives the same identifier (headless runs repeat exactly).
    static std::string uuidV4FromSeed(std::uint64_t seed);
    // Uses `id` for this run without touching the stored one; false (unchanged) if it
    // is not a version-4 UUID.
    bool useDeviceIdForThisRun(const std::string& id);
    // Lower-case 8-4-4-4-12 hexadecimal with the version-4 and variant bits.
    static bool isUuidV4(const std::string& text);

private:
    std::string applicationId_ = kDefaultApplicationId;
    std::string dataDir_;
    std::string deviceId_;
    bool persist_ = true;
};

}  // namespace eng
