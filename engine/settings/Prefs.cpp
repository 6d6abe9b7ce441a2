/*
 * Keeps typed settings in a map and saves them as one JSON file with a backup beside it. open
 * fills the map from the main file, or from "<path>.bak" when that one is missing or bad; the
 * getters and setters then work on memory alone. A setter that changes something marks the store
 * dirty, and flush turns the map into text with serialize and hands it to writeFile, which swaps
 * the new file in. parse is the strict reverse of serialize: one bad entry rejects the whole file.
 * fileIsGood_ records whether the file at path_ is fit to become the next backup.
 */
#include "engine/settings/Prefs.hpp"

#include "engine/core/Application.hpp"
#include "engine/core/Reflect.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace eng {
namespace {
using json = nlohmann::json;
using Values = std::map<std::string, Prefs::Value>;

// parse demands exactly this marker and version, so changing either makes files already saved
// count as bad.
constexpr const char* kFormat = "strikeforce-prefs";
constexpr int kVersion = 1;

// Problems with the saved settings are for the person at the terminal too.
void logLine(const std::string& text) { Log::warning("prefs: " + text); }

// With the replace handler, bytes that are not valid UTF-8 are written as the replacement
// character; the default handler would throw in the middle of a save.
std::string dumpJson(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// The shortest decimal that reads back as exactly f, so the file stays readable
// ("0.1" rather than "0.100000001490116"); the widened double is the exact fallback.
double floatForFile(float f) {
    char buf[32];
    double d = f;
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // For 0.1f the buffer holds "0.1", which reads back as the double 0.1 and narrows to the same
    // float, so 0.1 is stored. The sign is compared separately because -0 == 0 is true.
    if (r.ec == std::errc() && std::from_chars(buf, r.ptr, d).ec == std::errc() && static_cast<float>(d) == f &&
        std::signbit(d) == std::signbit(f))
        return d;
    return f;
}

// JSON has no way to write NaN or the infinities as numbers, so they are stored as these strings,
// which readEntry turns back into floats.
json floatJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return floatForFile(f);
}

// Reads one entry's value; an empty result error means it is valid.
std::string readEntry(const json& kind, const json& value, Prefs::Value& out) {
    // A kind that is not a string equals none of these names and ends as unknown. out is assigned
    // only once the value has passed its checks.
    if (kind == "int") {
        if (!value.is_number_integer()) return "int value is not an integer";
        // Large unsigned numbers are compared as unsigned, as they would turn negative if read as
        // int64 first. 2147483647 and -2147483648 fit; 2147483648 does not.
        bool fits = value.is_number_unsigned()
                        ? value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max())
                        : value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                              value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) return "int value " + value.dump() + " is outside the 32-bit range";
        out = static_cast<std::int32_t>(value.get<std::int64_t>());
    } else if (kind == "float") {
        if (value == "nan") out = std::numeric_limits<float>::quiet_NaN();
        else if (value == "inf") out = std::numeric_limits<float>::infinity();
        else if (value == "-inf") out = -std::numeric_limits<float>::infinity();
        else if (!value.is_number()) return "float value is not a number";
        else {
            // A number such as 1e39 is too big for a float and is refused here; infinity is
            // accepted only in its string form.
            auto f = static_cast<float>(value.get<double>());
            if (!std::isfinite(f)) return "float value " + value.dump() + " is outside the float range";
            out = f;
        }
    } else if (kind == "text") {
        if (!value.is_string()) return "text value is not a string";
        out = value.get<std::string>();
    } else {
        return "unknown kind " + dumpJson(kind);
    }
    return {};
}

// Missing is kept apart from Bad because a first run without a file is normal, while a bad file
// has to be moved aside and reported.
enum class Load { Ok, Missing, Bad };

