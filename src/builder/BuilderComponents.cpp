#include "builder/BuilderComponents.h"

#include "builder/BuildItemGoType.h"
#include "builder/BuildLevelManager.h"
#include "builder/BuildPanelScript.h"
#include "builder/BuildPartButton.h"
#include "builder/BuildPartScrollPanel.h"
#include "builder/BuildPartTileUI.h"
#include "builder/BuildUIManager.h"
#include "builder/ColorPatternUI.h"
#include "builder/ColorSwatchPanel.h"
#include "builder/ColorTileUI.h"
#include "builder/GoTypePartBuilder.h"
#include "builder/GunBuilder.h"
#include "builder/IconCreator.h"
#include "builder/IntractableBuildPartGroup.h"
#include "builder/MaterialBuilder.h"
#include "builder/MaterialExplorerPanel.h"
#include "builder/MaterialTypePartBuilder.h"
#include "builder/NotEnoughToBuyPanel.h"
#include "builder/SliderWithDifference.h"
#include "builder/StatTileUI.h"
#include "builder/StatsPanel.h"
#include "builder/StepScroller.h"

void RegisterBuilderComponents(platform::ComponentRegistry& registry) {
    NotEnoughToBuyPanel::Register(registry);
    StepScroller::Register(registry);
    MaterialBuilder::Register(registry);
    BuildItemGoType::Register(registry);
    GoTypePartBuilder::Register(registry);
    MaterialTypePartBuilder::Register(registry);
    IntractableBuildPartGroup::Register(registry);
    GunBuilder::Register(registry);
    Build::LevelManager::Register(registry);
    Build::UIManager::Register(registry);
    SliderWithDifference::Register(registry);
    StatTileUI::Register(registry);
    StatsPanel::Register(registry);
    MaterialExplorer::ColorTileUI::Register(registry);
    MaterialExplorer::ColorSwatchPanel::Register(registry);
    MaterialExplorer::ColorPatternUI::Register(registry);
    MaterialExplorer::MaterialExplorerPanel::Register(registry);
    IconCreator::Register(registry);
    IconCreate::Register(registry);
    BuildPanelScript::Register(registry);
    BuildPartTileUI::Register(registry);
    BuildPartScrollPanel::Register(registry);
    BuildPartButton::Register(registry);
    SimpleTextBuildPartButton::Register(registry);
}
