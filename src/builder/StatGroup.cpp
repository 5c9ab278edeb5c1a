/*
 * Looks stats up by type and merges two groups for the + and - operators, using linear searches
 * that keep the order of the stats.
 */
#include "builder/StatGroup.h"

#include <algorithm>

::Stat StatGroup::operator[](StatsType type) const {
    const auto found =
        std::find_if(_stats.begin(), _stats.end(), [type](const ::Stat& s) { return s.type == type; });
    return found == _stats.end() ? ::Stat{StatsType{0}, 0} : *found;
}

StatGroup StatGroup::Combine(const StatGroup& a, const StatGroup& b, float sign) {
    StatGroup result = a;
    // The search covers stats appended earlier in this loop, so a type repeated in `b`
    // accumulates. {Damage 10} - {Damage 4, Accuracy 5} gives {Damage 6, Accuracy -5}.
    for (const ::Stat& other : b._stats) {
        const auto found = std::find_if(result._stats.begin(), result._stats.end(),
                                        [&other](const ::Stat& s) { return s.type == other.type; });
        if (found != result._stats.end())
            found->value += sign * other.value;
        else
            result._stats.push_back({other.type, sign * other.value});
    }
    return result;
}
