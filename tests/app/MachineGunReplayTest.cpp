// The machine gun in the simulator scene (--gun m249), worked by recorded input as
// `armory-forge --headless --replay` plays it: charged, a burst, the feed cover up, the belt changed, the
// cover down and a second burst; and the pictures of it in docs/screenshots.
#include "app/SceneDump.h"
#include "support/Replay.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace {

using ::testing::Contains;

constexpr const char* Bolt = "Gun_m249/Body/ChargingHandle";
constexpr const char* Feed = "Gun_m249/Body/Feed";
constexpr const char* Belt = "Gun_m249/Body/Feed/Belt";

class MachineGunReplayTest : public ReplayTest {
protected:
    static const nlohmann::json& StateOf(const ReplayResult& run, std::size_t dump, const char* path,
                                         const char* type) {
        const nlohmann::json* state = FindDumpedState(run.dumps.at(dump).scene, path, type);
        if (!state) throw std::runtime_error(std::string("no ") + type + " at " + path);
        return *state;
    }
};

TEST_F(MachineGunReplayTest, ChargesFiresChangesTheBeltAndFiresAgain) {
    const ReplayResult run = PlayFile("tests/replays/m249_cycle.json", ReplayOptions()
                                                                           .InScene("Simulator")
                                                                           .WithGun("m249")
                                                                           .DumpAt(30)
                                                                           .DumpAt(125)
                                                                           .DumpAt(165)
                                                                           .DumpAt(310)
                                                                           .DumpAt(365)
                                                                           .DumpAt(430));
    // Charged: a round in the chamber, its link gone.
    EXPECT_EQ(StateOf(run, 0, Bolt, "M249BoltCarrier")["Loaded"], true);
    EXPECT_EQ(StateOf(run, 0, Belt, "BulletBelt")["CurrentBullets"], 99);

    // One burst while the trigger was held.
    const std::vector<nlohmann::json> shots = EventsNamed(run, "Fired");
    const auto firstBurst = std::count_if(shots.begin(), shots.end(),
                                          [](const nlohmann::json& shot) { return shot["frame"] < 125; });
    EXPECT_GE(firstBurst, 10);
    EXPECT_EQ(StateOf(run, 1, Belt, "BulletBelt")["CurrentBullets"], 99 - firstBurst);
    EXPECT_EQ(StateOf(run, 1, Belt, "BulletBelt")["SpentLinks"], 1 + firstBurst);

    // The cover up: the gun is reloading, bolt and trigger do not answer.
    EXPECT_EQ(StateOf(run, 2, Feed, "M249BulletProviderHolder")["IsCoverOpen"], true);
    EXPECT_EQ(StateOf(run, 2, "Gun_m249", "M249Gun")["Reloading"], true);
    EXPECT_EQ(StateOf(run, 2, Bolt, "M249BoltCarrier")["EnableInteraction"], false);

    // A full belt.
    EXPECT_THAT(EventNames(run), Contains("BeltChangeStarted").Times(1));
    EXPECT_THAT(EventNames(run), Contains("BeltChanged").Times(1));
    EXPECT_EQ(StateOf(run, 3, Belt, "BulletBelt")["CurrentBullets"], 100);
    EXPECT_EQ(StateOf(run, 3, Feed, "M249BulletProviderHolder")["ChangingBullet"], false);

    // The cover down: the reload is over.
    EXPECT_EQ(StateOf(run, 4, Feed, "M249BulletProviderHolder")["LastOrCurrentOpen"], false);
    EXPECT_EQ(StateOf(run, 4, "Gun_m249", "M249Gun")["Reloading"], false);
    EXPECT_THAT(EventNames(run), Contains("StartOpen").Times(1));
    EXPECT_THAT(EventNames(run), Contains("StopClosed").Times(1));

    // The round left in the chamber and the new belt fire.
    const auto secondBurst = static_cast<long>(shots.size()) - firstBurst;
    EXPECT_GE(secondBurst, 3);
    EXPECT_EQ(StateOf(run, 5, Belt, "BulletBelt")["CurrentBullets"], 100 - secondBurst);
    EXPECT_THAT(EventNames(run), Contains("ShootAttemptFailed").Times(0));
}

TEST_F(MachineGunReplayTest, TheScreenshotsShowTheGunItsFlashAndTheBeltChange) {
    const ReplayResult run = PlayFile("docs/screenshots/replays/m249.json", ReplayOptions()
                                                                                .InScene("Simulator")
                                                                                .WithGun("m249")
                                                                                .ScreenshotAt(10)
                                                                                .ScreenshotAt(60)
                                                                                .DumpAt(10)
                                                                                .DumpAt(200));
    const platform::Image& idle = run.screenshots.at(0).image;
    EXPECT_GT(DistinctColours(idle), 200u) << "a blank or flat frame";

    // Where the receiver is drawn the frame is not the backdrop.
    const nlohmann::json* receiver = FindDumpedObject(run.dumps.at(0).scene, "Gun_m249/Body/Receiver");
    ASSERT_TRUE(receiver);
    const int x = (*receiver)["screen"][0].get<int>() - 60;
    const int y = idle.height - 1 - ((*receiver)["screen"][1].get<int>() - 10);
    EXPECT_NE(idle.At(x, y), idle.At(5, 5));

    // Mid-burst: a bright flash beyond the muzzle.
    const platform::Image& burst = run.screenshots.at(1).image;
    const nlohmann::json* muzzle = FindDumpedObject(run.dumps.at(0).scene, "Gun_m249/Body/Muzzle/Point");
    ASSERT_TRUE(muzzle);
    const int mx = (*muzzle)["screen"][0].get<int>();
    const int my = burst.height - 1 - (*muzzle)["screen"][1].get<int>();
    int bright = 0;
    for (int py = std::max(0, my - 40); py < std::min(burst.height, my + 40); ++py)
        for (int px = mx; px < std::min(burst.width, mx + 120); ++px) {
            const glm::u8vec4 pixel = burst.At(px, py);
            if (pixel.r > 230 && pixel.g > 200) ++bright;
        }
    EXPECT_GT(bright, 20);

    // The belt change runs under the open cover.
    EXPECT_EQ(StateOf(run, 1, Feed, "M249BulletProviderHolder")["ChangingBullet"], true);
}

} // namespace
