#pragma once

#include "missions/LevelGroup.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class ContentLibrary;
}

// The mission catalogue: every level group in content order and the group the game opens on. As
// content/missions/Missions.json gives it:
//   {"type": "LevelManagerScriptable", "_defaultLevelgroup": <id>, "_levelgroups": ["missions/<group>.json",
//   ...]}
// Each group file holds its levels; levels name their rifles by file ("missions/rifles/<rifle>.json").
class LevelManagerScriptable {
public:
    static constexpr const char* File = "missions/Missions.json";
    using GroupPtr = std::shared_ptr<const LevelGroup>;

    GroupPtr _defaultLevelgroup;
    std::vector<GroupPtr> _levelgroups; // may hold null entries, which are skipped when looking up by id

    std::vector<GroupPtr> levelsgroups() const { return _levelgroups; }
    GroupPtr defaultLevel() const { return _defaultLevelgroup; }
    // The first group with this id; null when there is none.
    GroupPtr GetGroup(int id) const;

    // Fails with a ContentError naming the file and JSON pointer of what is wrong.
    static LevelManagerScriptable Load(platform::ContentLibrary& content, std::string_view file = File);

private:
    mutable std::optional<std::map<int, GroupPtr>> _levelGroupDict;
};
