#pragma once

#include "persistence/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

// Typed access to the preferences store, and the keys of the unlock marks and mission rewards, which live
// in the data store. The Set operations return true when the value is on the disk.
class PrefManager {
public:
    static constexpr const char* LOCKED_PREFIX = "locked_";
    static constexpr const char* rewardedStr = "rwd";
    static constexpr const char* groupPrefixStr = "gr";
    static constexpr const char* levelPrefixStr = "lv";

    static int GetInt(std::string_view key, int def = 0);
    static bool SetInt(std::string_view key, int val);
    static float GetFloat(std::string_view key, float def = 0.f);
    static bool SetFloat(std::string_view key, float val);
    // Stored as the int 1 or 0; reads true only for 1.
    static bool GetBool(std::string_view key, bool def = false);
    static bool SetBool(std::string_view key, bool val);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static bool SetString(std::string_view key, std::string_view val);

    // Decimal text. An absent key reads 0; text that is not a decimal number is an error.
    static bool SetLong(std::string_view key, std::int64_t val);
    static std::int64_t GetLong(std::string_view key);
    // The tick count as decimal text. An absent key reads the minimum time; bad text is an error.
    static bool SetTime(std::string_view key, DateTime time);
    static DateTime GetTime(std::string_view key);

    static bool HasKey(std::string_view key);

    // Data store: "locked_" + id holds 0 when locked and 1 when unlocked; absent counts as locked.
    static bool SetLocked(std::string_view itemUniqueId, bool locked);
    static bool IsLocked(std::string_view itemUniqueID);

    static std::string GetStrForLevel(int levelId, int groupId);
    // Data store: coins already paid out for a mission level, default 0.
    static int GetRewardedAmountToLevel(int lvlNo, int groupId);
    static bool SetRewardedAmountToLevel(int rewardAmount, int lvlNo, int groupID);
};
