#pragma once

#include "menu/DailyReward.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace platform {
class FieldReader;
}

// One weekly set of rewards, normally one per weekday. Content (an asset file or the same inline):
//   {"type": "DailyRewards", "_dailyRewards": [{"_day": 1, "_amount": 100}, ...]}
struct DailyRewards {
    std::vector<DailyReward> _dailyRewards;

    // Fails with a ContentError naming the file and the place in it: a day outside 1 to 7, a negative
    // amount, a set without rewards.
    static DailyRewards Parse(const nlohmann::json& set, const std::string& file, const std::string& pointer);
    // `key` holds a list of sets, each an asset file name or a set inline.
    static std::vector<DailyRewards> ReadList(platform::FieldReader& fields, std::string_view key);
};
