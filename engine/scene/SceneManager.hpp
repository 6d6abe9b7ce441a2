#pragma once
// Scenes by name or build index, loaded immediately or asynchronously. The scene
// list lives in the content manifest (content/manifest.json):
//   {"scenes": ["scenes/Boot.json", "scenes/MainMenu.json", "scenes/Gameplay.json"]}
// Index 0 is the boot scene. A load replaces the scene: every object not marked to
// survive scene changes is destroyed, then the new scene's objects are created and
// woken. The time scale is not reset.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/System.hpp"
#include "engine/scene/SceneFile.hpp"

namespace eng {

class GameObject;

// Progress of an asynchronous load; the scene switches over several frames.
class AsyncLoad {
public:
    float progress() const { return progress_; }  // 0..1; 0.9 means ready but held back
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    // When false the load stops at 0.9 until set back to true.
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    int framesLeft_ = 0;
    int index_ = -1;
};

class SceneManager : public System {
public:
    explicit SceneManager(World& w);
    static SceneManager& of(World& w);

    // Reads the manifest from the content folder. Returns false with errors.
    bool setContent(const std::string& contentRoot, std::vector<ContentError>* errors = nullptr);
    const ContentStore& content() const { return content_; }
    const std::vector<std::string>& sceneFiles() const { return scenes_; }
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    // Build index of a scene name ("MainMenu") or -1.
    int indexOf(const std::string& name) const;
    std::string nameOf(int index) const;

    // Loads at the end of the current frame (or at once outside a frame).
    // Returns false (and logs) for an unknown scene.
    bool loadScene(const std::string& name);
    bool loadScene(int buildIndex);
    // Loads now, whatever the frame is doing. Errors are returned and logged; on error
    // the old scene stays. Asked for from a callback of a load under way (an Awake of the
    // new scene, an OnDestroy of the old one), the load follows that one instead (the
    // last such request wins) and true is returned. Refused while the world shuts down.
    bool loadSceneNow(int buildIndex, std::vector<ContentError>* errors = nullptr);
    // Reads the file over a few frames, then switches at the end of a frame.
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);

    const std::string& activeSceneName() const;
    int activeSceneIndex() const;

    // Loads a scene part (SceneFile.hpp) into the scene loaded now: its objects join the
    // scene and wake at once (asked for from an Awake of the scene's own load, before
    // that load ends). Errors name the part's file; they are logged, returned and, during
    // a scene load, make that load report failure. Nothing of a broken part stays.
    bool loadPart(const std::string& file, std::vector<ContentError>* errors = nullptr);
    // The file of the scene loaded now (empty before the first load).
    const std::string& activeSceneFile() const { return sceneFile_; }

    // Prefabs.
    GameObject* instantiate(const std::string& prefabPath, GameObject* parent = nullptr);

    // Errors of the last failed load (file, JSON path, reason).
    const std::vector<ContentError>& lastErrors() const { return lastErrors_; }
    // Number of frames an async load takes to read (tests may shorten it).
    int asyncFrames = 3;

    void update() override;

private:
    ContentStore content_;
    std::vector<std::string> scenes_;
    std::vector<std::string> names_;
    std::vector<std::shared_ptr<AsyncLoad>> pending_;
    std::vector<ContentError> lastErrors_;
    SceneIds sceneIds_;      // of the scene loaded now and its parts
    std::string sceneFile_;  // the scene loaded now
    bool loadRunning_ = false;
    int queuedLoad_ = -1;

    bool loadOne(int buildIndex, std::vector<ContentError>* errorsOut);
};

}  // namespace eng
