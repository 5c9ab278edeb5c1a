#pragma once

#include "app/ReplayRunner.h"
#include "app/SceneDump.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A file kept with the sources (replays in docs/screenshots/replays and tests/replays).
std::filesystem::path SourceFile(const std::filesystem::path& relative);

// End-to-end tests: plays a replay on the fixture's fresh engine exactly as `armory-forge --headless
// --replay` does (the same ReplayRunner) and hands back the dumps, screenshots and events. Captures
// without a path stay in the result:
//
//   TEST_F(GunReplayTest, RackingChambersARound) {
//       const ReplayResult run = PlayFile("tests/replays/rack.json", ReplayOptions().InScene("Simulator").DumpAt(90));
//       const nlohmann::json* carrier = FindDumpedState(run.dumps[0].scene, "Gun_ak47/Body/BoltHandle", "Ak47BoltCarrier");
//       ASSERT_TRUE(carrier);
//       EXPECT_EQ((*carrier)["Loaded"], true);
//       EXPECT_THAT(EventNames(run), ::testing::Contains("MagazineLeaved"));
//   }
//
// The engine stays for the test to look at afterwards; errors in its debug log fail the test.
class ReplayTest : public EngineTest {
protected:
    ReplayResult Play(const nlohmann::json& script, ReplayOptions options = {});
    // `replay` relative to the sources' root.
    ReplayResult PlayFile(const std::filesystem::path& replay, ReplayOptions options = {});
};

// The run's events by name, in order.
std::vector<std::string> EventNames(const ReplayResult& run);
// The run's entries of one event, in order.
std::vector<nlohmann::json> EventsNamed(const ReplayResult& run, std::string_view event);
// How many different colours a frame has: a blank or uniform frame has one or two.
std::size_t DistinctColours(const platform::Image& image);
