/*
 * Owns the game's services and runs its frames in a fixed order: starts, updates, routines,
 * physics and animation, late updates, then the destruction queued on the way. Destroy marks and
 * queues; ProcessDestroyed and DestroyNow do the tearing down, at once when neither a frame nor
 * game code is running. Components join the update lists through Register and leave them through
 * Unregister, which empties their slot until CloseTickGaps packs the lists. A single file-level
 * pointer names the running engine: the constructor sets it last and the destructor clears it
 * after all objects have ended.
 */
#include "platform/Engine.h"

#include "platform/Component.h"
#include "platform/DataFolder.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Lifecycle.h"
#include "platform/Audio.h"
#include "platform/Dynamics.h"
#include "platform/Physics2D.h"
#include "platform/Physics3D.h"
#include "platform/PlatformComponents.h"
#include "platform/Preferences.h"
#include "platform/TemplateBuild.h"
#include "platform/Vibration.h"
#include "platform/Graphics.h"

#include <algorithm>
#include <cxxabi.h>

namespace platform {

namespace {
Engine* current = nullptr;

// Deferred destruction may cascade (an OnDestroy destroys more); past this many rounds something loops.
constexpr int MaxDestroyRounds = 32;

std::string ReadableTypeName(const std::type_index& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates its result with malloc and leaves freeing it to the caller; freeing
    // null after a failure does nothing. The raw type name stands in when demangling fails.
    std::free(demangled);
    return name;
}
} // namespace

Engine::Engine(EngineOptions options)
    : _options(std::move(options)),
      _content(_options.contentFolder.empty() ? std::filesystem::path(AF_DEFAULT_CONTENT_DIR) : _options.contentFolder) {
    if (current) throw Error("Only one Engine may exist at a time");
    if (_options.dataFolder.empty()) throw Error("The engine needs a data folder");
    _log.SetEcho(_options.echoLog);
    _files = _options.fileSystem ? _options.fileSystem : std::make_shared<RealFileSystem>();
    _data = std::make_unique<DataFolder>(*_files, _options.dataFolder);
    // Two copies of the game writing one folder would undo each other's saves.
    if (IoResult<> locked = _data->Lock(); !locked) {
        if (locked.Error().IsInUse())
            throw Error("Another copy of the game is using the data folder " + _options.dataFolder.string() +
                        "; only one copy can run on a data folder at a time");
        _log.Warning(
            "Could not lock the data folder, so another copy of the game could use it at the same time: " +
            locked.Error().message);
    }
    // Runs after the lock attempt, because without the lock nothing is removed, and before
    // Preferences is given the folder.
    const DataFolder::CleanUp cleanUp = _data->RemoveUnfinishedWrites();
    for (const std::string& name : cleanUp.removed) _log.Info("Removed an unfinished write " + name);
    for (const std::string& failure : cleanUp.failures)
        _log.Warning("Could not remove an unfinished write: " + failure);
    _prefs = std::make_unique<Preferences>(*_data, _log);
    _scenes = std::make_unique<SceneManager>(*this);
    _physics2D = std::make_unique<platform::Physics2D>();
    _physics3D = std::make_unique<platform::Physics3D>();
    _dynamics = std::make_unique<platform::Dynamics>(*this);
    _audio = std::make_unique<platform::Audio>(_clock, *_files, _content);
    _vibration = std::make_unique<platform::Vibration>(_clock);
    _graphics = std::make_unique<platform::Graphics>(_content, *_files, _log);
    RegisterPlatformComponents(_registry);
    // Last: a constructor that fails runs no destructor, so only a finished engine may take the place.
    current = this;
}

// Objects go first, while the services and the current-engine pointer are still in place for code
// that runs as they end.
Engine::~Engine() {
    _ending = true;
    // Every object ends as it would in a scene unload: disabled, then destroyed.
    for (SceneObject* root : _scenes->ActiveScene().Roots()) DestroyNow(*root);
    for (SceneObject* root : _scenes->SurvivingScene().Roots()) DestroyNow(*root);
    _scenes.reset();
    // Saved after the objects have ended, so preferences they set on the way out are written too.
    _prefs->Save();
    for (auto& clear : _atEnd) clear();
    current = nullptr;
}

Engine& Engine::Current() {
    if (!current) throw Error("No engine is running");
    return *current;
}

Engine* Engine::CurrentOrNull() { return current; }

// Each side is at least 1, so a width or height can be divided by: (0, 600) becomes (1, 600).
void Engine::SetScreenSize(glm::ivec2 size) { _screenSize = glm::max(size, glm::ivec2(1)); }

void Engine::Step() { Step(_options.fixedFrameTime > 0 ? _options.fixedFrameTime : 1.f / 60.f); }

// Runs one frame. The order matters: a component is started before its first update, and
// everything destroyed along the way is only queued, because the engine counts as inside the frame
// until this returns.
void Engine::Step(float unscaledDeltaTime) {
    if (_inFrame) throw Error("A frame cannot start inside another frame");
    _inFrame = true;
    // An error escaping the frame (from an event's callback) must not leave the engine inside it.
    struct FrameEnd {
        bool& inFrame;
        ~FrameEnd() { inFrame = false; }
    } frameEnd{_inFrame};
    _clock.BeginFrame(unscaledDeltaTime);
    _input.BeginFrame(_clock.UnscaledDeltaTime());
    FrameStarted.Raise();
    RunStarts();
    RunUpdates(false);
    _routines.ResumeFrame(_clock.FrameCount());
    // Bodies, animation and particles move after the frame's code, so late updates and drawing see them.
    _dynamics->Advance(_clock.DeltaTime());
    RunUpdates(true);
    FrameUpdated.Raise();
    _routines.ResumeEndOfFrame();
    // Called on both sides of the scenes' end-of-frame work: first for what this frame's code
    // destroyed, so that it is gone by then, and again for what that work queues itself.
    ProcessDestroyed();
    _scenes->EndOfFrame();
    ProcessDestroyed();
    // However many preferences changed during the frame, they are written in one save here.
    if (_prefs->IsDirty()) _prefs->Save();
}

void Engine::RunStarts() {
    std::vector<Ref<Component>> pending;
    // Swapping empties the queue before any Start runs, so a component queued during this walk
    // waits for the next frame and the list being walked does not change.
    pending.swap(_pendingStart);
    for (const auto& ref : pending) {
        Component* component = ref.Get();
        // The reference is null when the component has gone since it was queued. The last test
        // covers one queued twice: the second entry finds it started.
        if (!component || component->IsDestroyed() || component->_started) continue;
        // Disabled since it was enabled: it is queued again when it next is.
        if (!component->IsActiveAndEnabled()) continue;
        Lifecycle::Start(*component);
    }
}

void Engine::RunUpdates(bool late) {
    if (_tickGaps) CloseTickGaps();
    // Components added by these updates wait for their Start; destroyed ones leave their slot null.
    const std::vector<Component*>& ticked = late ? _lateUpdating : _updating;
    // The count is taken once and slots are read by index, because an update may register
    // components: that can reallocate the vector, and the newcomers lie past the count until the
    // next walk.
    const std::size_t count = ticked.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = ticked[i];
        if (!component || !component->_started || !component->_enabledActive || component->IsDestroyed()) continue;
        if (late)
            Lifecycle::LateUpdate(*component);
        else
            Lifecycle::Update(*component);
    }
}

