#include "persistence/ResourceManager.h"
#include "support/Replay.h"

#include <gmock/gmock.h>

namespace {

using RewardedAdReplayTest = ReplayTest;

// The recorded session in the ad test scene: the watch-ad button, a tap where the close button will be
// before it is offered, and the close once the watch time has passed.
TEST_F(RewardedAdReplayTest, ARewardedAdIsDrawnOverTheGameAndPaysOnlyAfterItsWatchTime) {
    const ReplayResult run =
        PlayFile("docs/screenshots/replays/rewarded-ad.json",
                 ReplayOptions().InScene("AdTest").DumpAt(300).DumpAt(340).DumpAt(540).DumpAt(600));
    const auto screen = [&](std::size_t dump) {
        return FindDumpedState(run.dumps[dump].scene, "TestAd", "platform::TestAdScreen");
    };
    const auto paid = [&](std::size_t dump) {
        const nlohmann::json* button =
            FindDumpedState(run.dumps[dump].scene, "AdTestHud/WatchAd", "RewardedAdTestButton");
        return button ? (*button)["Paid"].get<int>() : -1;
    };
    ASSERT_TRUE(screen(0));
    EXPECT_EQ((*screen(0))["Kind"], "Rewarded");
    EXPECT_EQ((*screen(0))["CloseOffered"], false);
    EXPECT_EQ(paid(0), 0);
    ASSERT_TRUE(screen(1)); // the early tap did not close it
    EXPECT_EQ(paid(1), 0);
    ASSERT_TRUE(screen(2));
    EXPECT_EQ((*screen(2))["CloseOffered"], true);
    EXPECT_EQ(paid(2), 100);
    EXPECT_FALSE(screen(3)); // closed
    EXPECT_EQ(paid(3), 100);
    EXPECT_EQ(EventsNamed(run, "RewardedAdAnswered").size(), 1u);
    EXPECT_EQ(ResourceManager::Coins(), ResourceManager::STARTUP_COINS + 100);
}

} // namespace
