// The bench's first-shot lesson played from recorded touches, as scripts/make-screenshots plays it.
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "support/Replay.h"

#include <gmock/gmock.h>

namespace {

using FirstRunTutorialReplayTest = ReplayTest;

// A player who said yes to the tutorial racks the rifle where the hand shows, then pulls the trigger: one
// shot, and the lesson is done for good.
TEST_F(FirstRunTutorialReplayTest, RackingWhereTheHandShowsAndPullingTheTriggerEndsTheLesson) {
    PrefManager::SetBool("AllowTutorial", true); // --tutorial yes
    const ReplayResult run =
        PlayFile("docs/screenshots/replays/first-run-tutorial.json",
                 ReplayOptions().InScene("Simulator").DumpAt(22).DumpAt(100).DumpAt(175));
    const auto hand = [&](std::size_t dump) {
        const nlohmann::json* state =
            FindDumpedState(run.dumps.at(dump).scene, "SharedUI/Gesture", "GestureHighlightPanel");
        return state ? *state : nlohmann::json();
    };
    EXPECT_EQ(hand(0)["Showing"], true);
    EXPECT_EQ(hand(0)["IsTap"], false) << "the bolt is drawn back";
    EXPECT_EQ(hand(1)["Showing"], true) << "then the trigger";
    EXPECT_NE(hand(0)["TargetPosition"], hand(1)["TargetPosition"]);
    EXPECT_TRUE(hand(2).is_null() || hand(2)["Showing"] == false);
    EXPECT_THAT(EventNames(run), ::testing::Contains("Fired").Times(1));
    EXPECT_TRUE(ResourceManager::IsBasicTutorialCompleted());
}

} // namespace
