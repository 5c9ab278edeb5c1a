#pragma once

#include "missions/Level.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ContentRecord;

// A mission: its levels in play order, its name on tiles and as the mission title, and whether it is open
// from the first start. Groups are told apart by their id.
class LevelGroup {
public:
    using LevelPtr = std::shared_ptr<const Level>;

    std::vector<LevelPtr> _levels; // may hold null entries, which are skipped when looking up by number
    std::string _groupName;
    int _id = 0;
    LevelPtr _defaultLevel;
    bool _isEnableDefault = false; // never locked
    int _minStarsToUnlockGroup = 0;
    bool _isProOperation = false; // the tile shows a pro-operation badge

    int id() const { return _id; }
    const std::string& groupName() const { return _groupName; }
    bool isEnableDefault() const { return _isEnableDefault; }
    bool isProOperation() const { return _isProOperation; }

    std::vector<LevelPtr> levels() const { return _levels; }
    // The first level in list order with this number; null when there is none.
    LevelPtr GetLevel(int levelNo) const;
    bool ContainsLevel(const Level& level) const { return ContainsLevel(level.levelNo()); }
    bool ContainsLevel(int lvlNo) const { return GetLevel(lvlNo) != nullptr; }

    // Authoring operations: each marks the group changed.
    bool AddLevel(LevelPtr level);
    void UpdateLevel(LevelPtr lvl);
    void RemoveLevel(const Level& level) { RemoveLevel(level.levelNo()); }
    void RemoveLevel(int lvlNo);
    // 1 for an empty group, else one above the highest level number.
    int GetNextLevelNeedToAdd() const;
    void SetDefaultLevel(LevelPtr level);
    bool IsChanged() const { return _changed; }

    bool operator==(const LevelGroup& other) const { return _id == other._id; }
    std::size_t Hash() const { return static_cast<std::size_t>(_id * 10 + 100); }

    // {"type": "LevelGroup", ...}; `_defaultLevel` names a level number of the group.
    static LevelGroup Parse(ContentRecord& record, const Level::RifleLoader& rifle);

private:
    const std::map<int, LevelPtr>& LevelDict() const;

    mutable std::optional<std::map<int, LevelPtr>> _levelDict;
    bool _changed = false;
};
