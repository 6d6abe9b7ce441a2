/*
 * Keeps pictures in one process-wide map, with a running total of pixel bytes that put, erase and
 * clear keep in step with the entries.
 */
#include "engine/services/PictureStore.hpp"

#include <functional>
#include <map>

namespace eng {
namespace {

struct Store {
    std::map<std::string, PictureStore::Entry, std::less<>> entries;
    std::size_t bytes = 0;
    std::uint64_t revision = 0;
};

Store& store() {
    static Store s;
    return s;
}

}  // namespace

std::uint64_t PictureStore::put(const std::string& name, DecodedImage picture) {
    Store& s = store();
    Entry& e = s.entries[name];
    // The old size leaves the total before the picture is overwritten: with 1000 bytes held,
    // replacing 400 by 100 gives 700.
    s.bytes = s.bytes - e.picture.rgba.size() + picture.rgba.size();
    e.picture = std::move(picture);
    e.revision = ++s.revision;
    return e.revision;
}

// The pointer refers into the map and stays valid until that entry is erased or the store is
// cleared.
const PictureStore::Entry* PictureStore::find(std::string_view name) {
    auto it = store().entries.find(name);
    return it == store().entries.end() ? nullptr : &it->second;
}

bool PictureStore::erase(std::string_view name) {
    Store& s = store();
    auto it = s.entries.find(name);
    if (it == s.entries.end()) return false;
    s.bytes -= it->second.picture.rgba.size();
    s.entries.erase(it);
    return true;
}

void PictureStore::clear() {
    store().entries.clear();
    // The revision counter is not reset, so a name stored again later gets a number not used
    // before.
    store().bytes = 0;
}

std::size_t PictureStore::count() { return store().entries.size(); }
std::size_t PictureStore::bytes() { return store().bytes; }

}  // namespace eng
