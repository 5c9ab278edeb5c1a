#include "tutorial/TutorialComponents.h"

#include "tutorial/BuildTutorialManager.h"
#include "tutorial/GestureHighlightPanel.h"
#include "tutorial/GunBuildTutorialController.h"
#include "tutorial/GunSelectionTutorialManager.h"
#include "tutorial/GunSimulatorTutorialController.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/UIHighlightPanel.h"

void RegisterTutorialComponents(platform::ComponentRegistry& registry) {
    Core::TutorialManager::Register(registry);
    GunSelection::TutorialManager::Register(registry);
    Build::TutorialManager::Register(registry);
    Build::GunSimulatorTutorialController::Register(registry);
    Build::GunBuildTutorialController::Register(registry);
    UIHighlightPanel::Register(registry);
    GestureHighlightPanel::Register(registry);
}