// Packs both lists and renumbers the slots: [A, null, C] becomes [A, C] and C's slot goes from 2
// to 1. Without the renumbering Unregister would miss C and leave its pointer behind. It runs
// before a walk starts, since packing during one would shift components past the index.
void Engine::CloseTickGaps() {
    std::erase(_updating, nullptr);
    for (std::size_t i = 0; i < _updating.size(); ++i) _updating[i]->_updateSlot = i;
    std::erase(_lateUpdating, nullptr);
    for (std::size_t i = 0; i < _lateUpdating.size(); ++i) _lateUpdating[i]->_lateUpdateSlot = i;
    _tickGaps = false;
}

// A parent decides the scene; without one the object becomes a root of the active scene.
SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
    return CreateObjectIn(parent ? parent->Scene() : _scenes->ActiveScene(), std::move(name), parent);
}

SceneObject& Engine::CreateObjectIn(Scene& scene, std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, scene, std::move(name));
    // Moving the unique_ptr below hands over ownership but leaves the object where it is, so this
    // reference stays good.
    SceneObject& created = *object;
    if (parent) {
        created._parent = parent;
        parent->_children.Add(std::move(object));
    } else {
        scene.AddRoot(std::move(object));
    }
    return created;
}

SceneObject& Engine::Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent) {
    TemplateBuild build(*this, parent ? parent->Scene() : _scenes->ActiveScene());
    try {
        SceneObject& root = build.Build(objectTemplate, parent);
        // Inside the try as well, so an error from Finish also leads to Discard before it reaches
        // the caller.
        build.Finish();
        return root;
    } catch (...) {
        build.Discard();
        throw;
    }
}