// Reads and checks one file; on Bad, why says what is wrong with it.
Load loadFile(const std::string& path, Values& out, std::string& why) {
    // why must be empty on entry: it also serves as the failure flag that decides whether the text
    // is parsed.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file there at all (ENOTDIR: a part of the path is a file, not a folder).
        if (errno == ENOENT || errno == ENOTDIR) return Load::Missing;
        why = std::strerror(errno);
        return Load::Bad;
    }
    std::string text;
    struct stat st {};
    // The checks use the open descriptor, so they describe the very file that is read, even if the
    // path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode)) why = "not a regular file";
    else if (std::size_t(st.st_size) > Prefs::kMaxFileBytes) why = "larger than 8 MiB";
    else {
        // Read to the end, not just st_size bytes, but never past the cap (the file may grow).
        char buf[65536];
        text.reserve(std::size_t(st.st_size));
        // The loop may end with slightly more than the cap in text; parse then refuses it by its
        // size.
        while (text.size() <= Prefs::kMaxFileBytes) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) why = std::strerror(errno);
            if (n <= 0) break;
            text.append(buf, std::size_t(n));
        }
    }
    ::close(fd);
    if (why.empty()) out = Prefs::parse(text, why);
    return why.empty() ? Load::Ok : Load::Bad;
}

// Moves a bad file out of the way under a fresh name so nothing is ever overwritten.
std::string keepAside(const std::string& path) {
    // The first free number wins: with ".corrupt-1" present, the file becomes ".corrupt-2". lstat
    // also sees a dangling symlink, so its name counts as taken.
    for (int n = 1; n < 100000; ++n) {
        std::string to = path + ".corrupt-" + std::to_string(n);
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), to.c_str()) != 0)
            return "could not keep it aside as " + to + ": " + std::strerror(errno);
        // open looks for the "kept as " prefix to tell success from failure, so the wording must
        // stay in step with it.
        return "kept as " + to;
    }
    return "could not keep it aside: too many corrupt files";
}

bool sameValue(const Prefs::Value& a, const Prefs::Value& b) {
    // Compare floats by their bits so -0 replaces 0 and a NaN equals itself.
    if (auto* fa = std::get_if<float>(&a))
        if (auto* fb = std::get_if<float>(&b)) return std::memcmp(fa, fb, sizeof(float)) == 0;
    // Values of different kinds are unequal, so storing the float 1 over the int 1 counts as a
    // change.
    return a == b;
}

// Gives null both for an absent key and for a value of another kind. The pointer leads into the
// map, so it is good only until that entry is removed or replaced.
template <class T>
const T* lookup(const Values& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}
}  // namespace

