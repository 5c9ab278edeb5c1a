#pragma once

#include "platform/Event.h"
#include "platform/Scene.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
class TemplateBuild;

// A scene load in progress. Progress runs from 0 to 0.9 while the scene is built; with activation held
// it stays at 0.9 until activation is allowed, then the new scene replaces the current one and progress
// becomes 1.
class AsyncOperation {
public:
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    // The scene's content was bad; the current scene stays and the debug log says why.
    bool Failed() const { return _failed; }
    bool AllowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool allow) { _allowActivation = allow; }
    const std::string& SceneName() const { return _sceneName; }

    Event<AsyncOperation&> Completed;

private:
    friend class SceneManager;
    std::string _sceneName;
    float _progress = 0;
    bool _done = false;
    bool _failed = false;
    bool _allowActivation = true;
};

// Scenes by name. A scene comes from a builder registered in code, or from content/scenes/<name>.json:
// {"objects": [object nodes...]}. Loading one replaces the active scene; objects kept with
// DontDestroyOnLoad survive.
class SceneManager {
public:
    // Adds objects to the scene being built (through the build, so that they wake with the rest of the
    // scene); runs after the scene's content objects, if any.
    using Builder = std::function<void(TemplateBuild&)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void Register(std::string name, Builder builder);
    bool Exists(std::string_view name) const;

    // Replaces the active scene: at once between frames (bad content throws a ContentError), or at the end
    // of the current frame (bad content is logged). Either way a bad scene leaves the current one as it is.
    // A name that is no scene at all throws an Error.
    void LoadScene(std::string_view name);
    // Builds the scene over the coming frames, one root object per frame. Bad content fails the operation.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    Scene& ActiveScene() { return *_active; }
    Scene& SurvivingScene() { return *_surviving; }

    // Raised after a loaded scene's objects are awake and enabled, before their Start.
    Event<Scene&, LoadSceneMode> SceneLoaded;

    // Called by the engine at the end of each frame.
    void EndOfFrame();

private:
    friend class Engine;
    struct PendingLoad;

    std::unique_ptr<PendingLoad> Prepare(std::string_view name);
    // As Prepare, but bad content is kept in the load, to be reported when the load is processed.
    std::unique_ptr<PendingLoad> PrepareForLater(std::string_view name);
    void Abandon(PendingLoad& load, const std::exception& error);
    // Builds the next root; returns false when everything is built.
    bool BuildNext(PendingLoad& load);
    void Activate(PendingLoad& load);
    void UnloadActive();

    Engine& _engine;
    std::map<std::string, Builder, std::less<>> _builders;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _surviving;
    std::unique_ptr<PendingLoad> _immediate;
    std::vector<std::unique_ptr<PendingLoad>> _async;
};

} // namespace platform
