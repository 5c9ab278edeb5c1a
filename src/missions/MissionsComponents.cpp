/*
 * Passes one registry to the static Register function of each mission, target and chooser
 * component in turn, so that content can name these types.
 */
#include "missions/MissionsComponents.h"

#include "missions/GameOverPannel.h"
#include "missions/GamePlayPannelScript.h"
#include "missions/HTargetShootedScript.h"
#include "missions/HealthBarScript.h"
#include "missions/InstiateTragetForMoveTraget.h"
#include "missions/InstiateTragets.h"
#include "missions/LevelGroupPannelScript.h"
#include "missions/LevelGroupUITileScript.h"
#include "missions/LevelManager.h"
#include "missions/LevelPannelScript.h"
#include "missions/LevelUITileScript.h"
#include "missions/PausePannelScript.h"
#include "missions/Points.h"
#include "missions/ScopeOverlay.h"
#include "missions/ShootedScript.h"
#include "missions/SniperScript.h"
#include "missions/ToughScriptForSnipper.h"
#include "missions/TragetManagerScript.h"
#include "missions/UIManagerForLevelChooser.h"
#include "missions/UIManagerScript.h"

// A component added to this group needs its header above and a call here. The calls can do more
// than name a type: PausePannelScript's also registers the button calls that scene events use.
void RegisterMissionsComponents(platform::ComponentRegistry& registry) {
    ScopeOverlay::Register(registry);
    SniperScript::Register(registry);
    ToughScriptForSnipper::Register(registry);
    LevelManager::Register(registry);
    GamePlayPannelScript::Register(registry);
    UIManagerScript::Register(registry);
    GameOverPannel::Register(registry);
    PausePannelScript::Register(registry);
    TragetManagerScript::Register(registry);
    InstiateTragets::Register(registry);
    InstiateTragetForMoveTraget::Register(registry);
    ShootedScript::Register(registry);
    HTargetShootedScript::Register(registry);
    HTargetShootedScriptUndestroy::Register(registry);
    Points::Register(registry);
    HealthBarScript::Register(registry);
    UIManagerForLevelChooser::Register(registry);
    LevelGroupPannelScript::Register(registry);
    LevelGroupUITileScript::Register(registry);
    // This panel's field reader checks that its tile template carries a LevelUITileScript, so both
    // types have to be registered before content holding the panel is read.
    LevelPannelScript::Register(registry);
    LevelUITileScript::Register(registry);
}