// writeFile makes its file calls through these methods, so the object given to setFileOps can
// stand in for them; loadFile, keepAside and canSave call the system directly. O_TRUNC empties a
// temporary file left by an interrupted save.
int Prefs::FileOps::create(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}
int Prefs::FileOps::openDir(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
long Prefs::FileOps::write(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int Prefs::FileOps::sync(int fd) { return ::fsync(fd); }
int Prefs::FileOps::close(int fd) { return ::close(fd); }
int Prefs::FileOps::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}
int Prefs::FileOps::link(const std::string& from, const std::string& to) { return ::link(from.c_str(), to.c_str()); }
int Prefs::FileOps::remove(const std::string& path) { return ::unlink(path.c_str()); }
Prefs::FileOps& Prefs::FileOps::real() {
    static FileOps ops;
    return ops;
}

Prefs& Prefs::instance() {
    // The initialiser of a static runs once, so the listeners are registered a single time however
    // often instance() is called. p is static as well, which lets the lambdas use it without
    // capturing it.
    static Prefs& prefs = [] () -> Prefs& {
        static Prefs p;
        // The game's store is written out whenever the application quits or pauses.
        Application::addQuitListener([] { p.flush(); });
        Application::addPauseListener([](bool paused) {
            if (paused) p.flush();
        });
        return p;
    }();
    return prefs;
}

// Returns false only when the main file was bad and the backup could not replace it. Earlier
// contents are dropped without being saved, so flush first if they matter.
bool Prefs::open(const std::string& path) {
    path_ = path;
    inMemory_ = false;
    values_.clear();
    dirty_ = false;
    fileIsGood_ = false;
    setAside_.clear();
    startedFromBackup_ = false;
    std::string why;
    Load main = loadFile(path, values_, why);
    if (main == Load::Ok) {
        // Lets the next save link this file as the backup. After a start from the backup it stays
        // false, so that save leaves the good ".bak" alone.
        fileIsGood_ = true;
        return true;
    }
    if (main == Load::Bad) {
        const std::string aside = keepAside(path);
        logLine(path + " is corrupt (" + why + "); " + aside);
        // 8 is the length of "kept as ". If the move failed, the bad file is still in its old
        // place, so path itself is reported.
        setAside_ = aside.rfind("kept as ", 0) == 0 ? aside.substr(8) : path;
    }

    const std::string bak = path + ".bak";
    why.clear();
    switch (loadFile(bak, values_, why)) {
        case Load::Ok:
            logLine("using the backup " + bak + " for " + path);
            dirty_ = true;  // so the next flush puts a good main file back
            startedFromBackup_ = true;
            return true;
        case Load::Bad: logLine("backup " + bak + " is unusable too (" + why + ")"); break;
        case Load::Missing: break;
    }
    values_.clear();
    if (main == Load::Missing) return true;
    logLine("starting " + path + " from empty settings");
    return false;
}

// From here on flush and canSave report success without touching the disk.
void Prefs::openInMemory() {
    setAside_.clear();
    startedFromBackup_ = false;
    path_.clear();
    values_.clear();
    inMemory_ = true;
    dirty_ = false;
    fileIsGood_ = false;
}

const std::string& Prefs::path() const { return path_; }

// Has a side effect: folders missing on the way to path_ are created and stay there.
bool Prefs::canSave(std::string& why) const {
    namespace fs = std::filesystem;
    if (inMemory_) return true;
    const std::string dir = fs::path(path_).parent_path().string();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);
    if (ec) {
        why = "cannot create the folder " + dir + ": " + ec.message();
        return false;
    }
    // A real file in the folder: permissions, a read-only disk and a full one all show.
    const std::string probe = path_ + ".probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot write in " + (dir.empty() ? std::string(".") : dir) + ": " + std::strerror(errno);
        return false;
    }
    // One byte is really written because a full disk may still let an empty file be created. errno
    // is saved at once, since close and unlink can change it.
    const bool wrote = ::write(fd, "x", 1) == 1;
    const int err = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote) {
        why = "cannot write in " + dir + ": " + std::strerror(err);
        return false;
    }
    return true;
}

std::string Prefs::defaultPath() {
    // Relative values are invalid by the XDG rules and are ignored.
    std::string base;
    // XDG_DATA_HOME=/data gives /data/strikeforce/prefs.json; without it, HOME=/home/me gives
    // /home/me/.local/share/strikeforce/prefs.json.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            // With no absolute HOME, the user database supplies the folder; if that has no entry
            // either, the path becomes relative to the current directory.
            const passwd* pw = ::getpwuid(::getuid());
            home = pw ? pw->pw_dir : ".";
        }
        base = std::string(home) + "/.local/share";
    }
    return base + "/strikeforce/prefs.json";
}

// The getters do not convert: asking for an int where a float or text is stored gives absent, just
// as for a missing key.
std::int32_t Prefs::getInt(const std::string& key, std::int32_t absent) const {
    auto* v = lookup<std::int32_t>(values_, key);
    return v ? *v : absent;
}
float Prefs::getFloat(const std::string& key, float absent) const {
    auto* v = lookup<float>(values_, key);
    return v ? *v : absent;
}
std::string Prefs::getString(const std::string& key, const std::string& absent) const {
    auto* v = lookup<std::string>(values_, key);
    return v ? *v : absent;
}
void Prefs::setInt(const std::string& key, std::int32_t v) { set(key, v); }
void Prefs::setFloat(const std::string& key, float v) { set(key, v); }
void Prefs::setString(const std::string& key, const std::string& v) { set(key, v); }

