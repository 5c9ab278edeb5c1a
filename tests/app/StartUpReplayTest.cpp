#include "app/GameSetup.h"
#include "persistence/PrefManager.h"
#include "platform/services/OutsideServices.h"
#include "support/Replay.h"

#include <gmock/gmock.h>

namespace {

using StartUpReplayTest = ReplayTest;

// The recorded first start, from the start scene: a tap on the privacy pop-up's Accept, the paced bar
// into the main menu, and a tap on Continue once it is offered. With a consent service that needs no
// decision (played first, on the same data) the first tap meets only the panel and the rest goes the same
// way.
TEST_F(StartUpReplayTest, TheFirstStartAcceptsThePolicyFillsTheBarAndContinuesIntoTheMainMenu) {
    for (const char* consent : {"not-required", "unknown"}) {
        SCOPED_TRACE(consent);
        Restart();
        platform::OutsideServices::Install(
            *engine, platform::ServiceSettings::Parse({{"consent", {{"status", consent}}}}, "test"));
        const ReplayResult run = PlayFile("tests/replays/start_up.json",
                                          ReplayOptions().DumpAt(25).DumpAt(120).DumpAt(365).DumpAt(400));
        const auto active = [&](std::size_t dump, const char* path) {
            return FindDumpedObject(run.dumps[dump].scene, path) != nullptr;
        };
        EXPECT_EQ(run.dumps[0].scene["scene"], StartSceneName);
        EXPECT_EQ(active(0, "Privacy/PopUp"), std::string(consent) == "unknown");
        EXPECT_EQ(active(0, "SharedUI/Loading/Spinner"), std::string(consent) == "unknown");
        EXPECT_TRUE(active(1, "SharedUI/Loading/Bar"));
        EXPECT_FALSE(active(1, "Privacy/PopUp"));
        EXPECT_EQ(run.dumps[2].scene["scene"], "MainMenu");
        EXPECT_TRUE(active(2, "SharedUI/Loading/Continue"));
        EXPECT_FALSE(active(3, "SharedUI/Loading"));
        EXPECT_TRUE(active(3, "Tiles/Tile_ak47/Gun_ak47"));
        EXPECT_EQ(PrefManager::GetString("USER_ACCEPTED_POLICY", "false"),
                  std::string(consent) == "unknown" ? "true" : "false");
        const auto loads = EventsNamed(run, "SceneLoaded");
        ASSERT_EQ(loads.size(), 2u);
        EXPECT_EQ(loads[1]["scene"], "MainMenu");
    }
}

} // namespace
