#pragma once

#include "app/ShowHidable.h"
#include "builder/BuildMode.h"
#include "core/ClassWide.h"
#include "core/IInitializable.h"
#include "core/InterfaceRef.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class ComponentRegistry;
class RectTransform;
} // namespace platform

class BuildPanelScript;
class IBottomClearable;
class IBottomFiller;
class IBuilder;
class SettingsPanel;
class UndoCommand;

namespace Build {

class SimulateModePanelScript;

// What the build scene's UI starts with: the gun's builder.
struct InitParams {
    IBuilder* Builder = nullptr;
};

// The build scene's UI hub: shows the panel of the current mode (the build panel or the simulate-mode
// panel, one hidden before the other shows), keeps the undo stack of one mode visit and shares the bottom
// strip of the screen between the panels that want it.
//
// The build panel is a BuildPanelScript (a ShowHidable that implements IInitializable<IBuilder*>): Init
// hands it the gun's builder. Content:
//   {"type": "BuildUIManager", "_buildPanelScript": "@/Canvas/BuildPanel:BuildPanelScript",
//    "_simulateModePanelScript": "@/SimulatePanel:SimulateModePanelScript",
//    "_settingPanel": "@/Settings:SettingsPanel", "_buttonContainerRect":
//    "@/Canvas/BuildPanel:RectTransform"}
class UIManager : public platform::Component, public IInitializable<InitParams> {
public:
    static UIManager* Instance() { return _instance.Get().Get(); }
    // The player finished a build.
    static platform::Event<>& BuildDone() { return _buildDone.Get(); }
    static void BuildDoneInvoke();

    bool Initialized() const override { return _initialized; }
    // Once: hands the build panel the gun's builder.
    void Init(InitParams params) override;

    // The build panel as its own class (include builder/BuildPanelScript.h to call it).
    template <class Panel = ::BuildPanelScript>
    Panel* BuildPanelScript() const {
        return dynamic_cast<Panel*>(_buildPanelScript.Get());
    }
    ShowHidable* BuildPanel() const { return _buildPanelScript.Get(); }
    Build::SimulateModePanelScript* SimulateModePanelScript() const;
    ::SettingsPanel* SettingsPanel() const;
    platform::RectTransform* ButtonContainerRect() const;

    void AddToBackStack(std::shared_ptr<UndoCommand> command);
    void ClearUndo() { _undoCommandStack.clear(); }
    int UndoCount() const { return static_cast<int>(_undoCommandStack.size()); }
    // Undoes the last step (`onFinished` once it is done) and returns true; with nothing to undo it goes
    // back to the main menu and returns false.
    bool Back(std::function<void()> onFinished = {});

    // Adding one twice keeps one entry.
    void AddToBottomFillers(IBottomFiller* filler);
    void RemoveFromBottomFillers(IBottomFiller* filler);
    // The last filler holding the strip gives it up; the last one that gave it up takes it back once the
    // clearable is done with it.
    void RequestToClearBottom(IBottomClearable* clearable);
    // No filler holds the strip.
    bool BottomCleared() const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Hides the other mode's panel first, then shows this mode's.
    void OnModeChanged(Mode mode);
    std::vector<IBottomFiller*> LiveFillers() const;

    static inline ClassWide<platform::Ref<UIManager>> _instance;
    static inline ClassWide<platform::Event<>> _buildDone;

    platform::Ref<ShowHidable> _buildPanelScript;
    platform::Ref<ShowHidable> _simulateModePanelScript;
    platform::Ref<ShowHidable> _settingPanel;
    platform::Ref<platform::RectTransform> _buttonContainerRect;
    std::vector<InterfaceRef<IBottomFiller>> _bottomFillers;
    std::vector<std::shared_ptr<UndoCommand>> _undoCommandStack;
    bool _initialized = false;
    platform::Subscription _modeChanged;
};

} // namespace Build
