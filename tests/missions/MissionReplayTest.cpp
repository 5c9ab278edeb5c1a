#include "support/Replay.h"

#include <gtest/gtest.h>

namespace {

using MissionReplayTest = ReplayTest;

// Touches only: the first mission, its first level, the whole 45 s of it, the game-over panel, and back
// to the chooser through its LEVELS button.
TEST_F(MissionReplayTest, TheFirstLevelIsPlayedToItsGameOverPanelAndBackToTheChooser) {
    const ReplayResult run =
        PlayFile("docs/screenshots/replays/mission.json",
                 ReplayOptions().InScene("LevelChooser").DumpAt(100).DumpAt(2240).DumpAt(2300));
    const nlohmann::json* playing = FindDumpedState(run.dumps[0].scene, "Mission", "LevelManager");
    ASSERT_TRUE(playing) << "the level tile opened the range";
    EXPECT_EQ((*playing)["level"], 1);
    EXPECT_EQ((*playing)["isTimerMode"], true);
    EXPECT_EQ((*playing)["isGameOver"], false);
    EXPECT_GE((*playing)["totalTraget"].get<int>(), 1);

    const nlohmann::json* over = FindDumpedState(run.dumps[1].scene, "Canvas/GameOver", "GameOverPannel");
    ASSERT_TRUE(over);
    EXPECT_EQ((*over)["finished"], true);
    EXPECT_EQ((*over)["Status"], "FAILED");
    EXPECT_EQ((*over)["stars"], 0);
    const nlohmann::json* ended = FindDumpedState(run.dumps[1].scene, "Mission", "LevelManager");
    ASSERT_TRUE(ended);
    EXPECT_EQ((*ended)["isGameOver"], true);

    EXPECT_TRUE(FindDumpedState(run.dumps[2].scene, "Chooser", "UIManagerForLevelChooser"));
}

} // namespace
