#pragma once

#include "core/ClassWide.h"
#include "core/Singleton.h"
#include "missions/LevelManagerScriptable.h"
#include "platform/Routine.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class AsyncOperation;
class ComponentRegistry;
} // namespace platform

// The gun the build scene opens.
struct BuildLoadGunDetails {
    std::string gunId;
};

// The long-lived manager the rest of the game changes scene through: behind the loading panel, at once,
// into the build scene with a chosen gun, and back to the main menu. It also holds the mission catalogue, the
// level chosen to play and the rules of mission progress. Content: {"type": "GameManager",
// "levelManagerScriptable": "missions/Missions.json"} (the catalogue file is optional, this is its default).
class GameManager : public Singleton<GameManager> {
public:
    using GroupPtr = LevelManagerScriptable::GroupPtr;
    using LevelPtr = LevelGroup::LevelPtr;

    // Time scale 1; with the panel, behind it ("Loading", no ads, 0.15 s); else at once.
    static void LoadScene(const std::string& scene, bool WithLoadingPanel);
    // Remembers the gun and opens "Build" as soon as it is built.
    static void LoadBuildScene(const std::string& gunId);
    // Back to the main menu behind the panel ("Loading...", with ads, 2 s).
    static void LoadMenu();

    // Kept for the rest of the run: coming back to "Build" reopens the same gun.
    static ::BuildLoadGunDetails& BuildLoadGunDetails() { return _buildLoadGunDetails.Get(); }

    // Mission data. A group id of -1 stands for the current group.
    std::string levelManagerScriptable = LevelManagerScriptable::File;
    // The catalogue's groups sorted by id, read once; a second group with an id already there is left out.
    const std::vector<GroupPtr>& LevelGroups();
    GroupPtr GetLevelGroup(int id);
    LevelPtr GetLevel(int lvlNo, int groupId = -1);
    // 0 to 3 stars: the highest star mark the points reach.
    static int GetStarForPoints(const Level& lvl, float points);
    bool IsLevelGroupLocked(int lvlGroupId);
    bool IsLevelLocked(int levelId, int groupId = -1);
    void SetTheTopScore(int score, int lvlNo, int groupId = -1);
    int GetTopPointsForLevel(int lvlNo, int groupId = -1);
    // Opens the level; once every level of the group is open and the last one's best score beats its first
    // star mark, the next group opens too.
    void UnLockLevel(int lvlNo, int groupId = -1);
    int GetRewardedAmount(int lvlNo, int groupId = -1);
    void SetRewardedAmountToLevel(int rewardAmount, int lvlNo, int groupId = -1);
    const GroupPtr& CurrentLevelGroup() const { return _currentLevelGroup; }
    void SetCurrentLevelGroup(GroupPtr group) { _currentLevelGroup = std::move(group); }
    const LevelPtr& CurrentLevel() const { return _currentLevel; }
    void SetCurrentLevel(LevelPtr level) { _currentLevel = std::move(level); }

    // Mission settings in the data store (1 = on, default off).
    static bool Vibration();
    static bool Music();
    static bool AutoReload();

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Start() override;

private:
    int ResolveGroup(int groupId) const;

    static platform::Routine ActivateWhenBuilt(std::shared_ptr<platform::AsyncOperation> operation);

    static inline ClassWide<::BuildLoadGunDetails> _buildLoadGunDetails;

    std::optional<LevelManagerScriptable> _catalogue;
    std::vector<GroupPtr> _levelGroups;
    std::map<int, GroupPtr> _levelGroupDict;
    GroupPtr _currentLevelGroup;
    LevelPtr _currentLevel;
};
