#pragma once

#include <string>

// Mission progress in the data store: unlocked groups ("Gp" + group id), unlocked levels ("Gp" + group id +
// "Lvl" + level number) and best scores ("TSc" + the level's key). Level 1 of a group is always open.
class PrefManagerGS {
public:
    static constexpr const char* topScoreStr = "TSc";
    static constexpr const char* groupPrefixStr = "Gp";
    static constexpr const char* levelPrefixStr = "Lvl";

    static std::string GetStrForLevel(int levelId, int groupId);
    static int GetTopScore(int lvlNo, int groupId);
    // Keeps the stored best when `score` does not beat it.
    static void SaveTopScore(int score, int lvlNo, int groupId);
    static bool IsLevelLocked(int lvlNo, int groupId);
    static bool IsLevelGroupLocked(int groupId);
    static void UnlockLevelGroup(int groupId);
    static void UnlockTheLevel(int lvlNo, int groupId);
    // Stars over every level of every group, from the best scores.
    static int GetAllStars();
};
