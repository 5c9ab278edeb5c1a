/*
 * Turns the JSON of weekly reward sets into DailyRewards and stops at the first wrong entry with a
 * ContentError that gives its place. ReadList walks the list under a key and sends each set,
 * inline or loaded from the asset file it names, through Parse. Parse checks the set's shape first
 * and then each reward, with IntField reading the numbers.
 */
#include "menu/DailyRewards.h"

#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

namespace {

// Tells a missing field from one of the wrong kind. A number written with a fraction, such as
// 100.0, counts as the wrong kind.
int IntField(const nlohmann::json& record, const char* key, const std::string& file,
             const std::string& pointer) {
    const auto found = record.find(key);
    if (found == record.end())
        throw platform::ContentError(file, pointer + "/" + key, "missing required field");
    if (!found->is_number_integer())
        throw platform::ContentError(file, pointer + "/" + key, "expected a whole number");
    return found->get<int>();
}

} // namespace

DailyRewards DailyRewards::Parse(const nlohmann::json& set, const std::string& file,
                                 const std::string& pointer) {
    using platform::ContentError;
    if (!set.is_object()) throw ContentError(file, pointer, "expected a set of daily rewards");
    // Unknown keys are looked for before the list itself, so a misspelt "_dailyRewards" is
    // reported as an unknown field, not as a missing one. "type" may be left out, but if given it
    // must match.
    for (const auto& [key, value] : set.items()) {
        if (key == "type") {
            if (value != "DailyRewards")
                throw ContentError(file, pointer + "/type", "expected \"DailyRewards\"");
        } else if (key != "_dailyRewards") {
            throw ContentError(file, pointer + "/" + key, "unknown field");
        }
    }
    const auto list = set.find("_dailyRewards");
    const std::string listPointer = pointer + "/_dailyRewards";
    if (list == set.end()) throw ContentError(file, listPointer, "missing required field");
    if (!list->is_array() || list->empty())
        throw ContentError(file, listPointer, "expected a list of rewards");
    DailyRewards rewards;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string at = listPointer + "/" + std::to_string(i);
        const nlohmann::json& entry = (*list)[i];
        if (!entry.is_object())
            throw ContentError(file, at, "expected {\"_day\": 1 to 7, \"_amount\": coins}");
        for (const auto& [key, value] : entry.items())
            if (key != "_day" && key != "_amount") throw ContentError(file, at + "/" + key, "unknown field");
        const int day = IntField(entry, "_day", file, at);
        const int amount = IntField(entry, "_amount", file, at);
        if (day < 1 || day > 7)
            throw ContentError(file, at + "/_day", "a weekday runs from 1 (Monday) to 7 (Sunday)");
        if (amount < 0) throw ContentError(file, at + "/_amount", "a reward cannot take coins");
        // The constructor takes the amount first and the day second, the reverse of the order in
        // the JSON.
        rewards._dailyRewards.emplace_back(amount, day);
    }
    return rewards;
}

std::vector<DailyRewards> DailyRewards::ReadList(platform::FieldReader& fields, std::string_view key) {
    std::vector<DailyRewards> sets;
    const nlohmann::json* list = fields.Raw(key);
    // A key that is absent gives an empty list, not an error.
    if (!list) return sets;
    if (!list->is_array()) fields.Fail(key, "expected a list of daily-reward sets");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        const std::string pointer = fields.PointerOf(key) + "/" + std::to_string(i);
        if (!entry.is_string()) {
            sets.push_back(Parse(entry, fields.File(), pointer));
            continue;
        }
        const std::string file = entry.get<std::string>();
        platform::ContentLibrary& content = platform::Engine::Current().Content();
        if (!content.Exists(file))
            throw platform::ContentError(fields.File(), pointer, "no asset file \"" + file + "\"");
        // The pointer starts afresh inside an asset file. A bad amount in the third reward is
        // reported there as "/_dailyRewards/2/_amount", while in an inline set the same path
        // follows the list's own pointer and index.
        sets.push_back(Parse(*content.Load(file), file, ""));
    }
    return sets;
}
