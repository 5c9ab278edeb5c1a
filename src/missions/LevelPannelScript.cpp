/*
 * Fills the level chooser's scroll list with one tile per level of the last chosen group and
 * remembers how far each group was scrolled. Enabling the panel subscribes to scrolling and starts
 * a routine that clears the old tiles, waits for the GameManager, places new tiles, sizes the list
 * and only then restores the saved place. A tap on an open tile sets the current level and loads
 * the shooting scene.
 */
#include "missions/LevelPannelScript.h"

#include "app/GameManager.h"
#include "missions/LevelUITileScript.h"
#include "missions/UIManagerForLevelChooser.h"
#include "persistence/DataManager.h"
#include "persistence/PrefManager.h"
#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <cmath>

void LevelPannelScript::OnEnable() {
    if (_headerTxt) _headerTxt->SetText("SELECT MISSION");
    if (scrollRect)
        _scrolled = platform::Subscription(scrollRect->ValueChanged, [this](glm::vec2) {
            // Only scrolling from outside is stored; moves made by SetVerticalNormalizedPosition
            // are ignored while _placing is set.
            if (!_placing) SaveScrollPos();
        });
    StartRoutine(ShowLevels());
}

void LevelPannelScript::OnDisable() { _scrolled.Reset(); }

platform::Routine LevelPannelScript::ShowLevels() {
    for (const auto& tile : tileList)
        if (tile) Engine().Destroy(tile->Object());
    tileList.clear();
    // The panel can be enabled before the GameManager exists, so the routine waits here with the
    // old tiles already gone.
    co_await platform::Until{[] { return GameManager::Instance() != nullptr; }};
    GameManager& manager = *GameManager::Instance();
    manager.SetCurrentLevelGroup(
        manager.GetLevelGroup(PrefManager::GetInt(UIManagerForLevelChooser::lastLevelGroupKey, -1)));
    const auto group = manager.CurrentLevelGroup();
    // With no group the list stays empty and no scroll place is restored.
    if (!group) co_return;
    if (currentMissionTxt) currentMissionTxt->SetText(group->groupName());

    // Counts tiles placed rather than levels seen, so a null level leaves no gap in the grid.
    int index = 0;
    for (const auto& level : group->_levels) {
        if (!level) continue;
        platform::SceneObject& object = Engine().Instantiate(tilePrefab, parent.Get());
        object.Transform().SetLocalScale(glm::vec3(1.f));
        auto* tile = object.GetComponent<LevelUITileScript>();
        if (!tile) continue;
        // Rows from the top left of the list.
        if (auto* rect = object.GetComponent<platform::RectTransform>()) {
            // Anchors and pivot all sit at the parent's top left, which makes x grow rightwards
            // and y negative going down. With the default sizes, index 7 is column 2, row 1, and
            // lands at x = 28 + 2 * 198 = 424, y = -(28 + 198) = -226.
            rect->SetAnchorMin({0, 1});
            rect->SetAnchorMax({0, 1});
            rect->SetPivot({0, 1});
            rect->SetSizeDelta(cellSize);
            const int column = index % columns, row = index / columns;
            rect->SetAnchoredPosition({spacing.x + static_cast<float>(column) * (cellSize.x + spacing.x),
                                       -(spacing.y + static_cast<float>(row) * (cellSize.y + spacing.y))});
        }
        ++index;
        tileList.emplace_back(tile);
        const int star = GameManager::GetStarForPoints(
            *level, static_cast<float>(manager.GetTopPointsForLevel(level->levelNo())));
        // The callback captures nothing and looks up the manager and engine at the time of the
        // tap. The level is set before the scene load is requested, so the new scene can find it.
        tile->InitUI({level, manager.IsLevelLocked(level->levelNo(), group->id()), star},
                     [](const LevelUITile& chosen) {
                         if (GameManager* current = GameManager::Instance())
                             current->SetCurrentLevel(chosen.lvl);
                         platform::Engine& engine = platform::Engine::Current();
                         engine.Scenes().LoadScene("ShootingRange");
                         engine.Clock().SetTimeScale(1);
                     });
    }
    // The list is as tall as its rows.
    if (auto* content = parent ? parent->GetComponent<platform::RectTransform>() : nullptr) {
        // Rounds up so that a part-filled last row counts: 7 tiles in 5 columns give 11 / 5 = 2
        // rows and a height of 28 + 2 * 198 = 424. No tiles give 0 rows.
        const int rows = (index + columns - 1) / columns;
        content->SetSizeDelta(
            {content->SizeDelta().x, spacing.y + static_cast<float>(rows) * (cellSize.y + spacing.y)});
    }
    // Comes after the resize because the saved fraction is turned into an offset using the
    // content's height.
    LoadScrollPos(group->id());
}

