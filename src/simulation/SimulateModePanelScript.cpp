#include "simulation/SimulateModePanelScript.h"

#include "app/BenchGun.h"
#include "app/GameManager.h"
#include "app/PopUpPanel.h"
#include "app/SceneEvent.h"
#include "app/SettingsPanel.h"
#include "app/SharedUIManager.h"
#include "app/SimulatorStage.h"
#include "builder/BuildLevelManager.h"
#include "builder/BuildUIManager.h"
#include "gun/BoltCarrier.h"
#include "gun/BulletProviderHolder.h"
#include "gun/Gun.h"
#include "gun/IBulletProvider.h"
#include "gun/SafetySwitch.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Input.h"
#include "platform/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiText.h"
#include "simulation/GunAutoSimulator.h"
#include "simulation/HoldButton.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace Build {

namespace {
constexpr glm::vec4 Ready{1.f};

void ShowButton(const platform::Ref<platform::Button>& button, bool shown) {
    if (button) button->Object().SetActive(shown);
}
// SetGun sets this flag through ShowButton, so it tells whether the current gun was given the
// button.
bool Shown(const platform::Ref<platform::Button>& button) { return button && button->Object().ActiveSelf(); }
// A button that cannot act now is drawn faded, so the player sees it is off.
void SetInteractable(platform::Button* button, bool interactable) {
    if (!button) return;
    button->SetInteractable(interactable);
    if (auto* face = button->GetComponent<platform::UiImage>()) face->SetAlpha(interactable ? 0.95f : 0.4f);
}
void SetInteractable(const platform::Ref<platform::Button>& button, bool interactable) {
    SetInteractable(button.Get(), interactable);
}
} // namespace

void SimulateModePanelScript::SetGun(::Gun* gun) {
    // The poll comes here each time, and only a change of gun goes on to rebind the buttons.
    if (gun == _gun.Get()) return;
    // The open press has to end while the old simulator is still bound; after the next lines the
    // release would go to a gun whose trigger was not pulled.
    if (_triggering) ShootEnd();
    _gun.Reset(gun);
    // A gun without a simulator leaves this null, which hides all the buttons below.
    _simulator.Reset(gun ? gun->GetComponent<::GunAutoSimulator>() : nullptr);
    ::GunAutoSimulator* simulator = _simulator.Get();
    ShowButton(reloadBtn, gun && simulator);
    ShowButton(fireModeSwitchBtn, gun && simulator && gun->HasSafetySwitch());
    ShowButton(loadBtn, simulator && simulator->HasLoad());
    if (fireBtn) fireBtn->Object().SetActive(simulator != nullptr);
    const std::vector<GunAction> actions = simulator ? simulator->OtherActions() : std::vector<GunAction>{};
    // Slots whose button is gone do not count.
    const auto slots =
        std::count_if(_otherButtons.begin(), _otherButtons.end(),
                      [](const platform::Ref<platform::Button>& button) { return bool(button); });
    // Three actions with two live slots end here, before an extra button is touched.
    if (actions.size() > static_cast<std::size_t>(slots)) throw platform::Error("Not Enough Buttons");
    // Drops the clicks bound for the previous gun, so an old action cannot fire from a button that
    // now serves another.
    _extraClicks.clear();
    for (std::size_t i = 0; i < _otherButtons.size(); ++i) {
        const platform::Ref<platform::Button>& button = _otherButtons[i];
        if (!button) continue;
        // Button, label and action share one index: with a single action, slot 0 is shown and the
        // later ones are hidden.
        const bool used = i < actions.size();
        button->Object().SetActive(used);
        if (!used) continue;
        button->OnClick().Clear();
        _extraClicks.emplace_back(button->OnClick(), actions[i].Action);
        if (i < _otherLabels.size() && _otherLabels[i]) _otherLabels[i]->SetText(actions[i].Name);
    }
    RefreshButtons();
}

bool SimulateModePanelScript::FireButtonIntractable() const { return fireBtn && fireBtn->Interactable(); }

void SimulateModePanelScript::SetFireButtonIntractable(bool interactable) {
    SetInteractable(fireBtn.Get(), interactable);
}

void SimulateModePanelScript::OnEnable() {
    ShowHidable::OnEnable();
    if (fireBtn) {
        _subscriptions.emplace_back(fireBtn->Pressed, [this] { ShootStart(); });
        _subscriptions.emplace_back(fireBtn->Released, [this] { ShootEnd(); });
    }
    if (reloadBtn) _subscriptions.emplace_back(reloadBtn->Click, [this] { OnReload(); });
    if (loadBtn) _subscriptions.emplace_back(loadBtn->Click, [this] { OnLoad(); });
    if (fireModeSwitchBtn) _subscriptions.emplace_back(fireModeSwitchBtn->Click, [this] { OnSwitch(); });
    ShowBuildSceneButtons();
    _refreshing = StartRoutine(Refreshing());
}

