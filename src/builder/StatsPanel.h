#pragma once

#include "builder/StatGroup.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"

#include <optional>
#include <vector>

namespace platform {
class ComponentRegistry;
}

class SimpleCoroutine;
class StatTileUI;

// One tile per stat under the content panel, made from the tile template as needed and kept aside when
// fewer stats are shown, so that paging through guns makes no new tiles. A change of stats can run as a
// short animation from the shown values to the new ones. Content:
//   {"type": "StatsPanel", "_statsTileUIPrefab": "ui/StatTile.json", "_contentPanel": "@Content"}
class StatsPanel : public platform::Component {
public:
    const std::vector<StatsAndDifference>& CurrentStats() const { return _stats; }
    // Shows these stats at once; none hides every tile.
    void SetCurrentStats(const std::optional<std::vector<StatsAndDifference>>& stats);
    // The stats an animated change goes to (none before the first).
    const std::optional<std::vector<StatsAndDifference>>& Stats() const { return _target; }
    // Moves the shown stats to these at `speed` (the animation runs about 1.5 / (6 x speed) seconds);
    // at once with a speed of 0 or less. The number of stats cannot change from one target to the next:
    // std::logic_error "Not Implemented for the stats count changed!".
    void SetStats(const std::vector<StatsAndDifference>& stats, float speed);
    // Ends any change under way and shows these at once as the new target, whatever the count before
    // (another gun may have other stats).
    void ResetStats(const std::vector<StatsAndDifference>& stats);
    bool Animating() const { return _simpleCoroutine.Get() != nullptr; }

    std::size_t VisibleTiles() const { return _statTileUiList.size(); }
    std::size_t SpareTiles() const { return _statsPoolList.size(); }
    // The visible tiles in the order they show.
    std::vector<StatTileUI*> Tiles() const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnDestroy() override;

private:
    void MatchTileCount(std::size_t count);
    void StopAnimation();

    platform::ObjectTemplate _statsTileUIPrefab;
    platform::Ref<platform::SceneObject> _contentPanel;
    std::vector<platform::Ref<StatTileUI>> _statTileUiList;
    std::vector<platform::Ref<StatTileUI>> _statsPoolList;
    std::vector<StatsAndDifference> _stats;
    std::optional<std::vector<StatsAndDifference>> _target;
    platform::Ref<SimpleCoroutine> _simpleCoroutine;
};
