#pragma once

#include "builder/StatGroup.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class ComponentRegistry;
class UiText;
} // namespace platform

class SliderWithDifference;

// One stat of the stats panel: its name over its bar. Content:
//   {"type": "StatTileUI", "_nameTxt": "@Name:Text", "_slider": "@Bar:SliderWithDifference"}
class StatTileUI : public platform::Component {
public:
    const StatsAndDifference& Stat() const { return _stat; }
    // The name in title case, and the bar at (value, difference).
    void SetStat(const StatsAndDifference& stat);
    float MaxStatValue() const { return _maxStat; }
    // The bar's new maximum, and the stat drawn against it.
    void SetMaxStatValue(float maxValue);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

private:
    platform::Ref<platform::UiText> _nameTxt;
    platform::Ref<SliderWithDifference> _slider;
    StatsAndDifference _stat;
    float _maxStat = ::Stat::DEF_MAX_VALUE;
};
