/*
 * Starts scene changes and answers questions about mission groups, levels, stars and locks. The
 * catalogue is read on the first call of LevelGroups, which fills a vector for order and a map for
 * lookup by id. GetLevelGroup goes through it, so lookups work even before Start has run. Methods
 * with an optional group id turn -1 into the current group through ResolveGroup, then read or
 * write progress in PrefManagerGS or PrefManager. This object holds just the catalogue and the
 * current selection.
 */
#include "app/GameManager.h"

#include "app/SceneLoader.h"
#include "missions/PrefManagerGS.h"
#include "persistence/DataManager.h"
#include "persistence/PrefManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <algorithm>

void GameManager::LoadScene(const std::string& scene, bool WithLoadingPanel) {
    platform::Engine& engine = platform::Engine::Current();
    engine.Clock().SetTimeScale(1);
    if (WithLoadingPanel)
        SceneLoader::LoadScene(scene, "Loading", false, 0.15f);
    else
        engine.Scenes().LoadScene(scene);
}

void GameManager::LoadBuildScene(const std::string& gunId) {
    platform::Engine& engine = platform::Engine::Current();
    engine.Clock().SetTimeScale(1);
    // Set before the load begins, so the choice is in place by the time the scene comes in.
    BuildLoadGunDetails().gunId = gunId;
    auto operation = engine.Scenes().LoadSceneAsync("Build");
    operation->SetAllowSceneActivation(false);
    // The manager paces the activation; without one the scene comes in as soon as it is built.
    if (GameManager* manager = Instance())
        manager->StartRoutine(ActivateWhenBuilt(std::move(operation)));
    else
        operation->SetAllowSceneActivation(true);
}

// The operation is taken by value: the coroutine keeps its own share of it alive between frames,
// after LoadBuildScene has returned.
platform::Routine GameManager::ActivateWhenBuilt(std::shared_ptr<platform::AsyncOperation> operation) {
    while (!operation->IsDone()) {
        // Activation was held back by the caller, so it has to be allowed from inside the loop. At
        // 0.89 the routine waits another frame, at 0.9 it lets the scene in and goes on until the
        // operation is done.
        if (operation->Progress() >= 0.9f) operation->SetAllowSceneActivation(true);
        co_await platform::NextFrame{};
    }
}

void GameManager::LoadMenu() { SceneLoader::LoadScene("MainMenu", "Loading...", true, 2); }

void GameManager::Start() { LevelGroups(); }

const std::vector<GameManager::GroupPtr>& GameManager::LevelGroups() {
    if (!_catalogue) {
        _catalogue = LevelManagerScriptable::Load(Engine().Content(), levelManagerScriptable);
        // Null entries are skipped, and the vector takes a group only if the map did. Ids 3, 1, 3
        // give the order 1, 3 with the first 3 kept.
        for (const GroupPtr& group : _catalogue->_levelgroups)
            if (group && _levelGroupDict.try_emplace(group->id(), group).second)
                _levelGroups.push_back(group);
        // UnLockLevel relies on this order: it takes the following element as the next group.
        std::stable_sort(_levelGroups.begin(), _levelGroups.end(),
                         [](const GroupPtr& a, const GroupPtr& b) { return a->id() < b->id(); });
    }
    return _levelGroups;
}

GameManager::GroupPtr GameManager::GetLevelGroup(int id) {
    LevelGroups();
    const auto it = _levelGroupDict.find(id);
    return it == _levelGroupDict.end() ? nullptr : it->second;
}

int GameManager::ResolveGroup(int groupId) const {
    // With group 4 current, -1 becomes 4 and 2 stays 2. With no current group -1 is passed on
    // unchanged.
    return groupId == -1 && _currentLevelGroup ? _currentLevelGroup->id() : groupId;
}

GameManager::LevelPtr GameManager::GetLevel(int lvlNo, int groupId) {
    const GroupPtr group = GetLevelGroup(ResolveGroup(groupId));
    return group ? group->GetLevel(lvlNo) : nullptr;
}

