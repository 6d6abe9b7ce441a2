/*
 * Supplies a version 4 UUID for the device and keeps it in a file between runs. deviceId() does
 * the work on first use: it returns a cached value, else reads the file, else generates an
 * identifier and tries to save it. persist_ decides whether the file is involved at all;
 * memoryOnly() and useDeviceIdForThisRun() both clear it. The random and the seeded generator
 * share formatUuidV4, so their results pass isUuidV4 alike.
 */
#include "engine/services/AppIdentity.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Log.hpp"
#include "engine/settings/Prefs.hpp"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Writes through a temporary file and a rename, so a crash leaves either the
// old identifier or the new one, never half of it.
bool writeAtomically(const fs::path& path, const std::string& text, std::string& error) {
    // A failure here is not checked, because opening the file below then fails and reports it.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // Placed beside the target, since a rename cannot cross file systems.
    const fs::path tmp = path.string() + ".tmp";
    // Mode 0600 lets only the owner read or write the file.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + tmp.string();
        return false;
    }
    // A short write counts as failure. The fsync comes before the rename so that the new name does
    // not point at data still waiting to reach the disk.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) {
        error = "cannot write " + tmp.string();
        fs::remove(tmp, ec);
        return false;
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        // The message is built before the remove below, which reuses ec and would wipe the reason.
        error = "cannot replace " + path.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace

AppIdentity::AppIdentity(std::string dataDir) : dataDir_(dataDir.empty() ? defaultDataDir() : std::move(dataDir)) {}

std::string AppIdentity::defaultDataDir() { return fs::path(Prefs::defaultPath()).parent_path().string(); }

AppIdentity AppIdentity::memoryOnly() {
    // The "/" is a placeholder that keeps the constructor from looking up the default folder; it
    // is cleared at once.
    AppIdentity id("/");
    id.dataDir_.clear();
    id.persist_ = false;
    return id;
}

std::string AppIdentity::deviceIdPath() const {
    return persist_ ? (fs::path(dataDir_) / "device-id").string() : std::string();
}

namespace {
// Declared early because both generators below use it before its definition.
std::string formatUuidV4(std::array<unsigned char, 16> b);
}

std::string AppIdentity::newUuidV4() {
    std::random_device rd;
    std::array<unsigned char, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 4) {
        const unsigned v = rd();
        // Each draw supplies four bytes, low byte first, so four draws fill the array.
        for (std::size_t k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    return formatUuidV4(b);
}

std::string AppIdentity::uuidV4FromSeed(std::uint64_t seed) {
    // The standard fixes this generator's output, and the shifts below do not depend on byte
    // order, so a seed gives the same identifier on every platform.
    std::mt19937_64 gen(seed);
    std::array<unsigned char, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 8) {
        const std::uint64_t v = gen();
        for (std::size_t k = 0; k < 8; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    return formatUuidV4(b);
}

bool AppIdentity::useDeviceIdForThisRun(const std::string& id) {
    if (!isUuidV4(id)) return false;
    deviceId_ = id;
    // Also makes deviceIdPath() return an empty string from now on.
    persist_ = false;
    return true;
}

namespace {
std::string formatUuidV4(std::array<unsigned char, 16> b) {
    // The masks keep the random low bits: 0xff becomes 0x4f here and 0xbf on the next line.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 0x0f];
    }
    return s;
}
}  // namespace

bool AppIdentity::isUuidV4(const std::string& t) {
    if (t.size() != 36) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    // Character 19 is the high half of byte 8. Its top bits are 10, which leaves 8, 9, a or b.
    const char variant = t[19];
    return t[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

const std::string& AppIdentity::deviceId() {
    if (!deviceId_.empty()) return deviceId_;
    if (!persist_) {
        deviceId_ = newUuidV4();
        return deviceId_;
    }
    const fs::path path = deviceIdPath();
    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::string text;
        // A valid file is 37 bytes with its newline, so the limit avoids loading something huge.
        // If the size is too big or cannot be read, text stays empty and the file is treated as
        // corrupt.
        if (fs::file_size(path, ec) <= 256 && !ec) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        }
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (isUuidV4(text)) {
            deviceId_ = text;
            return deviceId_;
        }
        Log::write("device id: " + path.string() + " is corrupt; a new identifier replaces it");
    }
    // Cached before saving, so a failed write still leaves one stable identifier for the run.
    deviceId_ = newUuidV4();
    std::string error;
    if (!writeAtomically(path, deviceId_ + "\n", error))
        Log::write("device id: " + error + "; the identifier lasts for this run only");
    return deviceId_;
}

}  // namespace eng
