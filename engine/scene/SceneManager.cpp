/*
 * Keeps the list of scenes named by the content manifest and swaps the world from one to another.
 * The name and index overloads of loadScene, and the asynchronous requests that update() counts
 * down, end in loadSceneNow, which runs loadOne for the actual switch and then any load queued
 * meanwhile by callbacks. loadPart adds objects to the scene already loaded, sharing sceneIds_ and
 * sceneFile_ with loadOne. setContent has to run first, since an index is checked against the list
 * it fills. Failures are logged and returned as values rather than thrown here.
 */
#include "engine/scene/SceneManager.hpp"

#include <filesystem>
#include <utility>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Reflect.hpp"
#include "engine/core/World.hpp"

using nlohmann::json;

namespace eng {

SceneManager::SceneManager(World& w) : System(w) {}

SceneManager& SceneManager::of(World& w) { return w.system<SceneManager>(); }

// Replaces the scene list but leaves the loaded scene and pending asynchronous loads alone. A bad
// entry is reported and skipped while the rest stay usable, so false doesn't mean the list is
// empty. A skipped entry takes no build index: if the second of three is bad, the third gets index
// 1.
bool SceneManager::setContent(const std::string& contentRoot, std::vector<ContentError>* errorsOut) {
    std::vector<ContentError> errors;
    content_.setRoot(contentRoot);
    scenes_.clear();
    names_.clear();
    json manifest;
    if (content_.readJson("manifest.json", manifest, errors)) {
        auto it = manifest.is_object() ? manifest.find("scenes") : manifest.end();
        if (it == manifest.end() || !it->is_array() || it->empty()) {
            errors.push_back({"manifest.json", "/scenes", "expected a non-empty list of scene files"});
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& e = (*it)[i];
                std::string file, name;
                if (e.is_string()) {
                    file = e.get<std::string>();
                    // The stem drops folder and extension: "scenes/MainMenu.json" is named
                    // "MainMenu".
                    name = std::filesystem::path(file).stem().string();
                } else if (e.is_object() && e.contains("file") && e["file"].is_string()) {
                    file = e["file"].get<std::string>();
                    name = e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>()
                                                                        : std::filesystem::path(file).stem().string();
                } else {
                    errors.push_back({"manifest.json", "/scenes/" + std::to_string(i),
                                      "expected a file name or {\"name\", \"file\"}"});
                    continue;
                }
                if (content_.resolve(file).empty()) {
                    errors.push_back({"manifest.json", "/scenes/" + std::to_string(i), "bad scene path \"" + file + "\""});
                    continue;
                }
                // Both vectors grow together, because a build index addresses the same scene in
                // each.
                scenes_.push_back(file);
                names_.push_back(name);
            }
        }
    }
    for (auto& e : errors) Log::write("Content error: " + e.text());
    if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
    return errors.empty();
}

// With duplicate names the first entry wins; a later one can be reached by index only.
int SceneManager::indexOf(const std::string& name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

// Gives an empty string for an index outside the list, so log messages may use it before the index
// has been checked.
std::string SceneManager::nameOf(int index) const {
    return index >= 0 && index < sceneCount() ? names_[static_cast<std::size_t>(index)] : std::string();
}

const std::string& SceneManager::activeSceneName() const { return world().activeSceneName; }
int SceneManager::activeSceneIndex() const { return world().activeSceneIndex; }

bool SceneManager::loadScene(const std::string& name) {
    int i = indexOf(name);
    if (i < 0) {
        Log::write("Scene \"" + name + "\" is not in the scene list");
        return false;
    }
    return loadScene(i);
}

bool SceneManager::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::write("Scene index " + std::to_string(buildIndex) + " is not in the scene list");
        return false;
    }
    // Inside a frame the switch is deferred, so true means accepted, not loaded; a later failure
    // shows up in the log and lastErrors(). Outside a frame the real result is returned.
    if (!world().inFrame()) return loadSceneNow(buildIndex);
    world().runAtEndOfFrame([this, buildIndex] { loadSceneNow(buildIndex); });
    return true;
}

// The result and errorsOut describe the requested load alone. Loads queued by its callbacks run
// afterwards without an error list, and since loadOne clears lastErrors_ at its start,
// lastErrors() then describes the last of them.
bool SceneManager::loadSceneNow(int buildIndex, std::vector<ContentError>* errorsOut) {
    if (world().shuttingDown()) {
        Log::write("Scene load of " + nameOf(buildIndex) + " ignored: the world is shutting down");
        return false;
    }
    if (loadRunning_) {
        // Nested loads would mix two scenes (the outer one wakes both batches).
        queuedLoad_ = buildIndex;
        return true;
    }
    bool ok = loadOne(buildIndex, errorsOut);
    // Loads asked for by the callbacks of the one just done; a bound keeps two scenes
    // that load each other from hanging the game.
    for (int chained = 0; queuedLoad_ >= 0; ++chained) {
        int next = std::exchange(queuedLoad_, -1);
        // Chained loads 0 to 15 run and the next is dropped. The exchange has already emptied the
        // slot, so nothing stays queued for a later call.
        if (chained == 16) {
            Log::write("Scene load of " + nameOf(next) + " dropped: scenes keep asking for loads while loading");
            break;
        }
        loadOne(next, nullptr);
    }
    return ok;
}

