#pragma once
// Scene and prefab files (JSON) and their validation.
//
//   {"name": "Gameplay",
//    "objects": [
//      {"id": "player", "name": "Player", "tag": "Player", "layer": 11, "active": true,
//       "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//       "components": [{"type": "FPSPlayer", "enabled": true,
//                       "fields": {"hitPoints": 100, "camera": {"ref": "cam"}}}],
//       "children": [ ... ]},
//      {"prefab": "prefabs/soldier.json", "id": "s1", "position": [4,0,9],
//       "fields": {"AI": {"huntPlayer": true}}}]}
//
// A prefab file has the same shape with a single "root" object instead of "objects".
// References: {"ref": "id"} to an object, {"ref": "id", "component": "Type"} to a
// component; ids are unique per file (ids inside a prefab are local to it) and are
// resolved after all objects exist. Fields not given keep their defaults.
//
// A scene part has a scene's shape plus "partOf", the scene file it belongs to:
//   {"name": "StoryMode", "partOf": "scenes/Gameplay.json", "objects": [ ... ]}
// It is loaded into that scene while the scene is loaded (SceneManager::loadPart), so a
// scene pays only for the parts it uses: its objects become more roots of the scene and
// share the scene's ids (its references may point at the scene's objects; its own ids
// may not repeat the scene's).
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Object.hpp"

namespace eng {

class World;
class GameObject;

// The ids of a loaded scene's objects (a part's too, once loaded), for its parts.
using SceneIds = std::map<std::string, Ref<GameObject>>;

struct ContentError {
    std::string file;  // path relative to the content folder
    std::string where; // JSON path, e.g. /objects/3/components/0/fields/hitPoints
    std::string reason;
    std::string text() const { return file + ": " + (where.empty() ? "" : where + ": ") + reason; }
};

struct ContentLimits {
    std::size_t maxFileBytes = 8u << 20;
    int maxDepth = 64;          // JSON nesting
    int maxPrefabDepth = 8;     // prefabs inside prefabs
    std::size_t maxObjects = 100000;
};

// Reads content files from one folder (the content root). Paths are relative to it
// and may not leave it.
class ContentStore {
public:
    explicit ContentStore(std::string root = {});
    const std::string& root() const { return root_; }
    void setRoot(std::string root) { root_ = std::move(root); }
    ContentLimits limits;

    // Parses JSON text with the depth limit; on failure returns false and appends an error.
    bool parseJson(const std::string& text, const std::string& file, nlohmann::json& out,
                   std::vector<ContentError>& errors) const;
    // Reads and parses a JSON file; on failure returns false and appends an error.
    bool readJson(const std::string& relPath, nlohmann::json& out, std::vector<ContentError>& errors) const;
    // The resolved full path, or empty when relPath is absolute or leaves the root.
    std::string resolve(const std::string& relPath) const;
    // Every *.json file below the root (relative paths, sorted).
    std::vector<std::string> listJsonFiles() const;

private:
    std::string root_;
};

// Instantiates scene data into a world. All objects of one call are created first,
// then every field is set (so references can point anywhere in the file), then they
// wake together (World::beginLoad/endLoad). On any error nothing is left in the world.
class SceneInstantiator {
public:
    SceneInstantiator(World& world, const ContentStore& content) : world_(world), content_(content) {}

    // A whole scene document ({"name", "objects"}). Returns the created roots and, when
    // asked, the ids of its objects. The caller ends the load (World::endLoad).
    bool instantiateScene(const nlohmann::json& doc, const std::string& file, std::vector<GameObject*>* roots,
                          std::vector<ContentError>& errors, SceneIds* ids = nullptr);
    // A scene part ({"name", "partOf", "objects"}) into the scene `sceneFile` whose ids are
    // `ids`; the part's own ids are added to them. Wakes its objects at once unless the
    // world is loading. On any error nothing of the part is left.
    bool instantiatePart(const nlohmann::json& doc, const std::string& file, const std::string& sceneFile,
                         SceneIds& ids, std::vector<GameObject*>* roots, std::vector<ContentError>& errors);
    // One prefab file as a new object (woken at once unless the world is loading).
    GameObject* instantiatePrefab(const std::string& prefabPath, GameObject* parent, std::vector<ContentError>& errors);
    // Checks a scene, part or prefab document without keeping anything (a part inside the
    // scene it names).
    bool validate(const nlohmann::json& doc, const std::string& file, std::vector<ContentError>& errors);

private:
    World& world_;
    const ContentStore& content_;
};

}  // namespace eng
