#pragma once

#include "core/Singleton.h"
#include "menu/GunsScriptable.h"
#include "menu/IGunDetailsTask.h"
#include "platform/Routine.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ComponentRegistry;
}

// Loads the templates of the catalogue's guns on demand from their bundles and lets them go again. The
// menu asks for the guns it previews and the bench for the gun it puts up; a template stays loaded until
// the gun is removed, across scene loads. Content:
//   {"type": "GunsManager", "_gunsScriptable": "guns/Guns.json"}
class GunsManager : public Singleton<GunsManager> {
public:
    // The content file of a gun's template inside its bundle.
    static std::string TemplateFile(const IGunDetails& gun) { return "guns/" + gun.GunPrefab() + ".json"; }

    // The catalogue, in order; fails with a ContentError when it is bad.
    const GunsScriptable& Guns();

    // The task of a gun in use; a gun waiting to be let go is taken back into use; any other gun of the
    // catalogue gets a new task that starts loading. Null for a gun the catalogue does not have.
    std::shared_ptr<GunDetailsTask> GetGun(const std::string& gunId);
    // As GetGun without the task, and a gun waiting to be let go is loaded afresh.
    void LoadGun(const std::string& gunId);
    // Ends the use of a gun: its template is let go at once, or as soon as a load under way ends.
    void RemoveGun(const std::string& gunId);

    std::size_t InUse() const { return _gunVsDetailsTasks.size(); }
    std::size_t Waiting() const { return _waitingToRemoveTasks.size(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    std::shared_ptr<GunDetailsTask> StartTask(const std::string& gunId);
    platform::Routine LoadTemplate(std::shared_ptr<GunDetailsTask> task);
    // Takes the finished load's template, or its failure.
    void FinishLoad(GunDetailsTask& task);
    void ReleaseTemplate(GunDetailsTask& task);

    std::string _gunsScriptableFile = GunsScriptable::File;
    std::optional<GunsScriptable> _gunsScriptable;
    std::map<std::string, std::shared_ptr<GunDetailsTask>, std::less<>> _gunVsDetailsTasks;
    std::vector<std::shared_ptr<GunDetailsTask>> _waitingToRemoveTasks;
};
