/*
 * Builds a scene apart from the running one and swaps it in once it is complete. Prepare checks
 * the name and the outer shape of the content, BuildNext takes one step per call (a root object or
 * the builder), and Activate does the swap. Outside a frame LoadScene runs all of this in one go;
 * inside a frame it leaves the load for EndOfFrame, which runs it in full and ahead of the
 * asynchronous queue, where a load gets one step per frame.
 */
#include "platform/SceneManager.h"

#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/TemplateBuild.h"

namespace platform {

namespace {
// Held loads build their whole scene, then wait at this progress until activation is allowed.
constexpr float HeldProgress = 0.9f;

std::string SceneFile(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }
} // namespace

// Members are destroyed in reverse order, so the build goes before the scene it was given. A load
// that carries a failure has neither.
struct SceneManager::PendingLoad {
    std::string name;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<TemplateBuild> build;
    std::shared_ptr<const nlohmann::json> definition;
    // Points into the builder map, whose nodes stay put as other scenes are registered.
    const Builder* builder = nullptr;
    std::size_t next = 0;
    std::size_t total = 0;
    std::shared_ptr<AsyncOperation> operation;
    std::exception_ptr failure; // the scene's content was found bad before anything was built
};

SceneManager::SceneManager(Engine& engine)
    : _engine(engine),
      _active(std::make_unique<Scene>("Untitled")),
      _surviving(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, Builder builder) {
    _builders[std::move(name)] = std::move(builder);
}

bool SceneManager::Exists(std::string_view name) const {
    return _builders.contains(name) || _engine.Content().Exists(SceneFile(name));
}

std::unique_ptr<SceneManager::PendingLoad> SceneManager::Prepare(std::string_view name) {
    if (!Exists(name)) throw Error("Scene '" + std::string(name) + "' does not exist");
    auto load = std::make_unique<PendingLoad>();
    load->name = std::string(name);
    load->scene = std::make_unique<Scene>(load->name);
    load->build = std::make_unique<TemplateBuild>(_engine, *load->scene);
    if (_engine.Content().Exists(SceneFile(name))) {
        load->definition = _engine.Content().Load(SceneFile(name));
        const auto& definition = *load->definition;
        if (!definition.is_object()) throw ContentError(SceneFile(name), "", "expected a scene object");
        for (const auto& [key, value] : definition.items())
            if (key != "objects") throw ContentError(SceneFile(name), "/" + key, "unknown field");
        if (definition.contains("objects") && !definition["objects"].is_array())
            throw ContentError(SceneFile(name), "/objects", "expected an array of objects");
        load->total = definition.contains("objects") ? definition["objects"].size() : 0;
    }
    // This is not an alternative to the content file: a scene may have both, and the builder then
    // counts as one more step, so three objects and a builder make a total of 4.
    if (auto builder = _builders.find(name); builder != _builders.end()) {
        load->builder = &builder->second;
        ++load->total;
    }
    return load;
}

// Only bad content is held back; an unknown name still throws to the caller at once. The returned
// load may lack a scene and a build, so its failure has to be checked before anything else is
// used.
std::unique_ptr<SceneManager::PendingLoad> SceneManager::PrepareForLater(std::string_view name) {
    try {
        return Prepare(name);
    } catch (const ContentError&) {
        auto load = std::make_unique<PendingLoad>();
        load->name = std::string(name);
        load->failure = std::current_exception();
        return load;
    }
}

void SceneManager::Abandon(PendingLoad& load, const std::exception& error) {
    if (load.build) load.build->Discard();
    _engine.Log().Error("Scene '" + load.name + "' failed to load: " + error.what());
}

bool SceneManager::BuildNext(PendingLoad& load) {
    const std::size_t objectCount =
        load.definition && load.definition->contains("objects") ? (*load.definition)["objects"].size() : 0;
    if (load.next < objectCount) {
        const std::string pointer = "/objects/" + std::to_string(load.next);
        // This shared pointer aims at one array element but shares ownership of the whole
        // document, so the node stays valid for as long as the template holds it.
        auto node =
            std::shared_ptr<const nlohmann::json>(load.definition, &(*load.definition)["objects"][load.next]);
        load.build->Build(ObjectTemplate{node, SceneFile(load.name), pointer}, nullptr);
    } else if (load.next == objectCount && load.builder) {
        (*load.builder)(*load.build);
    } else {
        return false;
    }
    // A step counts only after it succeeded. With a total of 4, progress goes 0.225, 0.45, 0.675
    // and 0.9.
    ++load.next;
    // Exactly the held progress once all is built, so that waits for it end whatever the count.
    if (load.operation)
        load.operation->_progress = load.next >= load.total ? HeldProgress
                                                            : HeldProgress * static_cast<float>(load.next) /
                                                                  static_cast<float>(load.total);
    return load.next < load.total;
}

void SceneManager::UnloadActive() {
    for (SceneObject* root : _active->Roots()) _engine.DestroyNow(*root);
}

void SceneManager::Activate(PendingLoad& load) {
    // References are resolved while the old scene is still whole, so an exception here leaves it
    // running.
    load.build->ResolveReferences();
    UnloadActive();
    // This deletes the old Scene object, so references taken from ActiveScene earlier no longer
    // hold. The new scene is already the active one when its objects are finished.
    _active = std::move(load.scene);
    load.build->Finish();
    _engine.Log().Info("Scene '" + load.name + "' loaded");
    _engine.Journal().Record("SceneLoaded", nullptr, {{"scene", load.name}});
    SceneLoaded.Raise(*_active, LoadSceneMode::Single);
    if (load.operation) {
        // Both values are set before the event is raised, so handlers see a completed operation.
        load.operation->_progress = 1.f;
        load.operation->_done = true;
        load.operation->Completed.Raise(*load.operation);
    }
}

void SceneManager::LoadScene(std::string_view name) {
    // A second call in the same frame replaces the first, so the last scene asked for wins.
    if (_engine.InFrame()) {
        // Bad content is reported with the load itself, at the end of the frame.
        _immediate = PrepareForLater(name);
        return;
    }
    auto load = Prepare(name);
    try {
        while (BuildNext(*load)) {
        }
        Activate(*load);
    } catch (...) {
        load->build->Discard();
        throw;
    }
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto load = PrepareForLater(name);
    load->operation = std::make_shared<AsyncOperation>();
    load->operation->_sceneName = load->name;
    auto operation = load->operation;
    _async.push_back(std::move(load));
    return operation;
}

void SceneManager::EndOfFrame() {
    if (_immediate) {
        // Taking the load out first leaves the slot free, so one stored there during activation is
        // kept for a later call.
        auto load = std::move(_immediate);
        try {
            if (load->failure) std::rethrow_exception(load->failure);
            while (BuildNext(*load)) {
            }
            Activate(*load);
        } catch (const std::exception& error) {
            Abandon(*load, error);
        }
        return;
    }
    if (_async.empty()) return;
    // One load at a time, in the order they were asked for; each frame builds one more root.
    PendingLoad& load = *_async.front();
    try {
        if (load.failure) std::rethrow_exception(load.failure);
        // A fully built load skips BuildNext and just waits for permission, holding up the loads
        // queued behind it. The last step and the swap can share a frame: three roots take three
        // calls, and the third may also activate.
        const bool built = load.next >= load.total || !BuildNext(load);
        // A scene with no steps never enters BuildNext, so its progress is set here.
        if (load.total == 0) load.operation->_progress = HeldProgress;
        if (built && load.operation->AllowSceneActivation()) {
            auto finished = std::move(_async.front());
            _async.erase(_async.begin());
            Activate(*finished);
        }
    } catch (const std::exception& error) {
        auto failed = std::move(_async.front());
        _async.erase(_async.begin());
        Abandon(*failed, error);
        failed->operation->_failed = true;
        failed->operation->_done = true;
        failed->operation->Completed.Raise(*failed->operation);
    }
}

} // namespace platform