int GameManager::GetStarForPoints(const Level& lvl, float points) {
    // Tested from the highest mark down, so the first hit is the answer. With marks 100, 200 and
    // 300, 250 points give 2 stars and exactly 300 give 3.
    if (points >= lvl.minPointsForStar3()) return 3;
    if (points >= lvl.minPointsForStar2()) return 2;
    if (points >= lvl.minPointsForStar1()) return 1;
    return 0;
}

bool GameManager::IsLevelGroupLocked(int lvlGroupId) {
    const GroupPtr group = GetLevelGroup(lvlGroupId);
    // An id the catalogue doesn't have counts as locked. A group enabled by default is open
    // whatever the store says.
    if (!group) return true;
    if (group->isEnableDefault()) return false;
    return PrefManagerGS::IsLevelGroupLocked(lvlGroupId);
}

bool GameManager::IsLevelLocked(int levelId, int groupId) {
    // Needs a current group even when the caller names one; until it is set, each level reads as
    // locked.
    if (!_currentLevelGroup) return true;
    groupId = ResolveGroup(groupId);
    if (IsLevelGroupLocked(groupId)) return true;
    return PrefManagerGS::IsLevelLocked(levelId, groupId);
}

void GameManager::SetTheTopScore(int score, int lvlNo, int groupId) {
    PrefManagerGS::SaveTopScore(score, lvlNo, ResolveGroup(groupId));
}

int GameManager::GetTopPointsForLevel(int lvlNo, int groupId) {
    return PrefManagerGS::GetTopScore(lvlNo, ResolveGroup(groupId));
}

void GameManager::UnLockLevel(int lvlNo, int groupId) {
    groupId = ResolveGroup(groupId);
    const GroupPtr group = GetLevelGroup(groupId);
    // A level that is already open ends the call here, so the next group is considered only when a
    // level is newly opened. Its score must be saved beforehand to count below.
    if (!group || !PrefManagerGS::IsLevelLocked(lvlNo, groupId)) return;
    // Stored also past the group's last level: the walk below then finds every level open.
    PrefManagerGS::UnlockTheLevel(lvlNo, groupId);
    for (const LevelPtr& level : group->_levels)
        if (level && PrefManagerGS::IsLevelLocked(level->levelNo(), groupId)) return;
    if (group->_levels.empty() || !group->_levels.back()) return;
    const int last = static_cast<int>(group->_levels.size());
    // The last level's number is taken to be the group's size: with 10 levels, the score of level
    // 10 is read. The score must exceed the mark, so 50 against a mark of 50 opens nothing and 51
    // does.
    if (static_cast<float>(PrefManagerGS::GetTopScore(last, groupId)) <=
        group->_levels.back()->minPointsForStar1())
        return;
    const auto it = std::find(_levelGroups.begin(), _levelGroups.end(), group);
    // The next group is the neighbour in id order, not id + 1: after group 1 in a catalogue of 1
    // and 4 comes 4. The last group has no neighbour to open.
    if (it != _levelGroups.end() && it + 1 != _levelGroups.end())
        PrefManagerGS::UnlockLevelGroup((*(it + 1))->id());
}

int GameManager::GetRewardedAmount(int lvlNo, int groupId) {
    return PrefManager::GetRewardedAmountToLevel(lvlNo, ResolveGroup(groupId));
}

void GameManager::SetRewardedAmountToLevel(int rewardAmount, int lvlNo, int groupId) {
    PrefManager::SetRewardedAmountToLevel(rewardAmount, lvlNo, ResolveGroup(groupId));
}

bool GameManager::Vibration() { return DataManager::GetInt("vibration", 0) == 1; }
bool GameManager::Music() { return DataManager::GetInt("music", 0) == 1; }
bool GameManager::AutoReload() { return DataManager::GetInt("auto reload", 0) == 1; }

void GameManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<GameManager>("GameManager", [](GameManager& manager, platform::FieldReader& fields) {
        fields.Read("levelManagerScriptable", manager.levelManagerScriptable);
    });
}
