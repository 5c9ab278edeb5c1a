#pragma once

#include "app/ShowHidable.h"
#include "core/ITaskCompleted.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {
class Button;
class ComponentRegistry;
class Graphic;
class UiText;
} // namespace platform

class Gun;
class GunAutoSimulator;
class HoldButton;
class SettingsPanel;
class SimulatorStage;

namespace Build {

// The simulate-mode panel: Load, Fire (held for as long as the button is), Reload, the fire-mode switch
// and a slot per extra action of the gun. Each button runs a script of the gun's auto simulator, so the
// gun's parts move under a scripted finger. Twice a second the buttons that cannot act now are switched
// off and the icons of what is not ready are tinted. In the build scene it works the scene's gun, its Build
// button switches to build mode, its back button (and the back key) undoes or leaves for the menu and its
// range button opens the mission chooser; in the plain simulator it follows the bench's gun.
// Content (the scene's buttons call OnClickBuild, OnClickBack, OnClickShootingRange, ShowMenu, HideMenu):
//   {"type": "SimulateModePanelScript", "stage": "@/Stage:SimulatorStage", "NotReadyColor": "#ffffff59",
//    "fireBtn": "@Fire:HoldButton", "reloadBtn": "@Reload:Button", "loadBtn": "@Load:Button",
//    "fireModeSwitchBtn": "@Switch:Button", "reloadImg": "@Reload/Icon:Text", "loadImg": "@Load/Icon:Text",
//    "fireModeSwitchImg": "@Switch/Icon:Text", "_otherButtons": ["@Extra0:Button"],
//    "_otherLabels": ["@Extra0/Label:Text"], "_buildBtn": "@Build:Button",
//    "_buildSceneOnly": ["@Build", "@Range", "@Back"]}
class SimulateModePanelScript : public ShowHidable, public ITaskCompleted {
public:
    static constexpr float RefreshInterval = 0.5f; // real seconds

    // Complete: the player let go of the Fire button.

    glm::vec4 NotReadyColor{1, 1, 1, 0.35f};
    // Every action button is off (a lesson may ask for it).
    bool DisableActionButtons = false;

    ::Gun* Gun() const { return _gun.Get(); }
    // Takes the gun and its simulator, and shows the buttons the gun has; more extra actions than slots is
    // an error ("Not Enough Buttons").
    void SetGun(::Gun* gun);
    ::GunAutoSimulator* GunAutoSimulator() const { return _simulator.Get(); }
    bool FireButtonIntractable() const;
    void SetFireButtonIntractable(bool interactable);
    bool Triggering() const { return _triggering; }

    platform::Button* BuildBtn() const { return _buildBtn.Get(); }

    void ShootStart();
    void ShootEnd();
    void RefreshButtons();

    // Time back to normal and the build scene into build mode.
    void OnClickBuild();
    // To the mission chooser, at once.
    void OnClickShootingRange();
    // The build scene's back: the last step undone, or the main menu when there is none.
    void OnClickBack();
    void ShowMenu();
    void HideMenu();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // The back key: closes the settings, or goes back unless a pop-up or a lesson's highlight holds it.
    void Update() override;

private:
    platform::Routine Refreshing();
    // The build scene's gun once its start-up is done, else the bench's once it answers touches.
    ::Gun* StageGun() const;
    ::SettingsPanel* Settings() const;
    void ShowBuildSceneButtons();
    void OnReload();
    void OnLoad();
    void OnSwitch();
    static void Tint(platform::Graphic* icon, glm::vec4 color);

    platform::Ref<SimulatorStage> _stage;
    platform::Ref<platform::Button> reloadBtn;
    platform::Ref<HoldButton> fireBtn;
    platform::Ref<platform::Button> loadBtn;
    platform::Ref<platform::Button> fireModeSwitchBtn;
    platform::Ref<platform::Button> _buildBtn;
    // Shown only in the build scene (its back, build and range buttons).
    std::vector<platform::Ref<platform::SceneObject>> _buildSceneOnly;
    platform::Ref<platform::Graphic> reloadImg;
    platform::Ref<platform::Graphic> loadImg;
    platform::Ref<platform::Graphic> fireModeSwitchImg;
    std::vector<platform::Ref<platform::Button>> _otherButtons;
    std::vector<platform::Ref<platform::UiText>> _otherLabels;

    platform::Ref<::Gun> _gun;
    platform::Ref<::GunAutoSimulator> _simulator;
    bool _triggering = false;
    std::vector<platform::Subscription> _subscriptions;
    std::vector<platform::Subscription> _extraClicks;
    platform::RoutineHandle _refreshing;
};

} // namespace Build
