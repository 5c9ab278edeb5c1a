#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform {
class ComponentRegistry;
class ScrollView;
class UiText;
} // namespace platform

class LevelUITileScript;

// The levels of the chosen mission, in rows of `columns` tiles inside a vertical scroll view whose place
// is kept per mission ("vsr" + group id in the data store).
//   {"type": "LevelPannelScript", "parent": "@Scroll/Viewport/Content", "tilePrefab": "ui/LevelTile.json",
//    "scrollRect": "@Scroll:ScrollView", "currentMissionTxt": "@Mission:Text", "_headerTxt":
//    "@/Chooser/Header/Title:Text", "columns": 5, "cellSize": [170, 170], "spacing": [28, 28]}
class LevelPannelScript : public platform::Component {
public:
    static constexpr const char* scrollKeyPrefix = "vsr";

    void SaveScrollPos();
    void LoadScrollPos(int id);
    // 1 at the top of the list, 0 at its bottom.
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);

    const std::vector<platform::Ref<LevelUITileScript>>& Tiles() const { return tileList; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine ShowLevels();
    float ScrollRange() const;

    platform::Ref<platform::SceneObject> parent;
    platform::ObjectTemplate tilePrefab;
    platform::Ref<platform::ScrollView> scrollRect;
    platform::Ref<platform::UiText> currentMissionTxt;
    platform::Ref<platform::UiText> _headerTxt;
    int columns = 5;
    glm::vec2 cellSize{170.f, 170.f};
    glm::vec2 spacing{28.f, 28.f};
    std::vector<platform::Ref<LevelUITileScript>> tileList;
    platform::Subscription _scrolled;
    bool _placing = false;
};
