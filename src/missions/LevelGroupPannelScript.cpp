/*
 * Fills the mission panel with tiles when the panel is enabled. ShowGroups destroys the old tiles,
 * waits for GameManager and then creates a tile per level group with its lock state. A click on an
 * open tile passes the group's id to UIManagerForLevelChooser::OpenGroup.
 */
#include "missions/LevelGroupPannelScript.h"

#include "app/GameManager.h"
#include "missions/LevelGroupUITileScript.h"
#include "missions/UIManagerForLevelChooser.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/UiText.h"

void LevelGroupPannelScript::OnEnable() { StartRoutine(ShowGroups()); }

platform::Routine LevelGroupPannelScript::ShowGroups() {
    for (const auto& tile : tileList)
        if (tile) Engine().Destroy(tile->Object());
    tileList.clear();
    co_await platform::Until{[] { return GameManager::Instance() != nullptr; }};
    // The wait has just seen an instance, so the dereference holds as long as no other wait comes
    // between.
    GameManager& manager = *GameManager::Instance();
    for (const auto& group : manager.LevelGroups()) {
        platform::SceneObject& object = Engine().Instantiate(tilePrefab, parent.Get());
        object.Transform().SetLocalScale(glm::vec3(1.f));
        auto* tile = object.GetComponent<LevelGroupUITileScript>();
        if (!tile) continue;
        tileList.emplace_back(tile);
        // The lock state is taken once, here; a group unlocked later shows as open after the panel
        // is enabled again.
        tile->InitUI({group, manager.IsLevelGroupLocked(group->id())}, [](const LevelGroupUITile& chosen) {
            if (UIManagerForLevelChooser* ui = UIManagerForLevelChooser::Instance())
                ui->OpenGroup(chosen.lvlGroup->id());
        });
    }
}

void LevelGroupPannelScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<LevelGroupPannelScript>(
        "LevelGroupPannelScript", [](LevelGroupPannelScript& panel, platform::FieldReader& fields) {
            fields.Require("parent", panel.parent);
            fields.Require("tilePrefab", panel.tilePrefab);
            fields.Read("levelPannelScript", panel.levelPannelScript);
            fields.Read("starText", panel.starText);
            // ShowGroups skips a tile without this component after creating it, so the template is
            // checked here in advance.
            fields.CheckTemplateBuilds("tilePrefab", panel.tilePrefab, [](platform::SceneObject& root) {
                return root.GetComponent<LevelGroupUITileScript>() ? std::string()
                                                                   : "the tile has no LevelGroupUITileScript";
            });
        });
}
