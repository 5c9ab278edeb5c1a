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

// Touches only: the first level again, aimed by holding and dragging onto a target's eye and fired from the
// HUD's FIRE button, twice, until the level is won; the timer runs out on a game-over panel with a star.
TEST_F(MissionReplayTest, AimedShotsWinTheFirstLevelWithAStar) {
    const ReplayResult run =
        PlayFile("docs/screenshots/replays/mission-win.json",
                 ReplayOptions().InScene("LevelChooser").DumpAt(185).DumpAt(194).DumpAt(2240));
    const nlohmann::json* aimed = FindDumpedState(run.dumps[0].scene, "Mission", "LevelManager");
    ASSERT_TRUE(aimed) << "the level tile opened the range";
    EXPECT_EQ((*aimed)["score"], 0) << "holding and dragging only aims";

    const nlohmann::json* hit = FindDumpedState(run.dumps[1].scene, "Mission", "LevelManager");
    ASSERT_TRUE(hit);
    EXPECT_EQ((*hit)["shootedTraget"], 1);
    EXPECT_EQ((*hit)["score"], 100) << "the eye is a perfect head shot";
    const nlohmann::json* text =
        FindDumpedState(run.dumps[1].scene, "Canvas/PopupTextParent/PopupText", "Text");
    ASSERT_TRUE(text) << "the hit floats its text";
    EXPECT_EQ((*text)["text"], "GREAT SHOT 100 POINTS!");

    const nlohmann::json* over = FindDumpedState(run.dumps[2].scene, "Canvas/GameOver", "GameOverPannel");
    ASSERT_TRUE(over);
    EXPECT_EQ((*over)["finished"], true);
    EXPECT_EQ((*over)["Status"], "COMPLETED");
    EXPECT_GE((*over)["stars"].get<int>(), 1);
    const nlohmann::json* ended = FindDumpedState(run.dumps[2].scene, "Mission", "LevelManager");
    ASSERT_TRUE(ended);
    EXPECT_EQ((*ended)["shootedTraget"], 2);
    EXPECT_EQ((*ended)["score"], 150);
}

} // namespace
