/*
 * Turns downloaded list bodies into checked fields and keeps the pictures that belong to them.
 * readEntries splits a body into objects with their original indexes, then the caller runs one
 * EntryCheck over each object, which remembers the first problem for logSkip. Pictures take a
 * separate path: RemotePictures::put applies the limits, then updates the size table, the
 * published sprite sizes and the engine's picture store together. Those three must stay in step,
 * because find and clear go by the names in the size table.
 */
#include "game/promotion/RemoteList.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/services/HttpClient.hpp"
#include "engine/services/JsonRecords.hpp"
#include "engine/services/PictureStore.hpp"
#include "engine/services/UrlOpener.hpp"
#include "engine/ui/Image.hpp"

namespace sf::remote {

bool readEntries(std::string_view list, std::string_view body, std::vector<nlohmann::json>& entries,
                 std::vector<std::size_t>& positions, std::string& error) {
    entries.clear();
    std::size_t skipped = 0;
    if (!eng::json_records::parseObjectArray(body, entries, error, &skipped, eng::json_records::kMaxDepth,
                                             &positions))
        return false;
    if (skipped > 0)
        eng::Log::write(std::string(list) + ": skipped " + std::to_string(skipped) +
                        " element(s) that are not objects");
    // The limit counts objects only: 10 stray numbers plus 45 objects still yield all 45.
    if (entries.size() > kMaxEntries) {
        eng::Log::write(std::string(list) + ": " + std::to_string(entries.size()) + " entries, only the first " +
                        std::to_string(kMaxEntries) + " are used");
        entries.resize(kMaxEntries);
        // Cut together with entries, because callers pair the two by index.
        positions.resize(kMaxEntries);
    }
    return true;
}

std::string checkAddress(const std::string& url) {
    // The opener's rule is the stricter one (length, printable ASCII, no spaces);
    // the downloader's adds curl's own parse of the address.
    if (std::string why = eng::UrlOpener::check(url); !why.empty()) return why;
    return eng::HttpClient::checkAddress(url);
}

// The entry is kept by reference, so the JSON object must outlive the check; the list name is
// owned.
EntryCheck::EntryCheck(std::string list, std::size_t index, const nlohmann::json& entry)
    : list_(std::move(list)), index_(index), entry_(entry) {}

// An explicit null counts as absent, so the callers have a single missing case to handle.
const nlohmann::json* EntryCheck::find(const char* key) const {
    auto it = entry_.find(key);
    if (it == entry_.end() || it->is_null()) return nullptr;
    return &*it;
}

// Returns false so that a check can report and leave in one statement. Later problems are ignored,
// which keeps the log line on the first one, such as "field 'name' is missing".
bool EntryCheck::fail(const char* key, const std::string& why) {
    if (problem_.empty()) problem_ = std::string("field '") + key + "' " + why;
    return false;
}

namespace {
const char* kindOf(const nlohmann::json& v) {
    if (v.is_boolean()) return "a bool";
    if (v.is_number()) return "a number";
    if (v.is_object()) return "an object";
    if (v.is_array()) return "a list";
    // Only strings get this far, since find has already turned null into absent.
    return "a text";
}
}  // namespace

bool EntryCheck::text(const char* key, std::string& out, bool required, std::size_t maxLength) {
    const nlohmann::json* v = find(key);
    if (!v) {
        out.clear();
        return required ? fail(key, "is missing") : true;
    }
    // Collected in a local, so a refused value leaves out as it was.
    std::string got;
    if (v->is_string()) {
        got = v->get<std::string>();
    } else if (v->is_number_integer()) {
        // An integer 7 becomes "7", while 7.5 falls through to the refusal below.
        eng::json_records::toText(*v, got);
    } else {
        return fail(key, std::string("should be a text, not ") + kindOf(*v));
    }
    if (got.size() > maxLength)
        return fail(key, "is " + std::to_string(got.size()) + " characters long (at most " +
                             std::to_string(maxLength) + ")");
    if (required && got.empty()) return fail(key, "is empty");
    out = std::move(got);
    return true;
}

bool EntryCheck::address(const char* key, std::string& out) {
    const nlohmann::json* v = find(key);
    if (!v) return fail(key, "is missing");
    if (!v->is_string()) return fail(key, std::string("should be an address, not ") + kindOf(*v));
    std::string url = v->get<std::string>();
    // Tested ahead of checkAddress so that the message can state the actual length and the limit.
    if (url.size() > eng::UrlOpener::kMaxLength)
        return fail(key, "is " + std::to_string(url.size()) + " characters long (at most " +
                             std::to_string(eng::UrlOpener::kMaxLength) + ")");
    if (std::string why = checkAddress(url); !why.empty()) return fail(key, "is refused: " + why);
    out = std::move(url);
    return true;
}

bool EntryCheck::priority(const char* key, std::string& out) {
    const nlohmann::json* v = find(key);
    if (!v) {
        out.clear();
        return true;
    }
    if (v->is_number()) {
        const double d = v->get<double>();
        // The type counts as well as the value: 5 is accepted, but 5.0 is parsed as a
        // floating-point number and refused, as are -1 and 100.
        if (!v->is_number_integer() || d < 0 || d > 99)
            return fail(key, "should be a whole number from 0 to 99");
        eng::json_records::toText(*v, out);
        return true;
    }
    // A priority sent as text is held to its length only; the 0 to 99 range applies to numbers.
    return text(key, out, false, 8);
}

void EntryCheck::logSkip() const {
    eng::Log::write(list_ + ": skipped entry " + std::to_string(index_) + ": " + problem_);
}

// ---- pictures -------------------------------------------------------------
// The pixels live in the engine's picture store, where the front end finds them;
// here we only keep the sizes of our own entries for the limits.
namespace {
// bytes is always the sum of sizes, so the total limit can be tested without walking the map.
struct Store {
    std::map<std::string, std::size_t, std::less<>> sizes;
    std::size_t bytes = 0;
};
Store& store() {
    static Store s;
    return s;
}
}  // namespace

std::string RemotePictures::put(const std::string& url, eng::DecodedImage picture, std::string& error) {
    if (picture.empty()) {
        error = "picture from " + url + " is empty";
        return {};
    }
    if (picture.width > kMaxPictureSide || picture.height > kMaxPictureSide) {
        error = "picture from " + url + " is " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                ", more than " + std::to_string(kMaxPictureSide) + " pixels a side";
        return {};
    }
    Store& s = store();
    const std::string name = spriteName(url);
    auto it = s.sizes.find(name);
    const std::size_t old = it == s.sizes.end() ? 0 : it->second;
    // A replaced picture gives its bytes back first. With 94 MiB held, a new 4 MiB picture would
    // make 98 and is refused by the 96 MiB limit, but in place of an old 3 MiB one it makes 95 and
    // fits. old is part of bytes, so the subtraction cannot wrap.
    if (s.bytes - old + picture.rgba.size() > kMaxPictureBytes) {
        error = "picture from " + url + " does not fit: downloaded pictures already hold " + std::to_string(s.bytes) +
                " bytes";
        return {};
    }
    s.bytes = s.bytes - old + picture.rgba.size();
    s.sizes[name] = picture.rgba.size();
    // Everything needed from the picture is read before the next line moves it away.
    eng::Image::spriteSizes()[name] = {static_cast<float>(picture.width), static_cast<float>(picture.height)};
    eng::PictureStore::put(name, std::move(picture));
    return name;
}

const eng::DecodedImage* RemotePictures::find(std::string_view sprite) {
    // Names that were not stored through put are not found here, even if the engine's store has
    // them.
    if (!store().sizes.count(sprite)) return nullptr;
    const eng::PictureStore::Entry* e = eng::PictureStore::find(sprite);
    return e ? &e->picture : nullptr;
}

std::size_t RemotePictures::count() { return store().sizes.size(); }
std::size_t RemotePictures::bytes() { return store().bytes; }

void RemotePictures::clear() {
    // The size table is the only record of which pictures are ours, so it is emptied last.
    for (auto& [name, size] : store().sizes) {
        eng::Image::spriteSizes().erase(name);
        eng::PictureStore::erase(name);
    }
    store().sizes.clear();
    store().bytes = 0;
}

}  // namespace sf::remote
