// The AR-type rifle and the bolt-action rifle, each chosen with --gun and worked through a whole cycle by
// recorded input as `armory-forge --headless --replay` plays it: loaded, fired, the magazine swapped,
// loaded and fired again.
#include "app/SceneDump.h"
#include "support/Replay.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <map>
#include <string>

namespace {

// One row per gun. The id is both the --gun value and the tail of the object name in the dump, so
// "sniper" is looked up as "Gun_sniper"; gunType and carrier must match the state types dumped
// under that object.
struct Cycle {
    const char* id;
    const char* replay;
    const char* gunType;
    std::uint64_t end;                  // a frame after the last shot
    const char* carrier;                // the bolt carrier's type
    int bulletsLeft;                    // in the fresh magazine at the end
    std::map<std::string, long> events; // the moments of the cycle and how often each came
};

class LongGunReplayTest : public ReplayTest, public ::testing::WithParamInterface<Cycle> {};

TEST_P(LongGunReplayTest, LoadsFiresAndReloads) {
    const Cycle& cycle = GetParam();
    const std::string gun = std::string("Gun_") + cycle.id;
    const ReplayResult run =
        PlayFile(cycle.replay, ReplayOptions().InScene("Simulator").WithGun(cycle.id).DumpAt(cycle.end));
    const std::vector<std::string> names = EventNames(run);
    // Counts are compared exactly, so one event too many fails like one too few. An event missing
    // from the row is not compared.
    for (const auto& [event, times] : cycle.events)
        EXPECT_EQ(std::count(names.begin(), names.end(), event), times) << event;
    // A refused shot would leave the counts above untouched, so it is ruled out separately: the
    // recording may pull the trigger only when the gun can fire.
    EXPECT_THAT(names, ::testing::Not(::testing::Contains("ShootAttemptFailed")));
    for (const nlohmann::json& shot : EventsNamed(run, "Fired")) EXPECT_EQ(shot["object"], gun);

    // Only one dump was asked for, so index 0 is the frame cycle.end.
    const nlohmann::json& scene = run.dumps.at(0).scene;
    const nlohmann::json* magazine =
        FindDumpedState(scene, gun + "/Body/MagazineWell/Handle/Magazine", "Magazine");
    ASSERT_TRUE(magazine);
    EXPECT_EQ((*magazine)["CurrentBullets"], cycle.bulletsLeft);
    const nlohmann::json* bolt = FindDumpedState(scene, gun + "/Body/BoltHandle", cycle.carrier);
    ASSERT_TRUE(bolt);
    // The last shot must have been followed by a new round in the chamber and the bolt at rest, so
    // end has to lie far enough behind that shot for the action to finish.
    EXPECT_EQ((*bolt)["Loaded"], true);
    EXPECT_EQ((*bolt)["IsInTransition"], false);
    const nlohmann::json* state = FindDumpedState(scene, gun, cycle.gunType);
    ASSERT_TRUE(state);
    EXPECT_EQ((*state)["Reloading"], false);
}

// The sniper's bolt goes through all four steps once for each of its three shots. The
// american-rifle needs its charging handle only twice for three shots, and its gate opens once
// more than it closes.
const Cycle Cycles[] = {
    {"american-rifle",
     "tests/replays/american-rifle_cycle.json",
     "AmericanRiffle",
     380,
     "AmericanRiffleBoltCarrier",
     28,
     {{"Fired", 3},
      {"ChargingHandlePulled", 2},
      {"ChargingHandleReleased", 2},
      {"BulletGateOpened", 2},
      {"BulletGateClosed", 1},
      {"MagazineLeaved", 1}}},
    {"sniper",
     "tests/replays/sniper_cycle.json",
     "Sniper",
     400,
     "SniperBoltCarrier",
     4,
     {{"Fired", 3},
      {"BoltUnlocked", 3},
      {"BoltOpened", 3},
      {"BoltClosed", 3},
      {"BoltLocked", 3},
      {"MagazineLeaved", 1}}},
};

INSTANTIATE_TEST_SUITE_P(Guns, LongGunReplayTest, ::testing::ValuesIn(Cycles),
                         [](const ::testing::TestParamInfo<Cycle>& row) {
                             // Google Test accepts only letters, digits and underscores in these
                             // names, so "american-rifle" becomes "american_rifle".
                             std::string name = row.param.id;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// The pictures in docs/screenshots: the gun drawn idle, and mid-cycle with its action open.
struct Pictures {
    const char* id;
    const char* replay;
    // Each frame is both drawn and dumped. Idle must be the earlier one, because the test takes
    // index 0 as idle and index 1 as mid-cycle.
    std::uint64_t idle;
    std::uint64_t cycle;
    // The path is relative to the gun: "Body/BoltHandle/Bolt" is searched as
    // "Gun_sniper/Body/BoltHandle/Bolt".
    const char* movingPart; // drawn elsewhere mid-cycle
};

class LongGunScreenshotTest : public ReplayTest, public ::testing::WithParamInterface<Pictures> {};

TEST_P(LongGunScreenshotTest, ShowTheGunIdleAndWithItsActionOpen) {
    const Pictures& pictures = GetParam();
    const ReplayResult run = PlayFile(pictures.replay, ReplayOptions()
                                                           .InScene("Simulator")
                                                           .WithGun(pictures.id)
                                                           .ScreenshotAt(pictures.idle)
                                                           .ScreenshotAt(pictures.cycle)
                                                           .DumpAt(pictures.idle)
                                                           .DumpAt(pictures.cycle));
    const platform::Image& idle = run.screenshots.at(0).image;
    const platform::Image& cycle = run.screenshots.at(1).image;
    EXPECT_GT(DistinctColours(idle), 200u) << "a blank or flat frame";

    const std::string part = std::string("Gun_") + pictures.id + "/" + pictures.movingPart;
    const nlohmann::json* before = FindDumpedObject(run.dumps.at(0).scene, part);
    const nlohmann::json* after = FindDumpedObject(run.dumps.at(1).scene, part);
    ASSERT_TRUE(before && after);
    // Only the horizontal distance counts, in either direction: a part going from x 400 to 340 has
    // moved 60 and fails, to 339 it passes.
    EXPECT_GT(std::abs((*before)["screen"][0].get<int>() - (*after)["screen"][0].get<int>()), 60)
        << "the part has moved back on screen";
    // Every second pixel of every second row is sampled, a quarter of the picture, so 1000
    // differing samples stand for about 4000 pixels. The loops use the idle picture's size for
    // both, so the two must be equally large.
    int changed = 0;
    for (int y = 0; y < idle.height; y += 2)
        for (int x = 0; x < idle.width; x += 2)
            if (idle.At(x, y) != cycle.At(x, y)) ++changed;
    EXPECT_GT(changed, 1000) << "the open action shows";
}

const Pictures Shots[] = {
    {"american-rifle", "docs/screenshots/replays/american-rifle.json", 10, 30,
     "Body/BoltHandle/ChargingHandle"},
    {"sniper", "docs/screenshots/replays/sniper.json", 10, 34, "Body/BoltHandle/Bolt"},
};

INSTANTIATE_TEST_SUITE_P(Guns, LongGunScreenshotTest, ::testing::ValuesIn(Shots),
                         [](const ::testing::TestParamInfo<Pictures>& row) {
                             std::string name = row.param.id;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
