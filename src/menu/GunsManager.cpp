/*
 * Keeps one task per gun in use and sees it from load to release. StartTask asks BundleManager for
 * the gun's bundle, and FinishLoad turns the result into a template or an error, at once or from
 * the LoadTemplate routine. RemoveGun releases a finished task directly, while one still loading
 * waits in a list that Update empties as the loads end. GetGun can take a task back from that
 * list.
 */
#include "menu/GunsManager.h"

#include "menu/BundleManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/DownloadableContent.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

const GunsScriptable& GunsManager::Guns() {
    // Loaded on the first call and kept. If the load throws, nothing is stored, so the next call
    // tries again.
    if (!_gunsScriptable) _gunsScriptable = GunsScriptable::Load(Engine().Content(), _gunsScriptableFile);
    return *_gunsScriptable;
}

std::shared_ptr<GunDetailsTask> GunsManager::GetGun(const std::string& gunId) {
    // A task whose load failed is returned as well; a new attempt needs RemoveGun first.
    if (const auto inUse = _gunVsDetailsTasks.find(gunId); inUse != _gunVsDetailsTasks.end())
        return inUse->second;
    const auto waiting = std::find_if(_waitingToRemoveTasks.begin(), _waitingToRemoveTasks.end(),
                                      [&](const auto& task) { return task->GunDetails().Id() == gunId; });
    if (waiting != _waitingToRemoveTasks.end()) {
        // Copied out before the erase, which makes the iterator invalid. Its load carries on, so
        // no second one is started.
        std::shared_ptr<GunDetailsTask> task = *waiting;
        _waitingToRemoveTasks.erase(waiting);
        _gunVsDetailsTasks[gunId] = task;
        return task;
    }
    return StartTask(gunId);
}

void GunsManager::LoadGun(const std::string& gunId) {
    if (!_gunVsDetailsTasks.contains(gunId)) StartTask(gunId);
}

std::shared_ptr<GunDetailsTask> GunsManager::StartTask(const std::string& gunId) {
    std::shared_ptr<const GunDetails> details = Guns().Find(gunId);
    if (!details) return nullptr;
    auto task = std::make_shared<GunDetailsTask>(std::move(details));
    // Entered before the outcome is known, so a failed task stays in the map with its error. An
    // unknown id has already returned null and leaves no entry.
    _gunVsDetailsTasks[gunId] = task;
    task->isLoading = true;
    BundleManager* bundles = BundleManager::Instance();
    if (!bundles) {
        task->isLoading = false;
        task->error = "the downloadable content is not available (no BundleManager in the scene)";
        return task;
    }
    task->load = bundles->LoadAsset(task->GunDetails().GunPrefab());
    // A bundle at hand is taken at once; one on its way is waited for frame by frame.
    if (task->load->IsDone())
        FinishLoad(*task);
    else
        StartRoutine(LoadTemplate(task));
    return task;
}

// Taking the shared pointer by value keeps the task alive across frames even after RemoveGun has
// dropped it from the map. Its load stays set during the wait, because a task is released only
// once isLoading is false.
platform::Routine GunsManager::LoadTemplate(std::shared_ptr<GunDetailsTask> task) {
    while (!task->load->IsDone()) co_await platform::NextFrame{};
    FinishLoad(*task);
}

void GunsManager::FinishLoad(GunDetailsTask& task) {
    // Cleared first so that the task counts as ended on the failure returns too; otherwise Update
    // would hold a removed one forever.
    task.isLoading = false;
    const platform::BundleLoad& load = *task.load;
    const std::string label = task.GunDetails().GunPrefab();
    if (!load.Succeeded()) {
        task.error = "The " + task.GunDetails().Name() + " could not be loaded: " + load.Error();
        return;
    }
    const platform::Bundle& bundle = *load.Result();
    // A gun whose GunPrefab is "A1" loads the bundle "A1" and needs the file "guns/A1.json" in it.
    const std::string file = TemplateFile(task.GunDetails());
    if (!bundle.files.contains(file)) {
        task.error = "The " + task.GunDetails().Name() + " could not be loaded: the bundle '" + label +
                     "' holds no gun template " + file;
        return;
    }
    // What the template draws with comes from the same checked bundle.
    platform::ContentLibrary& content = Engine().Content();
    // All files go into the library before Template looks the gun's file up there.
    for (const auto& [name, json] : bundle.files) content.Put(name, *json);
    task.gunPrefab = content.Template(file);
}

void GunsManager::ReleaseTemplate(GunDetailsTask& task) {
    task.gunPrefab = {};
    // Without a load there is nothing to give back: the task never got one, or was released
    // before. Clearing it below keeps a bundle from being released twice for one load.
    if (!task.load) return;
    task.load = nullptr;
    if (BundleManager* bundles = BundleManager::Instance()) bundles->Release(task.GunDetails().GunPrefab());
}

void GunsManager::RemoveGun(const std::string& gunId) {
    const auto inUse = _gunVsDetailsTasks.find(gunId);
    if (inUse == _gunVsDetailsTasks.end()) return;
    // Holds the task past the erase, since the map may have had the last reference.
    std::shared_ptr<GunDetailsTask> task = inUse->second;
    _gunVsDetailsTasks.erase(inUse);
    if (task->IsLoading())
        _waitingToRemoveTasks.push_back(std::move(task));
    else
        ReleaseTemplate(*task);
}

void GunsManager::Update() {
    // The guns let go while loading go in the first frame after their loads end, in the order they were
    // let go. One whose load failed holds only its load: it goes too, rather than holding up the rest.
    std::vector<std::shared_ptr<GunDetailsTask>> done;
    // Finished tasks are first moved out of the list and then released. With A, B and C waiting
    // and B still loading, A and C go in that order and B stays.
    std::erase_if(_waitingToRemoveTasks, [&done](const std::shared_ptr<GunDetailsTask>& task) {
        if (task->IsLoading()) return false;
        done.push_back(task);
        return true;
    });
    for (const auto& task : done) ReleaseTemplate(*task);
}

void GunsManager::WriteState(nlohmann::json& state) const {
    Singleton<GunsManager>::WriteState(state);
    // In-use ids come out sorted, as the map is keyed by id; waiting ones keep the order of their
    // removal.
    nlohmann::json inUse = nlohmann::json::array();
    for (const auto& [id, task] : _gunVsDetailsTasks) inUse.push_back(id);
    nlohmann::json waiting = nlohmann::json::array();
    for (const auto& task : _waitingToRemoveTasks) waiting.push_back(task->GunDetails().Id());
    state["InUse"] = inUse;
    state["Waiting"] = waiting;
}

void GunsManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<GunsManager>("GunsManager", [](GunsManager& manager, platform::FieldReader& fields) {
        fields.Read("_gunsScriptable", manager._gunsScriptableFile);
    });
}
