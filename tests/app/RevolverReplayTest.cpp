// The revolver on the simulator's bench (--gun revolver), worked by recorded input as `armory-forge
// --headless --replay` plays it: two double-action shots, the cylinder swung out, emptied with the rod,
// loaded from the box and closed, then the hammer thumbed back and a single-action shot.
#include "app/SceneDump.h"
#include "support/Replay.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace {

using ::testing::Contains;

constexpr const char* Cylinder = "Gun_revolver/Body/Crane/Cylinder";
constexpr const char* Crane = "Gun_revolver/Body/Crane";
constexpr const char* Hammer = "Gun_revolver/Body/Hammer";

class RevolverReplayTest : public ReplayTest {
protected:
    static const nlohmann::json& StateOf(const ReplayResult& run, std::size_t dump, const char* path,
                                         const char* type) {
        const nlohmann::json* state = FindDumpedState(run.dumps.at(dump).scene, path, type);
        if (!state) throw std::runtime_error(std::string("no ") + type + " at " + path);
        return *state;
    }
    static long CountOf(const std::vector<std::string>& names, const char* event) {
        return std::count(names.begin(), names.end(), event);
    }
};

TEST_F(RevolverReplayTest, FiresEmptiesReloadsAndFiresAgain) {
    const ReplayResult run = PlayFile("tests/replays/revolver_cycle.json", ReplayOptions()
                                                                               .InScene("Simulator")
                                                                               .WithGun("revolver")
                                                                               .DumpAt(60)
                                                                               .DumpAt(100)
                                                                               .DumpAt(195)
                                                                               .DumpAt(290));
    const std::vector<std::string> names = EventNames(run);
    EXPECT_EQ(CountOf(names, "Fired"), 3);
    EXPECT_EQ(CountOf(names, "ShootAttemptFailed"), 0);
    EXPECT_EQ(CountOf(names, "CylinderOpened"), 1);
    EXPECT_EQ(CountOf(names, "CylinderClosed"), 1);
    EXPECT_EQ(CountOf(names, "CartridgeSeated"), 6);
    EXPECT_THAT(names, Contains("HammerCocked").Times(3));

    // After two double-action shots: two fired cases in line behind the index.
    EXPECT_EQ(StateOf(run, 0, Cylinder, "RevolverBarrel")["CurrentBullets"], 4);
    EXPECT_EQ(StateOf(run, 0, Cylinder, "RevolverBarrel")["CurrentBulletIndex"], 2);
    // Swung out and emptied by the rod.
    EXPECT_EQ(StateOf(run, 1, Crane, "RevolverBulletProviderHolder")["IsOpen"], true);
    EXPECT_EQ(StateOf(run, 1, Cylinder, "RevolverBarrel")["MaxReloadableBullet"], 6);
    const std::vector<nlohmann::json> ejected = EventsNamed(run, "CylinderEjected");
    ASSERT_EQ(ejected.size(), 1u);
    EXPECT_EQ(ejected[0]["count"], 6) << "four rounds and two cases";
    // Loaded from the box.
    EXPECT_EQ(StateOf(run, 2, Cylinder, "RevolverBarrel")["CurrentBullets"], 6);
    EXPECT_EQ(StateOf(run, 2, Cylinder, "RevolverBarrel")["Loading"], false);
    // Closed, cocked by the thumb and fired.
    const nlohmann::json& last = StateOf(run, 3, Cylinder, "RevolverBarrel");
    EXPECT_EQ(last["CurrentBullets"], 5);
    EXPECT_EQ(StateOf(run, 3, Crane, "RevolverBulletProviderHolder")["IsOpen"], false);
    EXPECT_EQ(StateOf(run, 3, Hammer, "RevolverHammerHolder")["CurrentState"], "None");
    EXPECT_EQ(StateOf(run, 3, "Gun_revolver", "Revolver")["Reloading"], false);
}

// The pictures of docs/screenshots: the revolver at rest, and mid-cycle with its cylinder swung out and
// rounds going in from the box.
TEST_F(RevolverReplayTest, TheScreenshotsShowTheRevolverAndItsCylinderSwungOut) {
    ReplayOptions options = ReplayOptions().InScene("Simulator").WithGun("revolver");
    options.ScreenshotAt(10).ScreenshotAt(145).DumpAt(10).DumpAt(145);
    const ReplayResult run = PlayFile("docs/screenshots/replays/revolver.json", options);
    const platform::Image& idle = run.screenshots.at(0).image;
    const platform::Image& cycle = run.screenshots.at(1).image;
    EXPECT_GT(DistinctColours(idle), 200u) << "a blank or flat frame";
    EXPECT_EQ(StateOf(run, 1, Cylinder, "RevolverBarrel")["Loading"], true) << "rounds on their way in";

    const nlohmann::json* closed = FindDumpedObject(run.dumps.at(0).scene, Cylinder);
    const nlohmann::json* out = FindDumpedObject(run.dumps.at(1).scene, Cylinder);
    ASSERT_TRUE(closed && out);
    const int x = (*out)["screen"][0].get<int>();
    const int y = cycle.height - 1 - (*out)["screen"][1].get<int>();
    EXPECT_GT((*closed)["screen"][1].get<int>() - (*out)["screen"][1].get<int>(), 80) << "swung down and out";
    // The cylinder is drawn where it went, over what was there at rest.
    EXPECT_NE(cycle.At(x, y), idle.At(x, y));
    EXPECT_NE(cycle.At(x, y), cycle.At(5, 5));
}

} // namespace
