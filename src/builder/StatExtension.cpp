/*
 * Converts stats both ways between real units and the display scale by linear interpolation over
 * the ranges in the header. GetStatValue and GetRealValue mirror each other, so a change to how
 * one treats a type has to be made in the other too.
 */
#include "builder/StatExtension.h"

#include <algorithm>
#include <stdexcept>

std::string StatExtension::ToFormatString(StatsType type) {
    switch (type) {
    case StatsType::FireRate: return "Fire Rate";
    case StatsType::Damage: return "Damage";
    case StatsType::MagazineSize: return "Magazine Size";
    case StatsType::Accuracy: return "Accuracy";
    }
    throw std::out_of_range("type");
}

namespace {
// Where `value` lies from `from` (0) to `to` (1); 0 when the two are the same.
float Fraction(float value, float from, float to) { return from == to ? 0.f : (value - from) / (to - from); }
} // namespace

// Damage 25.5 in the range 1 to 50 gives 24.5 / 49 = 0.5, half of the display scale.
float StatExtension::GetStatValue(StatsType type, float realValue) {
    float t = 0;
    switch (type) {
    case StatsType::Damage: t = Fraction(realValue, MIN_AND_MAX_DAMAGE.min, MIN_AND_MAX_DAMAGE.max); break;
    case StatsType::MagazineSize:
        t = Fraction(realValue, MIN_AND_MAX_MAG_SIZE.min, MIN_AND_MAX_MAG_SIZE.max);
        break;
    case StatsType::FireRate:
        // Shots per second, so that a shorter time between shots rates higher.
        t = Fraction(1 / realValue, 1 / MIN_AND_MAX_FIRE_RATE.max, 1 / MIN_AND_MAX_FIRE_RATE.min);
        break;
    case StatsType::Accuracy:
        // The range is passed from max to min, so a spread of 0.25 gives 0.75 and a spread of 0
        // the full value.
        t = Fraction(realValue, MIN_AND_MAX_ACCURACY_SPREAD.max, MIN_AND_MAX_ACCURACY_SPREAD.min);
        break;
    default: throw std::logic_error("No range for the stat type " + std::to_string(static_cast<int>(type)));
    }
    // Written as a negation so that NaN, which fails every comparison, gives 0 just as a negative
    // fraction does.
    if (!(t >= 0)) return 0;
    return std::min(t, 1.f) * Stat::DEF_MAX_VALUE;
}

float StatExtension::GetRealValue(const Stat& stat) {
    const float a = std::clamp(stat.value / Stat::DEF_MAX_VALUE, 0.f, 1.f);
    switch (stat.type) {
    case StatsType::Damage:
        return MIN_AND_MAX_DAMAGE.min + a * (MIN_AND_MAX_DAMAGE.max - MIN_AND_MAX_DAMAGE.min);
    case StatsType::MagazineSize:
        return MIN_AND_MAX_MAG_SIZE.min + a * (MIN_AND_MAX_MAG_SIZE.max - MIN_AND_MAX_MAG_SIZE.min);
    case StatsType::FireRate: {
        // Interpolates in shots per second, as GetStatValue does: halfway between 1/3 and 33.33 is
        // 16.83 shots, or about 0.059 seconds between shots.
        const float slow = 1 / MIN_AND_MAX_FIRE_RATE.max, fast = 1 / MIN_AND_MAX_FIRE_RATE.min;
        return 1 / (slow + a * (fast - slow));
    }
    case StatsType::Accuracy:
        return MIN_AND_MAX_ACCURACY_SPREAD.max +
               a * (MIN_AND_MAX_ACCURACY_SPREAD.min - MIN_AND_MAX_ACCURACY_SPREAD.max);
    }
    throw std::out_of_range("type");
}