SceneObject& Engine::Instantiate(std::string_view contentFile, SceneObject* parent) {
    return Instantiate(_content.Template(contentFile), parent);
}

void Engine::FinishConstruction(SceneObject& root) {
    // A root that is inactive, itself or through a parent, gets no activation here.
    if (root.ActiveInHierarchy()) Lifecycle::Activate(root);
}

// Stores the component's index in each list it joins, so that Unregister finds it without a
// search. One with both hooks has a separate slot in each list.
void Engine::Register(Component& component) {
    if (component._frameHooks & UpdateHook) {
        component._updateSlot = _updating.size();
        _updating.push_back(&component);
    }
    if (component._frameHooks & LateUpdateHook) {
        component._lateUpdateSlot = _lateUpdating.size();
        _lateUpdating.push_back(&component);
    }
}

// Comparing the slot with the component makes a repeated call harmless: the first call nulls the
// slot, and the second no longer finds the component there.
void Engine::Unregister(Component& component) {
    // A gap costs nothing now; the lists close their gaps in one pass before the next updates.
    if (component._frameHooks & UpdateHook && component._updateSlot < _updating.size() &&
        _updating[component._updateSlot] == &component) {
        _updating[component._updateSlot] = nullptr;
        _tickGaps = true;
    }
    if (component._frameHooks & LateUpdateHook && component._lateUpdateSlot < _lateUpdating.size() &&
        _lateUpdating[component._lateUpdateSlot] == &component) {
        _lateUpdating[component._lateUpdateSlot] = nullptr;
        _tickGaps = true;
    }
}

const std::string* Engine::TypeNameOf(std::type_index type) {
    if (const std::string* registered = _registry.NameOf(type)) return registered;
    // The readable name is worked out once for each type that the registry does not name, then
    // served from this map.
    auto [entry, added] = _cppTypeNames.try_emplace(type);
    if (added) entry->second = ReadableTypeName(type);
    return &entry->second;
}

// Only the top object is queued, because DestroyNow takes the children with it. Outside a frame
// and outside game code the object is gone when this returns, so the caller must not use the
// reference afterwards.
void Engine::Destroy(SceneObject& object) {
    if (object._destroyed) return;
    // The whole subtree counts as destroyed from now on: no more Start or Update for it.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* next = stack.back();
        stack.pop_back();
        next->_destroyed = true;
        for (SceneObject* child : next->_children.Walk()) stack.push_back(child);
    }
    _destroyedObjects.emplace_back(&object);
    if (!_inFrame && _gameCodeRunning == 0) ProcessDestroyed();
}

void Engine::Destroy(Component& component) {
    if (component._destroyed) return;
    // The flag stops further updates at once, while the component stays in its object's list until
    // ProcessDestroyed takes it out.
    component._destroyed = true;
    _destroyedComponents.emplace_back(&component);
    if (!_inFrame && _gameCodeRunning == 0) ProcessDestroyed();
}

// Tears down one subtree and frees it; the reference is dead on return. Children and components
// are first copied into lists of references, because code run by a teardown may destroy or move
// some of them, and the null tests then skip those that have gone.
void Engine::DestroyNow(SceneObject& object) {
    // Children end before their parents, components in reverse order of addition.
    std::vector<Ref<SceneObject>> children;
    for (SceneObject* child : object._children.Walk()) children.emplace_back(child);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it) DestroyNow(**it);
    // Needed for objects that come here without Destroy, such as the roots at engine shutdown.
    object._destroyed = true;
    std::vector<Ref<Component>> components;
    for (auto& component : object._components) components.emplace_back(component.get());
    for (auto it = components.rbegin(); it != components.rend(); ++it)
        if (*it) Lifecycle::TearDown(**it);
    // Ownership is taken from the parent or the scene only after every component is torn down, so
    // that code still finds the object in its place.
    std::unique_ptr<SceneObject> owned =
        object._parent ? object._parent->DetachChild(object) : object.Scene().TakeRoot(object);
    owned.reset();
}

