/*
 * Gives typed access to two stores: general values go to the engine's preferences, while unlock
 * marks and mission rewards go through DataManager. Booleans are kept as ints, and 64-bit numbers
 * and times as decimal text. The keys of marks and rewards are put together here from fixed
 * prefixes, so changing a prefix loses sight of what was stored under the old one.
 */
#include "persistence/PrefManager.h"

#include "persistence/DataManager.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/Preferences.h"

#include <charconv>

namespace {

platform::Preferences& Prefs() { return platform::Engine::Current().Prefs(); }

std::string LockKey(std::string_view id) { return PrefManager::LOCKED_PREFIX + std::string(id); }

// The whole text must be one number that fits 64 bits. "-5" is read, while "12a", "+5", " 5" and
// an out-of-range number throw, because from_chars skips neither spaces nor a plus sign.
std::int64_t ParseDecimal(const std::string& text) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error != std::errc() || end != last)
        throw platform::Error("Input string was not in a correct format: \"" + text + "\"");
    return value;
}

} // namespace

int PrefManager::GetInt(std::string_view key, int def) { return Prefs().GetInt(key, def); }
bool PrefManager::SetInt(std::string_view key, int val) { return Prefs().SetInt(key, val); }
float PrefManager::GetFloat(std::string_view key, float def) { return Prefs().GetFloat(key, def); }
bool PrefManager::SetFloat(std::string_view key, float val) { return Prefs().SetFloat(key, val); }
bool PrefManager::GetBool(std::string_view key, bool def) {
    // The key is looked up first so that `def` applies only when nothing is stored; a stored 2
    // reads false even when `def` is true.
    return HasKey(key) ? Prefs().GetInt(key, 0) == 1 : def;
}
bool PrefManager::SetBool(std::string_view key, bool val) { return Prefs().SetInt(key, val ? 1 : 0); }
std::string PrefManager::GetString(std::string_view key, std::string_view def) { return Prefs().GetString(key, def); }
bool PrefManager::SetString(std::string_view key, std::string_view val) { return Prefs().SetString(key, val); }

bool PrefManager::SetLong(std::string_view key, std::int64_t val) { return Prefs().SetString(key, std::to_string(val)); }

std::int64_t PrefManager::GetLong(std::string_view key) {
    // Returns before the parser, which throws on an empty text.
    if (!HasKey(key)) return 0;
    return ParseDecimal(Prefs().GetString(key));
}

bool PrefManager::SetTime(std::string_view key, DateTime time) { return SetLong(key, time.Ticks()); }

DateTime PrefManager::GetTime(std::string_view key) { return DateTime(GetLong(key)); }

bool PrefManager::HasKey(std::string_view key) { return Prefs().HasKey(key); }

bool PrefManager::SetLocked(std::string_view itemUniqueId, bool locked) {
    // The number is the reverse of the flag, so that the default 0 of a missing mark reads as
    // locked in IsLocked.
    return DataManager::SetInt(LockKey(itemUniqueId), locked ? 0 : 1);
}

bool PrefManager::IsLocked(std::string_view itemUniqueID) { return DataManager::GetInt(LockKey(itemUniqueID), 0) == 0; }

// Takes the level first but writes the group first: level 3 of group 2 gives "gr2lv3", and its
// reward key is "rwdgr2lv3". The letters between the numbers keep group 1, level 12 apart from
// group 11, level 2.
std::string PrefManager::GetStrForLevel(int levelId, int groupId) {
    return groupPrefixStr + std::to_string(groupId) + levelPrefixStr + std::to_string(levelId);
}

int PrefManager::GetRewardedAmountToLevel(int lvlNo, int groupId) {
    return DataManager::GetInt(rewardedStr + GetStrForLevel(lvlNo, groupId), 0);
}

bool PrefManager::SetRewardedAmountToLevel(int rewardAmount, int lvlNo, int groupID) {
    return DataManager::SetInt(rewardedStr + GetStrForLevel(lvlNo, groupID), rewardAmount);
}
