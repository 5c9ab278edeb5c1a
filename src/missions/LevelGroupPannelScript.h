#pragma once

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"

#include <vector>

namespace platform {
class ComponentRegistry;
class UiText;
} // namespace platform

class LevelGroupUITileScript;

// The list of missions: one tile per level group in id order, made anew each time the panel shows.
//   {"type": "LevelGroupPannelScript", "parent": "@Row", "tilePrefab": "ui/MissionTile.json",
//   "levelPannelScript": "@/Chooser/Levels"}
class LevelGroupPannelScript : public platform::Component {
public:
    const std::vector<platform::Ref<LevelGroupUITileScript>>& Tiles() const { return tileList; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;

private:
    platform::Routine ShowGroups();

    platform::Ref<platform::SceneObject> parent;
    platform::ObjectTemplate tilePrefab;
    platform::Ref<platform::SceneObject> levelPannelScript;
    platform::Ref<platform::UiText> starText;
    std::vector<platform::Ref<LevelGroupUITileScript>> tileList;
};
