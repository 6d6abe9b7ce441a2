#pragma once
// Shared handling of the lists our servers hand out (promoted games, further
// missions): reading a downloaded JSON array entry by entry with strict checks of
// each field, and keeping the downloaded thumbnails for the renderer.
//
// Everything here is outside input. A bad entry is skipped with one log line that
// names the list, the entry and the field; a bad body is refused with a reason.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/DecodedImage.hpp"

namespace sf::remote {

// Past this many entries the rest of a list is ignored (logged).
constexpr std::size_t kMaxEntries = 50;
// Names, identifiers and other short texts.
constexpr std::size_t kMaxTextLength = 256;
// Thumbnails bigger than this on either side are refused.
constexpr int kMaxPictureSide = 1024;
// All kept thumbnails together (distinct addresses), in bytes of pixels.
constexpr std::size_t kMaxPictureBytes = 96u << 20;

// The objects of a downloaded top-level array, at most kMaxEntries of them, with
// each one's index in the array (what messages about an entry name). Elements
// that are not objects and entries past the limit are logged under `list`.
bool readEntries(std::string_view list, std::string_view body, std::vector<nlohmann::json>& entries,
                 std::vector<std::size_t>& positions, std::string& error);

// Checks the fields of one entry; the first problem wins and names its field.
class EntryCheck {
public:
    // index: the entry's position in the downloaded array.
    EntryCheck(std::string list, std::size_t index, const nlohmann::json& entry);

    // A text of at most maxLength characters. Whole numbers are taken as their
    // decimal text. Absent or null: empty when optional, a problem when required.
    bool text(const char* key, std::string& out, bool required, std::size_t maxLength = kMaxTextLength);
    // A required http or https address with a host, that both the downloader and
    // the URL opener accept.
    bool address(const char* key, std::string& out);
    // An optional priority: a text of at most 8 characters or a whole number 0..99
    // (taken as its decimal text).
    bool priority(const char* key, std::string& out);

    bool ok() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    // "<list>: skipped entry <n>: field '<key>' <problem>".
    void logSkip() const;

private:
    bool fail(const char* key, const std::string& why);
    const nlohmann::json* find(const char* key) const;

    std::string list_;
    std::size_t index_;
    const nlohmann::json& entry_;
    std::string problem_;
};

// Why an address may not be fetched or opened; empty when it may.
std::string checkAddress(const std::string& url);

// Downloaded thumbnails by sprite name, for the front end to upload as textures
// under that name; the sprite size is published to Image::spriteSizes() at once.
class RemotePictures {
public:
    // Keeps the picture downloaded from `url` and returns its sprite name (the same
    // address always gets the same name and replaces the old picture). Empty, with
    // a reason, when the picture is too large or the store is full.
    static std::string put(const std::string& url, eng::DecodedImage picture, std::string& error);
    static const eng::DecodedImage* find(std::string_view sprite);
    static std::size_t count();
    static std::size_t bytes();
    static void clear();
    static std::string spriteName(const std::string& url) { return "remote/" + url; }
};

}  // namespace sf::remote
