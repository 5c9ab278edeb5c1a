#pragma once

#include "menu/Stat.h"

#include <string>

// Turns stats between the 0-100 display scale and the units the guns work in: seconds between shots,
// damage points, rounds in the magazine, spread.
class StatExtension {
public:
    struct Range {
        float min;
        float max;
    };
    static constexpr Range MIN_AND_MAX_FIRE_RATE{0.03f, 3.f};
    static constexpr Range MIN_AND_MAX_RELOAD_TIME{2.f, 4.f};
    static constexpr Range MIN_AND_MAX_DAMAGE{1.f, 50.f};
    static constexpr Range MIN_AND_MAX_HANDLING{5.f, 40.f};
    static constexpr Range MIN_AND_MAX_MAG_SIZE{5.f, 60.f};
    static constexpr Range MIN_AND_MAX_ACCURACY_SPREAD{0.f, 1.f};

    // "Fire Rate", "Damage", "Magazine Size", "Accuracy"; std::out_of_range naming "type" for any other.
    static std::string ToFormatString(StatsType type);
    // The display value 0-100 of a real value. Fire rate is a time between shots and accuracy a spread,
    // so for both less is more. std::logic_error for a type without a range.
    static float GetStatValue(StatsType type, float realValue);
    // The real value of a stat, its display value clamped to 0-100 first. std::out_of_range for a type
    // without a range.
    static float GetRealValue(const Stat& stat);
};
