/*
 * Turns group and level numbers into string keys and keeps each unlock flag or best score as an
 * int under its key in DataManager. A missing entry reads as 0, which means locked or no score
 * yet. Nothing is cached here, so each query goes back to the store.
 */
#include "missions/PrefManagerGS.h"

#include "app/GameManager.h"
#include "persistence/DataManager.h"

namespace {
std::string GroupKey(int groupId) { return PrefManagerGS::groupPrefixStr + std::to_string(groupId); }
} // namespace

std::string PrefManagerGS::GetStrForLevel(int levelId, int groupId) {
    // Level 5 of group 2 gives "Gp2Lvl5", and its best score sits under "TScGp2Lvl5".
    return GroupKey(groupId) + levelPrefixStr + std::to_string(levelId);
}

int PrefManagerGS::GetTopScore(int lvlNo, int groupId) {
    return DataManager::GetInt(topScoreStr + GetStrForLevel(lvlNo, groupId), 0);
}

void PrefManagerGS::SaveTopScore(int score, int lvlNo, int groupId) {
    // An equal score writes nothing, and neither does a first score of 0 or less.
    if (score > GetTopScore(lvlNo, groupId))
        DataManager::SetInt(topScoreStr + GetStrForLevel(lvlNo, groupId), score);
}

bool PrefManagerGS::IsLevelLocked(int lvlNo, int groupId) {
    // Answered without a read and without a look at the group's own lock.
    if (lvlNo == 1) return false;
    return DataManager::GetInt(GetStrForLevel(lvlNo, groupId), 0) == 0;
}

bool PrefManagerGS::IsLevelGroupLocked(int groupId) { return DataManager::GetInt(GroupKey(groupId), 0) == 0; }

void PrefManagerGS::UnlockLevelGroup(int groupId) { DataManager::SetInt(GroupKey(groupId), 1); }

void PrefManagerGS::UnlockTheLevel(int lvlNo, int groupId) {
    DataManager::SetInt(GetStrForLevel(lvlNo, groupId), 1);
}

int PrefManagerGS::GetAllStars() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return 0;
    int stars = 0;
    // Levels never played count with a score of 0; empty level slots are skipped.
    for (const auto& group : manager->LevelGroups())
        for (const auto& level : group->_levels)
            if (level)
                stars += GameManager::GetStarForPoints(
                    *level, static_cast<float>(GetTopScore(level->levelNo(), group->id())));
    return stars;
}