void SimulateModePanelScript::ShowBuildSceneButtons() {
    const bool buildScene = LevelManager::Instance() != nullptr;
    for (const auto& object : _buildSceneOnly)
        if (object && object->ActiveSelf() != buildScene) object->SetActive(buildScene);
}

void SimulateModePanelScript::OnDisable() {
    // Comes before the subscriptions are cleared, since afterwards the button's release would no
    // longer be heard here and the trigger would stay pulled.
    if (_triggering) ShootEnd();
    _subscriptions.clear();
    StopRoutine(_refreshing);
    ShowHidable::OnDisable();
}

platform::Routine SimulateModePanelScript::Refreshing() {
    while (true) {
        ShowBuildSceneButtons();
        SetGun(StageGun());
        RefreshButtons();
        co_await platform::RealSeconds{RefreshInterval};
    }
}

::Gun* SimulateModePanelScript::StageGun() const { return BenchGun::FindReady(_stage.Get()); }

void SimulateModePanelScript::OnClickBuild() {
    Engine().Clock().SetTimeScale(1);
    if (LevelManager* level = LevelManager::Instance()) level->SetCurrentMode(Mode::BuildMode);
}

void SimulateModePanelScript::OnClickShootingRange() { GameManager::LoadScene("LevelChooser", false); }

void SimulateModePanelScript::OnClickBack() {
    if (UIManager* ui = UIManager::Instance())
        ui->Back({});
    else
        GameManager::LoadScene("MainMenu", false);
}

::SettingsPanel* SimulateModePanelScript::Settings() const {
    const UIManager* ui = UIManager::Instance();
    return ui ? ui->SettingsPanel() : nullptr;
}

void SimulateModePanelScript::ShowMenu() {
    if (::SettingsPanel* settings = Settings()) settings->Show(true, {});
}

void SimulateModePanelScript::HideMenu() {
    if (::SettingsPanel* settings = Settings()) settings->Hide(true, {});
}

void SimulateModePanelScript::Update() {
    // The plain simulator's bench has its own answer to the back key.
    if (!UIManager::Instance() || !Engine().Input().BackPressed()) return;
    if (::SettingsPanel* settings = Settings(); settings && settings->Showing()) {
        HideMenu();
        return;
    }
    const auto up = [](const platform::SceneObject* object) { return object && object->ActiveInHierarchy(); };
    const ::PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    if ((popUp && popUp->Showing()) || up(SharedUIManager::GestureHighlightPanel()) ||
        up(SharedUIManager::UIHighlightPanel()))
        return;
    OnClickBack();
}

void SimulateModePanelScript::ShootStart() {
    ::GunAutoSimulator* simulator = _simulator.Get();
    // HoldButton raises its press without asking whether it is interactable, so a press on a faded
    // button is turned away here.
    if (!simulator || !FireButtonIntractable()) return;
    _triggering = true;
    simulator->TriggerStart();
}

void SimulateModePanelScript::ShootEnd() {
    // A press always ends, even on a button switched off meanwhile, so the trigger is never left held.
    if (!_triggering) return;
    // Completion is reported only if the button can still act at release; the trigger below is let
    // go either way.
    if (FireButtonIntractable()) Complete.Raise(this);
    if (::GunAutoSimulator* simulator = _simulator.Get()) simulator->TriggerEnd();
    _triggering = false;
}

void SimulateModePanelScript::OnReload() {
    if (::GunAutoSimulator* simulator = _simulator.Get()) simulator->Reload();
    // Refreshing right after the call shows the effect of a started script at once, without
    // waiting for the next poll.
    RefreshButtons();
}

void SimulateModePanelScript::OnLoad() {
    if (::GunAutoSimulator* simulator = _simulator.Get()) simulator->Load();
    RefreshButtons();
}

void SimulateModePanelScript::OnSwitch() {
    if (::GunAutoSimulator* simulator = _simulator.Get()) simulator->Switch();
    RefreshButtons();
}

void SimulateModePanelScript::Tint(platform::Graphic* icon, glm::vec4 color) {
    if (icon) icon->SetColor(color);
}

