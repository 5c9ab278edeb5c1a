/*
 * Keeps a mission's levels in a list and finds them by number through a map that LevelDict builds
 * on the first lookup. AddLevel, UpdateLevel and RemoveLevel drop the map after touching _levels,
 * so the next lookup rebuilds it. The public _levels must not be edited directly after a lookup,
 * as the map would keep its old answers.
 */
#include "missions/LevelGroup.h"

#include "missions/ContentRecord.h"

#include <algorithm>

const std::map<int, LevelGroup::LevelPtr>& LevelGroup::LevelDict() const {
    if (!_levelDict) {
        _levelDict.emplace();
        // try_emplace keeps the entry already there, so of two levels numbered 3 the earlier one
        // wins.
        for (const LevelPtr& level : _levels)
            if (level) _levelDict->try_emplace(level->levelNo(), level);
    }
    return *_levelDict;
}

LevelGroup::LevelPtr LevelGroup::GetLevel(int levelNo) const {
    const auto& dict = LevelDict();
    const auto it = dict.find(levelNo);
    return it == dict.end() ? nullptr : it->second;
}

bool LevelGroup::AddLevel(LevelPtr level) {
    // Null or an already used number changes nothing and does not mark the group changed.
    if (!level || ContainsLevel(*level)) return false;
    _levels.push_back(level);
    _levelDict.reset();
    _changed = true;
    return true;
}

void LevelGroup::UpdateLevel(LevelPtr lvl) {
    if (!lvl) return;
    // Levels compare by number, so this puts the new version at the old one's place in the play
    // order.
    for (LevelPtr& each : _levels)
        if (each && *each == *lvl) {
            each = lvl;
            break;
        }
    _levelDict.reset();
    _changed = true;
}

void LevelGroup::RemoveLevel(int lvlNo) {
    std::erase_if(_levels, [&](const LevelPtr& level) { return level && level->levelNo() == lvlNo; });
    _levelDict.reset();
    _changed = true;
}

int LevelGroup::GetNextLevelNeedToAdd() const {
    int highest = 0;
    // Gaps are not filled: levels 1, 2 and 7 give 8.
    for (const LevelPtr& level : _levels)
        if (level) highest = std::max(highest, level->levelNo());
    return highest + 1;
}

void LevelGroup::SetDefaultLevel(LevelPtr level) {
    _defaultLevel = std::move(level);
    _changed = true;
}

LevelGroup LevelGroup::Parse(ContentRecord& record, const Level::RifleLoader& rifle) {
    LevelGroup group;
    record.Require("_id");
    record.Require("_groupName");
    record.String("_groupName", group._groupName);
    record.Int("_id", group._id);
    record.Bool("_isEnableDefault", group._isEnableDefault);
    record.Int("_minStarsToUnlockGroup", group._minStarsToUnlockGroup);
    record.Bool("_isProOperation", group._isProOperation);
    record.Records(
        "_levels",
        [&](ContentRecord* entry, std::size_t) {
            group._levels.push_back(entry ? std::make_shared<const Level>(Level::Parse(*entry, rifle))
                                          : nullptr);
        },
        true);
    int defaultLevel = 0;
    record.Int("_defaultLevel", defaultLevel);
    if (record.Has("_defaultLevel")) {
        // GetLevel builds the map from _levels, so this must follow the reading of the levels.
        group._defaultLevel = group.GetLevel(defaultLevel);
        if (!group._defaultLevel)
            record.Fail("_defaultLevel", "the group has no level " + std::to_string(defaultLevel));
    }
    record.Done("LevelGroup");
    return group;
}
