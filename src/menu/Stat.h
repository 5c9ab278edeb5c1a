#pragma once

// What a stat measures. Stored by number in saved data: the values stay as they are.
enum class StatsType : int { FireRate = 0, Damage = 1, MagazineSize = 2, Accuracy = 3 };

// One stat of a gun on the 0-100 display scale.
struct Stat {
    static constexpr float DEF_MAX_VALUE = 100;

    StatsType type = StatsType::FireRate;
    float value = 0;
};
