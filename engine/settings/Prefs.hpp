#pragma once
// The saved-settings store: typed values (32-bit int, 32-bit float, text) under
// string keys, kept in one durable file in the user's data folder.
//
// File format "strikeforce-prefs", version 1: UTF-8 JSON, one entry per line, entries
// sorted by the bytes of their keys so the same values always give the same file:
//
//   {
//     "format": "strikeforce-prefs",
//     "version": 1,
//     "values": {
//       "Sensitivity": {"kind": "float", "value": 0.75},
//       "cashKey": {"kind": "int", "value": 1200},
//       "isManualShoot": {"kind": "text", "value": "YES"}
//     }
//   }
//
// - "format", "version" and "values" are the only top-level members; each entry has
//   exactly "kind" and "value". Anything else, a missing member or a wrong JSON type
//   makes the whole file corrupt: entries are never dropped one by one, so a damaged
//   file can never half-load.
// - "int": a JSON integer within -2147483648..2147483647 (1.0 or 1e3 are rejected).
// - "float": a JSON number, written with the fewest digits that read back as exactly
//   the same 32-bit float (-0 keeps its sign). JSON has no NaN or infinity, so those
//   are written as the strings "nan", "inf" and "-inf" (every NaN reads back as the
//   one quiet NaN). A finite number beyond the float range is corrupt.
// - "text": a JSON string. Keys and texts in UTF-8 round-trip byte for byte (NUL
//   included); invalid UTF-8 sequences are written as U+FFFD.
// - A file larger than 8 MiB is corrupt; flush() refuses to write one.
// - An unknown "format" or "version" is corrupt; any change to this layout bumps "version".
//
// Files next to "<path>": "<path>.tmp" (the write in progress), "<path>.bak" (the file
// as it was before the last flush, the fallback when "<path>" is corrupt or missing) and
// "<path>.corrupt-<n>" (corrupt files kept aside for inspection, never overwritten).
//
// Not thread-safe: the game uses it from the main thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace eng {

class Prefs {
public:
    enum class Kind { Int, Float, Text };
    using Value = std::variant<std::int32_t, float, std::string>;

    // The file operations flush() uses, so tests can fail or cut a write at any step.
    // Each returns -1 and sets errno on failure, like the POSIX calls it wraps.
    struct FileOps {
        virtual ~FileOps() = default;
        virtual int create(const std::string& path);   // empty file for writing; returns fd
        virtual int openDir(const std::string& path);  // folder, only to sync it; returns fd
        virtual long write(int fd, const char* data, std::size_t size);
        virtual int sync(int fd);
        virtual int close(int fd);
        virtual int rename(const std::string& from, const std::string& to);
        virtual int link(const std::string& from, const std::string& to);
        virtual int remove(const std::string& path);
        static FileOps& real();
    };

    static constexpr std::size_t kMaxFileBytes = 8u << 20;

    // The process-wide store the game uses. Tests may create their own instances.
    static Prefs& instance();

    // Reads the file at path (or starts fresh when it is missing). A corrupt or
    // truncated file is logged, kept aside as "<path>.corrupt-<n>", and the last
    // good state (the backup "<path>.bak" if valid) or a fresh store is used.
    // Returns false only when nothing could be read and a problem was logged.
    // Replaces whatever the store held before.
    bool open(const std::string& path);
    // In-memory only (no file), starting empty; flush() is then a no-op that returns true.
    void openInMemory();
    const std::string& path() const;
    // What the last open() found wrong, for telling the player: the name the corrupt
    // file was kept aside under ("" when the file was fine or missing), and whether
    // the values came from the backup (otherwise a damaged file means a fresh start).
    const std::string& setAsideFile() const { return setAside_; }
    bool startedFromBackup() const { return startedFromBackup_; }
    // Whether a flush could write the file now (the folder exists or can be made, and
    // a file can be created in it); why says what stands in the way. Leaves nothing behind.
    bool canSave(std::string& why) const;
    // The default location: $XDG_DATA_HOME/strikeforce/prefs.json (or ~/.local/share/...).
    static std::string defaultPath();

    std::int32_t getInt(const std::string& key, std::int32_t absent = 0) const;
    float getFloat(const std::string& key, float absent = 0.0f) const;
    std::string getString(const std::string& key, const std::string& absent = "") const;
    void setInt(const std::string& key, std::int32_t v);
    void setFloat(const std::string& key, float v);
    void setString(const std::string& key, const std::string& v);
    bool hasKey(const std::string& key) const;
    std::optional<Kind> kindOf(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
    const std::map<std::string, Value>& all() const;

    // Writes durably (temp file, fsync, rename, fsync folder). Returns false and logs on failure;
    // the previous file is then untouched. Does nothing when nothing changed since the last
    // load or flush. A failed sync of the folder after the swap is only logged: the new file
    // is already in place.
    bool flush();
    bool dirty() const;

    // Test hook: the file operations flush() goes through (nullptr = the real ones).
    void setFileOps(FileOps* ops);

    // The file text for a set of values, and its parser (empty error = success).
    static std::string serialize(const std::map<std::string, Value>& values);
    static std::map<std::string, Value> parse(const std::string& text, std::string& error);

private:
    void set(const std::string& key, Value v);
    bool writeFile(const std::string& bytes);

    std::string path_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
    bool inMemory_ = true;
    bool fileIsGood_ = false;  // "<path>" holds a valid file we may keep as the backup
    FileOps* ops_ = nullptr;
    std::string setAside_;
    bool startedFromBackup_ = false;
};

}  // namespace eng
