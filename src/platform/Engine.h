#pragma once

#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/ContentLibrary.h"
#include "platform/DebugLog.h"
#include "platform/Event.h"
#include "platform/EventJournal.h"
#include "platform/Input.h"
#include "platform/ObjectTemplate.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/TemplatePlan.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class Component;
class DataFolder;
class FileSystem;
class Physics2D;
class Physics3D;
class Audio;
class Dynamics;
class Vibration;
class Graphics;
class Preferences;

struct EngineOptions {
    std::filesystem::path dataFolder;    // the player's data folder (created when missing)
    std::filesystem::path contentFolder; // empty: the content folder the game was built with
    float fixedFrameTime = 0;            // > 0: Step() advances by this many seconds
    bool echoLog = true;                 // copy the debug log to standard error
    // Every file the engine and the game read or write goes through this; null: the real files.
    std::shared_ptr<FileSystem> fileSystem;
};

// Owns everything of one run of the game: clock, content, component registry, scenes and their objects,
// routines, the debug log and the player's stores. Tests create a fresh one each and step it frame by
// frame. Only one engine exists at a time; class-wide records are cleared when it ends.
class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    // One frame: starts, updates, routines, the physics steps, animation and particles (Dynamics), late
    // updates, end-of-frame routines, deferred destruction, scene loads, and the stores' flush.
    void Step();
    void Step(float unscaledDeltaTime);
    bool InFrame() const { return _inFrame; }
    bool Ending() const { return _ending; }

    // Raised at the start of each frame, before any Start or Update (input is read here), and after the
    // late updates (the frame is drawn here).
    Event<> FrameStarted;
    Event<> FrameUpdated;
    const EngineOptions& Options() const { return _options; }

    platform::Clock& Clock() { return _clock; }
    DebugLog& Log() { return _log; }
    ComponentRegistry& Registry() { return _registry; }
    ContentLibrary& Content() { return _content; }
    // The built form of each template instantiated so far, for the content loaded now.
    TemplatePlans& Plans() { return _plans; }
    SceneManager& Scenes() { return *_scenes; }
    RoutineScheduler& Routines() { return _routines; }
    FileSystem& Files() { return *_files; }
    DataFolder& Data() { return *_data; }
    Preferences& Prefs() { return *_prefs; }
    // The device's touches, accelerometer and back key for this frame.
    platform::Input& Input() { return _input; }
    platform::Physics2D& Physics2D() { return *_physics2D; }
    platform::Physics3D& Physics3D() { return *_physics3D; }
    // Rigid bodies, animation players and particle effects: moved once a frame by game time.
    platform::Dynamics& Dynamics() { return *_dynamics; }
    // The sound device and the clips it plays (a recorder headless and in tests).
    platform::Audio& Audio() { return *_audio; }
    // The device's vibration motor.
    platform::Vibration& Vibration() { return *_vibration; }
    // Materials, textures and the image services that drawing uses.
    platform::Graphics& Graphics() { return *_graphics; }
    // The game's notable moments (shots, magazine changes, scene loads), for replays and tests.
    EventJournal& Journal() { return _journal; }
    // The game's screen in pixels (what the cameras project onto); at least 1 x 1.
    glm::ivec2 ScreenSize() const { return _screenSize; }
    void SetScreenSize(glm::ivec2 size);

    // A new empty object, under `parent` or at the root of the active scene.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Builds an object tree from content; fails with a ContentError and leaves nothing behind when the
    // content is bad.
    SceneObject& Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr);
    SceneObject& Instantiate(std::string_view contentFile, SceneObject* parent = nullptr);

    // Marks for destruction at the end of the frame. Between frames the object goes at once, unless a hook
    // or routine is running (it may be the object's own): then it goes at the end of the next frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Keeps a root object (or the root of this one) alive across scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    // Searches the active scene and the surviving objects; only active objects are found.
    SceneObject* Find(std::string_view name);
    SceneObject* FindWithTag(std::string_view tag);
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);
    template <class T>
    T* FindObjectOfType() {
        T* found = nullptr;
        ForEachActiveObject([&](SceneObject& object) {
            if (!found) found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    // Visits every object of the active scene and the surviving ones, depth first, until `visit` is false.
    void ForEachObject(const std::function<bool(SceneObject&)>& visit);
    void ForEachActiveObject(const std::function<bool(SceneObject&)>& visit);

    // Runs `clear` when this engine ends (class-wide records reset themselves this way).
    void AtEnd(std::function<void()> clear) { _atEnd.push_back(std::move(clear)); }

private:
    friend class SceneObject;
    friend class Component;
    friend class Lifecycle;
    friend class RoutineScheduler;
    friend class SceneManager;
    friend class TemplateBuild;

    SceneObject& CreateObjectIn(Scene& scene, std::string name, SceneObject* parent);
    void FinishConstruction(SceneObject& root);
    void Register(Component& component);
    void Unregister(Component& component);
    const std::string* TypeNameOf(std::type_index type);
    void ProcessDestroyed();
    void DestroyNow(SceneObject& object);
    void RunStarts();
    void RunUpdates(bool late);
    void CloseTickGaps();

    EngineOptions _options;
    platform::Clock _clock;
    DebugLog _log;
    ComponentRegistry _registry;
    ContentLibrary _content;
    TemplatePlans _plans;
    RoutineScheduler _routines{_clock, _log};
    std::shared_ptr<FileSystem> _files;
    std::unique_ptr<DataFolder> _data;
    std::unique_ptr<Preferences> _prefs;
    std::unique_ptr<SceneManager> _scenes;
    platform::Input _input;
    std::unique_ptr<platform::Physics2D> _physics2D;
    std::unique_ptr<platform::Physics3D> _physics3D;
    std::unique_ptr<platform::Dynamics> _dynamics;
    std::unique_ptr<platform::Audio> _audio;
    std::unique_ptr<platform::Vibration> _vibration;
    std::unique_ptr<platform::Graphics> _graphics;
    EventJournal _journal{*this};
    glm::ivec2 _screenSize{1280, 720};

    // The live components whose types have an Update or a LateUpdate, in the order they were added. A
    // destroyed one leaves a null gap, closed before the next updates run.
    std::vector<Component*> _updating;
    std::vector<Component*> _lateUpdating;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<SceneObject>> _destroyedObjects;
    std::vector<Ref<Component>> _destroyedComponents;
    std::vector<std::function<void()>> _atEnd;
    std::unordered_map<std::type_index, std::string> _cppTypeNames; // for components added from code only
    bool _tickGaps = false;
    bool _inFrame = false;
    bool _ending = false;
    int _gameCodeRunning = 0; // hooks and routines on the stack: what they destroy waits for a frame's end
};

} // namespace platform