// Works in rounds: each takes the queues as they stand, and what its teardowns queue falls to the
// next. If ending A destroys B, B goes in the second round. Components are handled before objects.
void Engine::ProcessDestroyed() {
    for (int round = 0; round < MaxDestroyRounds; ++round) {
        if (_destroyedComponents.empty() && _destroyedObjects.empty()) break;
        std::vector<Ref<Component>> components;
        components.swap(_destroyedComponents);
        for (const auto& component : components) {
            Component* target = component.Get();
            if (!target || target->Object().IsDestroyed()) continue; // goes with its object
            Lifecycle::TearDown(*target);
            auto& owned = target->Object()._components;
            // Looked up after TearDown, so the position is right even if that changed the object's
            // component list.
            auto found = std::find_if(owned.begin(), owned.end(), [&](const auto& c) { return c.get() == target; });
            if (found != owned.end()) {
                // Has to come before the erase, which frees the component: the update lists hold
                // plain pointers and would keep a dangling one.
                Unregister(*target);
                owned.erase(found);
            }
        }
        std::vector<Ref<SceneObject>> objects;
        objects.swap(_destroyedObjects);
        for (auto& object : objects)
            if (object) DestroyNow(*object);
    }
    if (!_destroyedComponents.empty() || !_destroyedObjects.empty())
        _log.Error("Destruction keeps destroying more objects; the rest waits for the next frame");
}

// Moves the whole tree that the object belongs to, because scenes own roots: passing a child takes
// its root and siblings along. The objects keep their addresses; only the owning scene changes.
void Engine::DontDestroyOnLoad(SceneObject& object) {
    SceneObject& root = object.Root();
    Scene& surviving = _scenes->SurvivingScene();
    if (&root.Scene() == &surviving) return;
    surviving.AddRoot(root.Scene().TakeRoot(root));
}

void Engine::ForEachObject(const std::function<bool(SceneObject&)>& visit) {
    // Goes depth first, a parent before its children, and skips a destroyed object with everything
    // under it. A false from visit is passed up through every level and ends the walk in both
    // scenes. It is a std::function so that it can call itself.
    std::function<bool(SceneObject&)> walk = [&](SceneObject& object) {
        if (object.IsDestroyed()) return true;
        if (!visit(object)) return false;
        for (SceneObject* child : object.Children())
            if (!walk(*child)) return false;
        return true;
    };
    for (Scene* scene : {&_scenes->ActiveScene(), &_scenes->SurvivingScene()})
        for (SceneObject* root : scene->Roots())
            if (!walk(*root)) return;
}

void Engine::ForEachActiveObject(const std::function<bool(SceneObject&)>& visit) {
    // An inactive object answers true without being visited, which continues the walk instead of
    // ending it.
    ForEachObject([&](SceneObject& object) { return !object.ActiveInHierarchy() || visit(object); });
}

SceneObject* Engine::Find(std::string_view name) {
    // A path "Root/Child" starts at a root object.
    if (auto slash = name.find('/'); slash != std::string_view::npos) {
        // Splits at the first slash: "Root/Child/Leaf" looks for the root "Root" and passes it
        // "Child/Leaf". An inactive match in the active scene does not end the search; the
        // surviving scene is tried next.
        const std::string_view rootName = name.substr(0, slash);
        for (Scene* scene : {&_scenes->ActiveScene(), &_scenes->SurvivingScene()})
            if (SceneObject* root = scene->FindRoot(rootName))
                if (SceneObject* found = root->Find(name.substr(slash + 1)); found && found->ActiveInHierarchy())
                    return found;
        return nullptr;
    }
    SceneObject* found = nullptr;
    // Returning false at the first match stops the walk, so among equal names the first in walk
    // order wins, with the active scene ahead of the surviving one.
    ForEachActiveObject([&](SceneObject& object) {
        if (object.Name() == name) found = &object;
        return found == nullptr;
    });
    return found;
}

SceneObject* Engine::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    ForEachActiveObject([&](SceneObject& object) {
        if (object.CompareTag(tag)) found = &object;
        return found == nullptr;
    });
    return found;
}

// Returns active objects in walk order, or an empty list when none match. The pointers do not own
// the objects, so they must not be kept past their destruction.
std::vector<SceneObject*> Engine::FindObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> found;
    ForEachActiveObject([&](SceneObject& object) {
        if (object.CompareTag(tag)) found.push_back(&object);
        return true;
    });
    return found;
}

} // namespace platform