// try_emplace gets a copy, so v is still whole for the comparison and the move. Setting an equal
// value again leaves dirty_ alone and so causes no write.
void Prefs::set(const std::string& key, Value v) {
    auto [it, added] = values_.try_emplace(key, v);
    if (!added) {
        if (sameValue(it->second, v)) return;
        it->second = std::move(v);
    }
    dirty_ = true;
}

bool Prefs::hasKey(const std::string& key) const { return values_.count(key) != 0; }
std::optional<Prefs::Kind> Prefs::kindOf(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Relies on Kind listing its values in the order of the variant's alternatives; kKindNames in
    // serialize depends on that order too.
    return static_cast<Kind>(it->second.index());
}
void Prefs::deleteKey(const std::string& key) {
    // Removing a key that was not there changes nothing, so it does not call for a save.
    if (values_.erase(key)) dirty_ = true;
}
void Prefs::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}
// A reference to the live map, not a snapshot: later changes show through it.
const std::map<std::string, Prefs::Value>& Prefs::all() const { return values_; }
bool Prefs::dirty() const { return dirty_; }
// The pointer is only stored, so the object must live through any later flush. Null brings back
// the real file calls.
void Prefs::setFileOps(FileOps* ops) { ops_ = ops; }

// The map is sorted by key, so equal contents give identical bytes. Each entry takes one line,
// such as "volume": {"kind": "float", "value": 0.5}.
std::string Prefs::serialize(const std::map<std::string, Value>& values) {
    static const char* const kKindNames[] = {"int", "float", "text"};
    std::string out = std::string("{\n  \"format\": \"") + kFormat + "\",\n  \"version\": " +
                      std::to_string(kVersion) + ",\n  \"values\": {";
    const char* sep = "\n";
    for (const auto& [key, v] : values) {
        json value = std::visit(
            [](const auto& x) -> json {
                // Floats take their own route because the library would write NaN and infinity as
                // null, which readEntry refuses.
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>) return floatJson(x);
                else return x;
            },
            v);
        out += sep;
        out += "    " + dumpJson(key) + ": {\"kind\": \"" + kKindNames[v.index()] + "\", \"value\": " +
               dumpJson(value) + "}";
        sep = ",\n";
    }
    // An empty map closes on the same line, as "values": {}.
    out += values.empty() ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

// An empty error means success. Failure gives an empty map, which looks the same as a valid file
// without entries, so callers have to check error.
std::map<std::string, Prefs::Value> Prefs::parse(const std::string& text, std::string& error) {
    error.clear();
    auto fail = [&](std::string why) {
        error = std::move(why);
        return Values{};
    };
    if (text.size() > kMaxFileBytes) return fail("larger than 8 MiB");
    if (text.empty()) return fail("empty file");
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        std::string what = e.what();  // drop the library's "[json.exception...] " prefix
        auto cut = what.find("] ");
        return fail("not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
    }
    if (!doc.is_object()) return fail("the top level is not an object");
    for (const auto& [name, unused] : doc.items())
        if (name != "format" && name != "version" && name != "values")
            return fail("unknown member " + dumpJson(name));
    auto fmt = doc.find("format");
    if (fmt == doc.end() || *fmt != kFormat) return fail("the format marker is not \"strikeforce-prefs\"");
    auto ver = doc.find("version");
    if (ver == doc.end() || !ver->is_number_integer()) return fail("the version is missing or not an integer");
    if (*ver != kVersion) return fail("unsupported version " + ver->dump());
    auto entries = doc.find("values");
    if (entries == doc.end() || !entries->is_object()) return fail("\"values\" is missing or not an object");

    Values out;
    for (const auto& [key, entry] : entries->items()) {
        const std::string where = "entry " + dumpJson(key) + ": ";
        // Two members, with both names present, rules out extras. It also makes the lookups of
        // "kind" and "value" below valid.
        if (!entry.is_object() || entry.size() != 2 || !entry.contains("kind") || !entry.contains("value"))
            return fail(where + "not an object with exactly \"kind\" and \"value\"");
        // out[key] creates the entry before it is checked; on an error fail returns a new empty
        // map, so the half-read one is never seen.
        std::string why = readEntry(entry["kind"], entry["value"], out[key]);
        if (!why.empty()) return fail(where + why);
    }
    return out;
}