// How far the content can move: its height beyond the viewport's, or 0 when it all fits. A
// viewport without a RectTransform counts as having no height.
float LevelPannelScript::ScrollRange() const {
    if (!scrollRect || !scrollRect->Content()) return 0;
    const float content = scrollRect->Content()->Size().y;
    const platform::SceneObject& viewport = scrollRect->Viewport();
    const auto* view = viewport.GetComponent<platform::RectTransform>();
    return std::max(0.f, content - (view ? view->Size().y : 0.f));
}

float LevelPannelScript::VerticalNormalizedPosition() const {
    const float range = ScrollRange();
    // A list that cannot scroll reports the top, which also avoids dividing by zero.
    if (!scrollRect || !scrollRect->Content() || range <= 0) return 1;
    // The content's y grows as the list is scrolled down, hence the inversion: y = 100 in a range
    // of 400 gives 0.75.
    return std::clamp(1.f - scrollRect->Content()->AnchoredPosition().y / range, 0.f, 1.f);
}

// The inverse of VerticalNormalizedPosition: 0.75 in a range of 400 puts the content at y = 100.
// The horizontal position is kept.
void LevelPannelScript::SetVerticalNormalizedPosition(float position) {
    if (!scrollRect || !scrollRect->Content()) return;
    const float y = (1.f - std::clamp(position, 0.f, 1.f)) * ScrollRange();
    _placing = true;
    scrollRect->SetContentPosition({scrollRect->Content()->AnchoredPosition().x, y});
    _placing = false;
}

void LevelPannelScript::SaveScrollPos() {
    GameManager* manager = GameManager::Instance();
    if (!manager || !manager->CurrentLevelGroup()) return;
    DataManager::SetFloat(scrollKeyPrefix + std::to_string(manager->CurrentLevelGroup()->id()),
                          VerticalNormalizedPosition());
}

void LevelPannelScript::LoadScrollPos(int id) {
    const std::string key = scrollKeyPrefix + std::to_string(id);
    // A group with nothing saved leaves the list where it is.
    if (DataManager::HasKey(key)) SetVerticalNormalizedPosition(DataManager::GetFloat(key));
}

void LevelPannelScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<LevelPannelScript>(
        "LevelPannelScript", [](LevelPannelScript& panel, platform::FieldReader& fields) {
            fields.Require("parent", panel.parent);
            fields.Require("tilePrefab", panel.tilePrefab);
            fields.Read("scrollRect", panel.scrollRect);
            fields.Read("currentMissionTxt", panel.currentMissionTxt);
            fields.Read("_headerTxt", panel._headerTxt);
            fields.Read("columns", panel.columns);
            fields.Read("cellSize", panel.cellSize);
            fields.Read("spacing", panel.spacing);
            // ShowLevels divides by this number.
            if (panel.columns < 1) fields.Fail("columns", "a row holds at least 1 tile");
            fields.CheckTemplateBuilds("tilePrefab", panel.tilePrefab, [](platform::SceneObject& root) {
                return root.GetComponent<LevelUITileScript>() ? std::string()
                                                              : "the tile has no LevelUITileScript";
            });
        });
}