void SimulateModePanelScript::RefreshButtons() {
    ::Gun* gun = _gun.Get();
    const ::GunAutoSimulator* simulator = _simulator.Get();
    if (!gun || !simulator) {
        // No gun answers yet (or the bench is empty): nothing to press.
        for (const auto* button : {&reloadBtn, &loadBtn, &fireModeSwitchBtn}) SetInteractable(*button, false);
        SetFireButtonIntractable(false);
        for (const auto& button : _otherButtons) SetInteractable(button, false);
        return;
    }
    // A script under way keeps every other button off until it is done.
    const bool free = !DisableActionButtons && !simulator->Busy();
    // A held trigger makes the simulator busy, so `free` is false during the press. The triggering
    // flag keeps the fire button on, because otherwise the press would switch off its own button
    // and its release would not raise Complete.
    SetFireButtonIntractable(!DisableActionButtons && (_triggering || (free && simulator->CanFire())));

    SetInteractable(reloadBtn, free && simulator->CanReload());
    ::BulletProviderHolder* holder = gun->BulletProviderHolder();
    const IBulletProvider* provider = holder ? holder->BulletProvider() : nullptr;
    // The tint shows what the gun holds, not whether the button can act: with rounds in the store
    // the icon stays Ready even while a script keeps the button faded.
    Tint(reloadImg.Get(), provider && provider->CurrentBullets() > 0 ? Ready : NotReadyColor);

    if (Shown(loadBtn)) {
        // A store must be attached as well as CanLoad holding, so a gun without one cannot be
        // loaded from the panel.
        SetInteractable(loadBtn, free && provider && simulator->CanLoad());
        const ::BoltCarrier* bolt = gun->BoltCarrier();
        Tint(loadImg.Get(), bolt && bolt->Loaded() ? Ready : NotReadyColor);
    }
    if (Shown(fireModeSwitchBtn)) {
        SetInteractable(fireModeSwitchBtn, free && simulator->CanSwitch());
        const ::SafetySwitch* safety = gun->SafetySwitch();
        // A gun without a safety counts as unlocked.
        const bool locked = safety && safety->CurrentSafetyMode() == ::SafetySwitch::SafetyMode::Lock;
        Tint(fireModeSwitchImg.Get(), locked ? NotReadyColor : Ready);
    }
    // Extra actions carry no check of their own, so they depend only on the panel being free.
    for (const auto& button : _otherButtons) SetInteractable(button, free);
}

void SimulateModePanelScript::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["Gun"] = _gun ? _gun->Object().Name() : "";
    state["Triggering"] = _triggering;
    // A missing button is reported as neither shown nor interactable, so the state can be written
    // for an incomplete panel.
    auto button = [](const platform::Button* b) {
        return nlohmann::json{{"Shown", b && b->Object().ActiveSelf()},
                              {"Interactable", b && b->Interactable()}};
    };
    state["Fire"] = button(fireBtn.Get());
    state["Reload"] = button(reloadBtn.Get());
    state["Load"] = button(loadBtn.Get());
    state["Switch"] = button(fireModeSwitchBtn.Get());
}

void SimulateModePanelScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimulateModePanelScript>(
        "SimulateModePanelScript", [](SimulateModePanelScript& panel, platform::FieldReader& fields) {
            panel.LoadFields(fields);
            fields.Read("stage", panel._stage);
            fields.Read("NotReadyColor", panel.NotReadyColor);
            fields.Require("fireBtn", panel.fireBtn);
            fields.Require("reloadBtn", panel.reloadBtn);
            fields.Require("loadBtn", panel.loadBtn);
            fields.Require("fireModeSwitchBtn", panel.fireModeSwitchBtn);
            fields.Read("reloadImg", panel.reloadImg);
            fields.Read("loadImg", panel.loadImg);
            fields.Read("fireModeSwitchImg", panel.fireModeSwitchImg);
            fields.Read("_otherButtons", panel._otherButtons);
            fields.Read("_otherLabels", panel._otherLabels);
            fields.Read("_buildBtn", panel._buildBtn);
            fields.Read("_buildSceneOnly", panel._buildSceneOnly);
        });
    SceneEvent::RegisterCall<SimulateModePanelScript>(
        "OnClickBuild", [](SimulateModePanelScript& panel) { panel.OnClickBuild(); });
    SceneEvent::RegisterCall<SimulateModePanelScript>(
        "OnClickShootingRange", [](SimulateModePanelScript& panel) { panel.OnClickShootingRange(); });
    SceneEvent::RegisterCall<SimulateModePanelScript>(
        "OnClickBack", [](SimulateModePanelScript& panel) { panel.OnClickBack(); });
    SceneEvent::RegisterCall<SimulateModePanelScript>(
        "ShowMenu", [](SimulateModePanelScript& panel) { panel.ShowMenu(); });
    SceneEvent::RegisterCall<SimulateModePanelScript>(
        "HideMenu", [](SimulateModePanelScript& panel) { panel.HideMenu(); });
}

} // namespace Build
