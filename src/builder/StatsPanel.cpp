/*
 * Keeps one tile per shown stat and moves tiles between a visible list and a spare list as the
 * count changes. Immediate changes, animation steps and the end of an animation all go through
 * SetCurrentStats, which stores the shown stats, matches the tile count and fills the tiles.
 * SetStats animates from whatever is shown at that moment, while ResetStats drops a running
 * animation and accepts a different number of stats.
 */
#include "builder/StatsPanel.h"

#include "builder/StatTileUI.h"
#include "core/SimpleCoroutine.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

void StatsPanel::SetCurrentStats(const std::optional<std::vector<StatsAndDifference>>& stats) {
    if (!stats) {
        for (auto& tile : _statTileUiList) {
            if (tile) tile->Object().SetActive(false);
            _statsPoolList.push_back(tile);
        }
        _statTileUiList.clear();
        _stats.clear();
        return;
    }
    _stats = *stats;
    MatchTileCount(_stats.size());
    // Tiles() leaves out references that have become null, so there may be fewer tiles than stats;
    // the loops below therefore run over the tiles.
    std::vector<StatTileUI*> tiles = Tiles();
    for (StatTileUI* tile : tiles) tile->Object().SetActive(true);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->SetMaxStatValue(Stat::DEF_MAX_VALUE);
        tiles[i]->SetStat(_stats[i]);
    }
}

// New tiles are made only when visible and spare ones together fall short. With 4 visible, 1 spare
// and a count of 6, one is made (5 visible), then the spare is taken back (6 visible).
void StatsPanel::MatchTileCount(std::size_t count) {
    platform::SceneObject* content = _contentPanel.Get();
    while (_statTileUiList.size() + _statsPoolList.size() < count) {
        platform::SceneObject& made = Engine().Instantiate(_statsTileUIPrefab, content);
        made.Transform().SetLocalScale(glm::vec3(1.f));
        if (auto* rect = made.GetComponent<platform::RectTransform>()) rect->SetAnchoredPosition({0, 0});
        // Flattens z alone; x and y are read back after the anchored position was set, so that
        // placement stays.
        made.Transform().SetLocalPosition(
            {made.Transform().LocalPosition().x, made.Transform().LocalPosition().y, 0});
        _statTileUiList.emplace_back(made.GetComponent<StatTileUI>());
    }
    if (_statTileUiList.size() > count) {
        // The surplus is taken from the front of the list: with 4 visible and a count of 2, the
        // first two go to the spares.
        const auto surplus = static_cast<std::ptrdiff_t>(_statTileUiList.size() - count);
        for (auto it = _statTileUiList.begin(); it != _statTileUiList.begin() + surplus; ++it) {
            if (*it) (*it)->Object().SetActive(false);
            _statsPoolList.push_back(*it);
        }
        _statTileUiList.erase(_statTileUiList.begin(), _statTileUiList.begin() + surplus);
    } else if (_statTileUiList.size() < count) {
        // The loop above ensured that both lists together reach the count, so there are at least
        // this many spares and the iterator stays in range.
        const auto missing = static_cast<std::ptrdiff_t>(count - _statTileUiList.size());
        for (auto it = _statsPoolList.begin(); it != _statsPoolList.begin() + missing; ++it) {
            if (*it) (*it)->Object().SetActive(true);
            _statTileUiList.push_back(*it);
        }
        _statsPoolList.erase(_statsPoolList.begin(), _statsPoolList.begin() + missing);
    }
    if (_statTileUiList.size() != count) throw std::logic_error("Calculation wrong!");
}

std::vector<StatTileUI*> StatsPanel::Tiles() const {
    std::vector<StatTileUI*> tiles;
    for (const auto& tile : _statTileUiList)
        if (tile) tiles.push_back(tile.Get());
    // In the order they stand under the content panel.
    std::sort(tiles.begin(), tiles.end(),
              [](StatTileUI* a, StatTileUI* b) { return a->Object().ComesBefore(b->Object()); });
    return tiles;
}

void StatsPanel::SetStats(const std::vector<StatsAndDifference>& stats, float speed) {
    // The count is compared with the last target, not with the shown stats. Throwing before
    // StopAnimation leaves a running change and its target untouched.
    if (_target && _target->size() != stats.size())
        throw std::logic_error("Not Implemented for the stats count changed!");
    StopAnimation();
    _target = stats;
    if (speed <= 0) {
        SetCurrentStats(stats);
        return;
    }
    std::map<StatsType, StatsAndDifference> start;
    // The start is looked up by type, not by position. emplace keeps the first stat when a type
    // occurs twice.
    for (const StatsAndDifference& shown : _stats) start.emplace(shown.Stat.type, shown);
    SimpleCoroutine& animation = SimpleCoroutine::Create(nullptr, true);
    _simpleCoroutine = platform::Ref<SimpleCoroutine>(&animation);
    // The callback holds its own copies of start and goal. SetCurrentStats overwrites _stats at
    // each step, so interpolating from _stats would make the start drift.
    animation.LerpNormalized(
        [this, start, stats](float f) {
            const float k = std::clamp(f, 0.f, 1.f);
            std::vector<StatsAndDifference> step;
            for (const StatsAndDifference& to : stats) {
                const auto from = start.find(to.Stat.type);
                // A type that was not shown before grows from 0. For a known one going from 20 to
                // 60, k = 0.25 gives 30.
                const float value = from == start.end() ? 0.f : from->second.Stat.value;
                const float difference = from == start.end() ? 0.f : from->second.Difference;
                step.push_back({{to.Stat.type, value + k * (to.Stat.value - value)},
                                difference + k * (to.Difference - difference)});
            }
            SetCurrentStats(step);
        },
        [this, stats] {
            // Cleared before the last drawing, so Animating() is already false when the exact goal
            // values are shown.
            _simpleCoroutine = {};
            SetCurrentStats(stats);
        },
        speed * 6, 0, 1.5f);
}

void StatsPanel::ResetStats(const std::vector<StatsAndDifference>& stats) {
    // Stopped first, since a further step of the old animation would overwrite the stats set here.
    StopAnimation();
    _target = stats;
    SetCurrentStats(stats);
}

void StatsPanel::StopAnimation() {
    if (SimpleCoroutine* running = _simpleCoroutine.Get()) running->StopCoroutineManually();
    // Animating() reads this reference, so it is cleared at once. With no animation running the
    // whole call does nothing.
    _simpleCoroutine = {};
}

// The animation's callbacks capture `this`, so they must not run on after the panel is gone.
void StatsPanel::OnDestroy() { StopAnimation(); }

void StatsPanel::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    nlohmann::json shown = nlohmann::json::array();
    // Writes the stats as shown now, which during an animation are in-between values and not the
    // target.
    for (const StatsAndDifference& stat : _stats)
        shown.push_back({{"type", static_cast<int>(stat.Stat.type)},
                         {"value", stat.Stat.value},
                         {"difference", stat.Difference}});
    state["CurrentStats"] = shown;
    state["Animating"] = Animating();
}

void StatsPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<StatsPanel>("StatsPanel", [](StatsPanel& panel, platform::FieldReader& fields) {
        fields.Require("_statsTileUIPrefab", panel._statsTileUIPrefab);
        fields.CheckTemplateBuilds(
            "_statsTileUIPrefab", panel._statsTileUIPrefab, [](platform::SceneObject& root) -> std::string {
                return root.GetComponent<StatTileUI>() ? "" : "the tile has no StatTileUI";
            });
        fields.Require("_contentPanel", panel._contentPanel);
    });
}
