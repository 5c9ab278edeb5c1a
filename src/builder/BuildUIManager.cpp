#include "builder/BuildUIManager.h"

#include "app/GameManager.h"
#include "app/SettingsPanel.h"
#include "builder/BuildLevelManager.h"
#include "builder/IBottomClearable.h"
#include "builder/IBottomFiller.h"
#include "builder/IBuilder.h"
#include "builder/UndoCommand.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/RectTransform.h"
#include "simulation/SimulateModePanelScript.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace Build {

void UIManager::Awake() { _instance.Get() = this; }

void UIManager::OnEnable() {
    _modeChanged =
        platform::Subscription(LevelManager::ModeChanged(), [this](Mode mode) { OnModeChanged(mode); });
}

void UIManager::OnDisable() { _modeChanged = {}; }

void UIManager::BuildDoneInvoke() {
    if (!BuildDone().Empty()) BuildDone().Raise();
}

void UIManager::Init(InitParams params) {
    if (_initialized) return;
    if (auto* panel = dynamic_cast<IInitializable<IBuilder*>*>(_buildPanelScript.Get()))
        panel->Init(params.Builder);
    _initialized = true;
}

Build::SimulateModePanelScript* UIManager::SimulateModePanelScript() const {
    return dynamic_cast<Build::SimulateModePanelScript*>(_simulateModePanelScript.Get());
}

platform::RectTransform* UIManager::ButtonContainerRect() const { return _buttonContainerRect.Get(); }

::SettingsPanel* UIManager::SettingsPanel() const {
    return dynamic_cast<::SettingsPanel*>(_settingPanel.Get());
}

void UIManager::OnModeChanged(Mode mode) {
    ClearUndo();
    ShowHidable* build = _buildPanelScript.Get();
    ShowHidable* simulate = _simulateModePanelScript.Get();
    // One panel goes before the other comes; the handler runs again once it has gone.
    ShowHidable* leaving = mode == Mode::SimulationMode ? build
                           : mode == Mode::BuildMode    ? simulate
                                                        : nullptr;
    ShowHidable* coming = mode == Mode::SimulationMode ? simulate : mode == Mode::BuildMode ? build : nullptr;
    if (leaving && leaving->Showing()) {
        platform::Ref<UIManager> self(this);
        leaving->Hide(true, [self, mode] {
            // A later change has its own turn.
            const LevelManager* level = LevelManager::Instance();
            if (self && level && level->CurrentMode() == mode) self->OnModeChanged(mode);
        });
        return;
    }
    if (coming && !coming->Showing()) coming->Show(true, {});
}

void UIManager::AddToBackStack(std::shared_ptr<UndoCommand> command) {
    _undoCommandStack.push_back(std::move(command));
}

bool UIManager::Back(std::function<void()> onFinished) {
    if (_undoCommandStack.empty()) {
        GameManager::LoadScene("MainMenu", false);
        return false;
    }
    std::shared_ptr<UndoCommand> command = std::move(_undoCommandStack.back());
    _undoCommandStack.pop_back();
    if (!command) return true;
    auto token = std::make_shared<platform::EventToken>();
    *token = command->OnFinished.Subscribe([weak = std::weak_ptr<UndoCommand>(command), token, onFinished] {
        if (auto finished = weak.lock()) finished->OnFinished.Unsubscribe(*token);
        if (onFinished) onFinished();
    });
    command->Execute();
    return true;
}

void UIManager::AddToBottomFillers(IBottomFiller* filler) {
    if (!filler || std::find(_bottomFillers.begin(), _bottomFillers.end(), filler) != _bottomFillers.end())
        return;
    _bottomFillers.emplace_back(filler);
}

void UIManager::RemoveFromBottomFillers(IBottomFiller* filler) {
    const auto found = std::find(_bottomFillers.begin(), _bottomFillers.end(), filler);
    if (found != _bottomFillers.end()) _bottomFillers.erase(found);
}

std::vector<IBottomFiller*> UIManager::LiveFillers() const {
    std::vector<IBottomFiller*> fillers;
    for (const auto& filler : _bottomFillers)
        if (filler) fillers.push_back(filler.Get());
    return fillers;
}

void UIManager::RequestToClearBottom(IBottomClearable* clearable) {
    // A panel that went away no longer holds the strip.
    std::erase_if(_bottomFillers, [](const InterfaceRef<IBottomFiller>& filler) { return !filler; });
    if (_bottomFillers.empty() || !clearable) return;
    for (auto it = _bottomFillers.rbegin(); it != _bottomFillers.rend(); ++it) {
        IBottomFiller* filler = it->Get();
        if (!filler || filler->CurrentBottomFillerState() != BottomFillerState::Filled) continue;
        filler->Clear();
        // The one that gave the strip up last is the first to get it back.
        InterfaceRef<IBottomFiller> moved = *it;
        _bottomFillers.erase(std::next(it).base());
        _bottomFillers.push_back(moved);
        break;
    }
    auto token = std::make_shared<platform::EventToken>();
    platform::Ref<UIManager> self(this);
    *token = clearable->OnCompleteUseBottomSpace().Subscribe([self, token](IBottomClearable* done) {
        if (done) done->OnCompleteUseBottomSpace().Unsubscribe(*token);
        if (!self) return;
        const std::vector<IBottomFiller*> fillers = self->LiveFillers();
        for (auto it = fillers.rbegin(); it != fillers.rend(); ++it)
            if ((*it)->CurrentBottomFillerState() == BottomFillerState::Cleared) {
                (*it)->Fill();
                break;
            }
    });
}

bool UIManager::BottomCleared() const {
    for (IBottomFiller* filler : LiveFillers())
        if (filler->CurrentBottomFillerState() == BottomFillerState::Filled) return false;
    return true;
}

void UIManager::WriteState(nlohmann::json& state) const {
    state["initialized"] = _initialized;
    state["undoCount"] = UndoCount();
    state["bottomCleared"] = BottomCleared();
    state["bottomFillers"] = LiveFillers().size();
}

void UIManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<UIManager>("BuildUIManager", [](UIManager& ui, platform::FieldReader& fields) {
        fields.Read("_buildPanelScript", ui._buildPanelScript);
        fields.Read("_simulateModePanelScript", ui._simulateModePanelScript);
        fields.Read("_settingPanel", ui._settingPanel);
        fields.Read("_buttonContainerRect", ui._buttonContainerRect);
    });
}

} // namespace Build
