#include "app/AppComponents.h"

#include "app/AudioManager.h"
#include "app/AutoRotation.h"
#include "app/BackKeyQuitConfirmation.h"
#include "app/BenchHint.h"
#include "app/ButtonActions.h"
#include "app/CenterAligner.h"
#include "app/ColliderButton.h"
#include "app/ConfirmPopUpData.h"
#include "app/ConfirmationPopUp.h"
#include "app/EnableEventEmitter.h"
#include "app/FPSDisplay.h"
#include "app/FirstRunGlow.h"
#include "app/FireModeDisplay.h"
#include "app/FloatingText.h"
#include "app/Follower.h"
#include "app/GameManager.h"
#include "app/InfoPanel.h"
#include "app/LoadLevelManager.h"
#include "app/Loading.h"
#include "app/LoadingPanel.h"
#include "app/PopUpPanel.h"
#include "app/PositionerDependObject.h"
#include "app/RandomAnimTime.h"
#include "app/RoundCountDisplay.h"
#include "app/SceneEvent.h"
#include "app/SceneLoader.h"
#include "app/ScreenManager.h"
#include "app/SetSprites.h"
#include "app/SettingsPanel.h"
#include "app/SharedUIManager.h"
#include "app/ShotRefusalCue.h"
#include "app/ShowHidable.h"
#include "app/SimpleProgressBar.h"
#include "app/ViewportAnchor.h"
#include "platform/ComponentRegistry.h"

namespace {
// Takes no registry because RegisterCall is a static function of SceneEvent. The compiler checks
// the method inside a lambda but not the text beside it, so renaming InfoPanel::ShowInfo would
// force a change to the lambda while the name "ShowInfo" stays as it was.
void RegisterCalls() {
    // The lambda receives only the panel, so the arguments of Show are fixed here: true, and an
    // empty second one.
    SceneEvent::RegisterCall<ShowHidable>("Show", [](ShowHidable& panel) { panel.Show(true, {}); });
    SceneEvent::RegisterCall<ShowHidable>("Hide", [](ShowHidable& panel) { panel.Hide(true, {}); });
    SceneEvent::RegisterCall<InfoPanel>("ShowInfo", [](InfoPanel& panel) { panel.ShowInfo(); });
    SceneEvent::RegisterCall<InfoPanel>("HideInfo", [](InfoPanel& panel) { panel.HideInfo(); });
    SceneEvent::RegisterCall<InfoPanel>("InfoLinkPrivacy", [](InfoPanel& panel) { panel.InfoLinkPrivacy(); });
    SceneEvent::RegisterCall<ConfirmationPopUp>("OnClickPositive",
                                                [](ConfirmationPopUp& popUp) { popUp.OnClickPositive(); });
    SceneEvent::RegisterCall<ConfirmationPopUp>("OnClickNegative",
                                                [](ConfirmationPopUp& popUp) { popUp.OnClickNegative(); });
}
} // namespace

void RegisterAppComponents(platform::ComponentRegistry& registry) {
    RegisterCalls();
    BenchHint::Register(registry);
    PartName::Register(registry);
    FirstRunGlow::Register(registry);
    ShowHidable::Register(registry);
    PopUpPanel::Register(registry);
    SharedUIManager::Register(registry);
    SettingsPanel::Register(registry);
    InfoPanel::Register(registry);
    ConfirmationPopUp::Register(registry);
    ConfirmPopUpData::Register(registry);
    AudioManager::Register(registry);
    FloatingText::Register(registry);
    EnableEventEmitter::Register(registry);
    PositionerDependObject::Register(registry);
    CenterAligner::Register(registry);
    Follower::Register(registry);
    AutoRotation::Register(registry);
    RandomAnimTime::Register(registry);
    SetSprites::Register(registry);
    ColliderButton::Register(registry);
    FPSDisplay::Register(registry);
    RoundCountDisplay::Register(registry);
    FireModeDisplay::Register(registry);
    ShotRefusalCue::Register(registry);
    BackKeyQuitConfirmation::Register(registry);
    ButtonActions::Register(registry);
    SceneLoader::Register(registry);
    LoadingPanel::Register(registry);
    GameManager::Register(registry);
    ScreenManager::Register(registry);
    LoadingSceneManager::Register(registry);
    LoadLevelManager::Register(registry);
    Loading::Register(registry);
    SimpleProgressBar::Register(registry);
    ViewportAnchor::Register(registry);
}