// After a failure dirty_ stays set, so the next flush tries again.
bool Prefs::flush() {
    if (inMemory_ || !dirty_) return true;
    std::string bytes = serialize(values_);
    // The same limit as in parse, so a file too big to be loaded again is never written.
    if (bytes.size() > kMaxFileBytes) {
        logLine("cannot save " + path_ + ": " + std::to_string(bytes.size()) + " bytes is over the 8 MiB limit");
        return false;
    }
    if (!writeFile(bytes)) return false;
    dirty_ = false;
    fileIsGood_ = true;
    return true;
}

// Replaces path_ with bytes so that a crash at any moment leaves either the old or
// the new file whole, and keeps the old one as "<path>.bak".
bool Prefs::writeFile(const std::string& bytes) {
    FileOps& ops = ops_ ? *ops_ : FileOps::real();
    std::string dir = std::filesystem::path(path_).parent_path().string();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        logLine("cannot save " + path_ + ": cannot create the folder " + dir + ": " + ec.message());
        return false;
    }

    const std::string tmp = path_ + ".tmp";
    int fd = -1;
    auto abandon = [&](const char* step) {
        // The reason is taken first because the close and remove below may change errno. A zero
        // errno, as after a write that returned 0, gives "nothing written".
        std::string why = errno ? std::strerror(errno) : "nothing written";
        if (fd >= 0) ops.close(fd);
        ops.remove(tmp);
        logLine("cannot save " + path_ + ": " + step + " " + tmp + " failed: " + why);
        return false;
    };
    errno = 0;
    fd = ops.create(tmp);
    if (fd < 0) return abandon("creating");
    for (std::size_t done = 0; done < bytes.size();) {
        errno = 0;
        // A write may take only part of the data; the loop goes on from done until all bytes are
        // out.
        long n = ops.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return abandon("writing");
        done += std::size_t(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the new name
    // on an incomplete file.
    if (ops.sync(fd) != 0) return abandon("syncing");
    int closed = ops.close(fd);
    // The descriptor is gone even if close failed, so abandon must not close it again.
    fd = -1;
    if (closed != 0) return abandon("closing");

    // This has to come before the final rename, while path_ still names the old contents. A backup
    // that cannot be refreshed is logged and the save goes on.
    if (fileIsGood_) {
        // Hard-link the current file as the backup (no copy), then swap it in, so that
        // neither "<path>" nor "<path>.bak" is ever missing.
        const std::string bak = path_ + ".bak", bakTmp = bak + ".tmp";
        // link fails if its target name already exists.
        ops.remove(bakTmp);  // left over from an interrupted flush
        if (ops.link(path_, bakTmp) != 0 || ops.rename(bakTmp, bak) != 0)
            logLine("cannot refresh the backup " + bak + ": " + std::strerror(errno));
        // Renaming one link of a file over another link of it does nothing, which happens
        // when an earlier flush got this far and then failed: drop the spare link.
        ops.remove(bakTmp);
    }
    // rename replaces the target in one step, so a reader finds either the old file or the new
    // one.
    if (ops.rename(tmp, path_) != 0) return abandon("renaming");

    // Syncing the folder makes the rename itself last through a power cut. The new file is already
    // in place, so a failure here is logged but the save still counts as done.
    int dfd = ops.openDir(dir);
    if ((dfd < 0 || ops.sync(dfd) != 0) && errno != EINVAL)  // EINVAL: the folder cannot be synced at all
        logLine("saved " + path_ + " but syncing the folder " + dir + " failed: " + std::strerror(errno));
    if (dfd >= 0) ops.close(dfd);
    return true;
}

}  // namespace eng