// Returns whether lastErrors_ is empty, which differs from whether the scene switched: if a part
// fails while the scene wakes, the new scene is in place and the result is still false.
bool SceneManager::loadOne(int buildIndex, std::vector<ContentError>* errorsOut) {
    loadRunning_ = true;
    lastErrors_.clear();
    bool loaded = false;
    // Checked again here because loadSceneNow and its queue pass indexes on unchecked, and the
    // list may have changed since a deferred request was accepted.
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        lastErrors_.push_back({"manifest.json", "", "no scene with index " + std::to_string(buildIndex)});
    } else {
        const std::string& file = scenes_[static_cast<std::size_t>(buildIndex)];
        json doc;
        std::vector<GameObject*> roots;
        SceneIds ids;
        SceneInstantiator inst(world(), content_);
        // Build the new scene first (asleep), so a broken file leaves the old one intact.
        if (content_.readJson(file, doc, lastErrors_) && inst.instantiateScene(doc, file, &roots, lastErrors_, &ids)) {
            // Old and new objects exist side by side at this point, hence the new roots are handed
            // over. Name, index, ids and file must all be set before endLoad, because an Awake it
            // triggers may call loadPart, which resolves against sceneIds_ and sceneFile_.
            world().unloadSceneObjects(roots);
            world().activeSceneName = nameOf(buildIndex);
            world().activeSceneIndex = buildIndex;
            sceneIds_ = std::move(ids);
            sceneFile_ = file;
            // Parts its objects load as they wake add their own errors (logged by loadPart).
            world().endLoad(true);
            Log::write("Loaded scene " + nameOf(buildIndex));
            loaded = true;
        }
    }
    // Part errors were logged by loadPart already, so a scene that did load logs nothing here.
    if (!loaded)
        for (auto& e : lastErrors_) Log::write("Content error: " + e.text());
    loadRunning_ = false;
    if (errorsOut) errorsOut->insert(errorsOut->end(), lastErrors_.begin(), lastErrors_.end());
    return lastErrors_.empty();
}

bool SceneManager::loadPart(const std::string& file, std::vector<ContentError>* errorsOut) {
    std::vector<ContentError> errors;
    json doc;
    if (content_.readJson(file, doc, errors)) {
        SceneInstantiator inst(world(), content_);
        if (inst.instantiatePart(doc, file, sceneFile_, sceneIds_, nullptr, errors))
            Log::write("Loaded scene part " + file);
    }
    for (auto& e : errors) Log::write("Content error: " + e.text());
    // Outside a scene load this call's errors replace the previous ones, and a success clears
    // them. During one they are appended, as loadOne bases its result on the list.
    if (!loadRunning_) lastErrors_.clear();
    lastErrors_.insert(lastErrors_.end(), errors.begin(), errors.end());
    if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
    return errors.empty();
}

// An unknown scene yields a finished, failed operation instead of null, so callers can poll the
// result without a check. It never enters pending_.
std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(const std::string& name) {
    int i = indexOf(name);
    if (i < 0) {
        Log::write("Scene \"" + name + "\" is not in the scene list");
        auto op = std::make_shared<AsyncLoad>();
        op->failed_ = op->done_ = true;
        return op;
    }
    return loadSceneAsync(i);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncLoad>();
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::write("Scene index " + std::to_string(buildIndex) + " is not in the scene list");
        op->failed_ = op->done_ = true;
        return op;
    }
    op->index_ = buildIndex;
    op->framesLeft_ = std::max(1, asyncFrames);
    pending_.push_back(op);
    return op;
}

// Only the front operation advances, so one held by allowSceneActivation also holds those behind
// it. The countdown reads nothing; the file is read and built in loadSceneNow.
void SceneManager::update() {
    if (pending_.empty()) return;
    // One load at a time, in request order.
    auto op = pending_.front();
    if (op->framesLeft_ > 0) {
        --op->framesLeft_;
        int total = std::max(1, asyncFrames);
        // With asyncFrames at 3, successive updates give 0.3, 0.6 and 0.9; the fourth update
        // schedules the switch.
        op->progress_ = 0.9f * static_cast<float>(total - op->framesLeft_) / static_cast<float>(total);
        return;
    }
    op->progress_ = 0.9f;
    if (!op->allowSceneActivation) return;
    // Removed before the switch runs, so the next update can't schedule it twice. The lambda holds
    // its own reference, which keeps the operation alive if the caller dropped theirs.
    pending_.erase(pending_.begin());
    world().runAtEndOfFrame([this, op] {
        bool ok = loadSceneNow(op->index_);
        op->failed_ = !ok;
        op->progress_ = 1.0f;
        op->done_ = true;
    });
}

// Errors go to the log only; lastErrors() keeps describing scene and part loads.
GameObject* SceneManager::instantiate(const std::string& prefabPath, GameObject* parent) {
    std::vector<ContentError> errors;
    SceneInstantiator inst(world(), content_);
    GameObject* go = inst.instantiatePrefab(prefabPath, parent, errors);
    for (auto& e : errors) Log::write("Content error: " + e.text());
    return go;
}

}  // namespace eng
