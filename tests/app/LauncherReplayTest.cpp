// The rocket launcher in the simulator scene (--gun rpg), worked by recorded input as
// `armory-forge --headless --replay` plays it.
#include "app/SceneDump.h"
#include "support/Replay.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace {

using ::testing::Contains;

class LauncherReplayTest : public ReplayTest {
protected:
    static ReplayOptions Launcher() { return ReplayOptions().InScene("Simulator").WithGun("rpg"); }
    static const nlohmann::json& StateOf(const ReplayResult& run, std::size_t dump, const char* path,
                                         const char* type) {
        const nlohmann::json* state = FindDumpedState(run.dumps.at(dump).scene, path, type);
        if (!state) throw std::runtime_error(std::string("no ") + type + " at " + path);
        return *state;
    }
};

TEST_F(LauncherReplayTest, LoadingFiringRunningDryAndLoadingAgain) {
    const ReplayResult run =
        PlayFile("tests/replays/rpg_cycle.json", Launcher().DumpAt(245).DumpAt(300).DumpAt(410));
    std::vector<std::string> stages;
    for (const nlohmann::json& entry : EventsNamed(run, "ReloadStageChanged"))
        stages.push_back(entry["stage"]);
    const std::vector<std::string> once{"Stick", "Rocket", "Connect", "StickAndRocket", "None"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(stages, twice);

    // Loaded: a round in the tube, the stick and the warhead gone into it.
    const nlohmann::json& loaded = StateOf(run, 0, "Gun_rpg", "RPGGun");
    EXPECT_EQ(loaded["CurrentReloadStage"], "None");
    EXPECT_EQ(loaded["HasCurrentBullet"], true);
    EXPECT_EQ(loaded["Reloading"], false);
    EXPECT_EQ(StateOf(run, 0, "Gun_rpg/Body/RocketStore", "SimpleBulletProvider")["CurrentBullets"], 1);

    // Fired: the round flies, the hammer is down, the tube is empty.
    EXPECT_THAT(EventNames(run), Contains("Fired").Times(2));
    EXPECT_EQ(StateOf(run, 1, "Gun_rpg", "RPGGun")["HasCurrentBullet"], false);
    EXPECT_EQ(StateOf(run, 1, "Gun_rpg/Body/Hammer", "RPGHammer")["CurrentMode"], "Normal");
    EXPECT_EQ(StateOf(run, 1, "Gun_rpg/Body/RocketStore", "SimpleBulletProvider")["CurrentBullets"], 0);
    EXPECT_TRUE(FindDumpedObject(run.dumps.at(1).scene, "Rocket")) << "the round flies free";

    // Dry: the cocked pull on the empty tube is refused for want of a rocket, and the hammer falls.
    const std::vector<nlohmann::json> refusals = EventsNamed(run, "ShootAttemptFailed");
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0]["reasons"], nlohmann::json({"NoBullet"}));
    EXPECT_EQ(StateOf(run, 2, "Gun_rpg/Body/Hammer", "RPGHammer")["CurrentMode"], "Normal");
    EXPECT_FALSE(FindDumpedObject(run.dumps.at(2).scene, "Rocket")) << "gone 3 s after its launch";
}

TEST_F(LauncherReplayTest, TheScreenshotsShowTheLauncherAndItsBackBlast) {
    const ReplayResult run = PlayFile("docs/screenshots/replays/rpg.json",
                                      Launcher().ScreenshotAt(70).ScreenshotAt(274).DumpAt(274));
    const platform::Image& idle = run.screenshots.at(0).image;
    EXPECT_GT(DistinctColours(idle), 200u) << "a blank or flat frame";

    // Bright fire behind the blast cone in the frame after the launch.
    EXPECT_THAT(EventNames(run), Contains("Fired"));
    const platform::Image& shot = run.screenshots.at(1).image;
    const nlohmann::json* blast = FindDumpedObject(run.dumps.at(0).scene, "Gun_rpg/BackBlast");
    ASSERT_TRUE(blast);
    const int bx = (*blast)["screen"][0].get<int>();
    const int by = shot.height - 1 - (*blast)["screen"][1].get<int>();
    int bright = 0;
    for (int py = std::max(0, by - 40); py < std::min(shot.height, by + 40); ++py)
        for (int px = std::max(0, bx - 120); px < bx; ++px) {
            const glm::u8vec4 pixel = shot.At(px, py);
            if (pixel.r > 230 && pixel.g > 200) ++bright;
        }
    EXPECT_GT(bright, 20);
}

} // namespace
