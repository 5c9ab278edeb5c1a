// The pistol and the pump shotgun in the simulator scene, opened as `--gun pistol` and `--gun shotgun` open
// them and worked by recorded input as `armory-forge --headless --replay` plays it.
#include "app/SceneDump.h"
#include "support/Replay.h"

#include <algorithm>
#include <gmock/gmock.h>

namespace {

using ::testing::Contains;

constexpr const char* Slide = "Gun_pistol/Body/SlideAction";
constexpr const char* GripMagazine = "Gun_pistol/Body/MagazineWell/Handle/Magazine";
constexpr const char* Pump = "Gun_shotgun/Body/Pump";
constexpr const char* Tube = "Gun_shotgun/Body/Tube";

class PistolShotGunReplayTest : public ReplayTest {
protected:
    static const nlohmann::json& StateOf(const ReplayResult& run, std::size_t dump, const char* path,
                                         const char* type) {
        const nlohmann::json* state = FindDumpedState(run.dumps.at(dump).scene, path, type);
        if (!state) throw std::runtime_error(std::string("no ") + type + " at " + path);
        return *state;
    }
    static long Times(const ReplayResult& run, const char* event) {
        const std::vector<std::string> names = EventNames(run);
        return std::count(names.begin(), names.end(), event);
    }
    // Pixels of the frame that differ from its top-left corner (the backdrop) around a dumped object's
    // screen point.
    static int DrawnAround(const ReplayResult& run, const platform::Image& frame, const char* path) {
        const nlohmann::json* object = FindDumpedObject(run.dumps.at(0).scene, path);
        if (!object) throw std::runtime_error(std::string("no ") + path);
        const int x = (*object)["screen"][0].get<int>();
        const int y = frame.height - 1 - (*object)["screen"][1].get<int>();
        int drawn = 0;
        for (int py = std::max(0, y - 10); py < std::min(frame.height, y + 10); ++py)
            for (int px = std::max(0, x - 10); px < std::min(frame.width, x + 10); ++px)
                if (frame.At(px, py) != frame.At(5, 5)) ++drawn;
        return drawn;
    }
};

TEST_F(PistolShotGunReplayTest, ThePistolIsRackedTakenOffSafeFiredAndReloaded) {
    const ReplayResult run = PlayFile("tests/replays/pistol_cycle.json", ReplayOptions()
                                                                             .InScene("Simulator")
                                                                             .WithGun("pistol")
                                                                             .DumpAt(35)
                                                                             .DumpAt(130)
                                                                             .DumpAt(290)
                                                                             .DumpAt(340));
    // Racked: a round in the chamber, the hammer back.
    EXPECT_EQ(StateOf(run, 0, Slide, "SimpleBoltCarrier")["Loaded"], true);
    EXPECT_EQ(StateOf(run, 0, "Gun_pistol", "Pistol")["HammerCocked"], true);
    EXPECT_EQ(StateOf(run, 0, GripMagazine, "Magazine")["CurrentBullets"], 14);

    // Off safe, two pulls: the hammer falls before each shot and the slide cocks it again.
    EXPECT_EQ(StateOf(run, 1, "Gun_pistol/Body/Safety", "SafetySwitch")["CurrentSafetyMode"], "Single");
    EXPECT_EQ(StateOf(run, 1, GripMagazine, "Magazine")["CurrentBullets"], 12);
    EXPECT_EQ(StateOf(run, 1, "Gun_pistol", "Pistol")["HammerCocked"], true);
    const std::vector<nlohmann::json> falls = EventsNamed(run, "HammerFell");
    const std::vector<nlohmann::json> shots = EventsNamed(run, "Fired");
    ASSERT_EQ(shots.size(), 3u);
    ASSERT_EQ(falls.size(), 3u);
    for (std::size_t shot = 0; shot < shots.size(); ++shot) {
        EXPECT_EQ(shots[shot]["object"], "Gun_pistol");
        EXPECT_LE(falls[shot]["frame"], shots[shot]["frame"]);
    }
    EXPECT_THAT(EventNames(run), Contains("ShootAttemptFailed").Times(0));

    // The magazine dragged out of the grip and a full one seated; the chamber kept its round.
    EXPECT_EQ(Times(run, "MagazineLeaved"), 1);
    EXPECT_EQ(StateOf(run, 2, GripMagazine, "Magazine")["CurrentBullets"], 15);
    EXPECT_EQ(StateOf(run, 2, "Gun_pistol", "Pistol")["Reloading"], false);
    EXPECT_EQ(StateOf(run, 3, GripMagazine, "Magazine")["CurrentBullets"], 14);
}

TEST_F(PistolShotGunReplayTest, TheShotGunIsPumpedFiredAndLoadedShellByShell) {
    const ReplayResult run =
        PlayFile("tests/replays/shotgun_cycle.json",
                 ReplayOptions().InScene("Simulator").WithGun("shotgun").DumpAt(40).DumpAt(190).DumpAt(290));
    EXPECT_EQ(StateOf(run, 0, Pump, "ShotGunHandleBoltCarrier")["Loaded"], true);
    EXPECT_EQ(StateOf(run, 0, Tube, "SimpleBulletProvider")["CurrentBullets"], 4);

    // Two shots, a stroke after each: the tube gives a shell per stroke.
    EXPECT_EQ(StateOf(run, 1, Tube, "SimpleBulletProvider")["CurrentBullets"], 2);
    EXPECT_EQ(Times(run, "PumpBack"), 3);
    EXPECT_EQ(Times(run, "PumpForward"), 3);

    // Three taps on the loading port, three shells in.
    const std::vector<nlohmann::json> loads = EventsNamed(run, "ShellLoaded");
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads.back()["shells"], 5);
    EXPECT_EQ(StateOf(run, 2, Tube, "SimpleBulletProvider")["CurrentBullets"], 5);
    EXPECT_EQ(StateOf(run, 2, "Gun_shotgun", "ShotGun")["Reloading"], false);
    EXPECT_EQ(Times(run, "Fired"), 3);
    // The trigger held after each shot finds the spent shell: refused with no reason the player lacks.
    for (const nlohmann::json& refusal : EventsNamed(run, "ShootAttemptFailed"))
        EXPECT_EQ(refusal["reasons"], nlohmann::json::array());
}

// The pictures in docs/screenshots: each gun idle (frame 10) and mid-cycle (frame 30, its action held or
// standing back).
struct Picture {
    const char* gun;
    const char* replay;
    const char* drawn;  // a piece that must be drawn in the idle picture
    const char* action; // the part that is back in the mid-cycle picture
    const char* actionType;
};

class PistolShotGunPictureTest : public PistolShotGunReplayTest,
                                 public ::testing::WithParamInterface<Picture> {};

TEST_P(PistolShotGunPictureTest, ShowTheGunIdleAndMidCycle) {
    const Picture& picture = GetParam();
    const ReplayResult run = PlayFile(picture.replay, ReplayOptions()
                                                          .InScene("Simulator")
                                                          .WithGun(picture.gun)
                                                          .ScreenshotAt(10)
                                                          .ScreenshotAt(30)
                                                          .DumpAt(30));
    const platform::Image& idle = run.screenshots.at(0).image;
    EXPECT_GT(DistinctColours(idle), 200u) << "a blank or flat frame";
    EXPECT_GT(DrawnAround(run, idle, picture.drawn), 300);
    EXPECT_FLOAT_EQ(StateOf(run, 0, picture.action, picture.actionType)["Normalized"].get<float>(), 1.f);
}

const Picture Pictures[] = {
    {"pistol", "docs/screenshots/replays/pistol.json", "Gun_pistol/Body/Frame", Slide, "SimpleBoltCarrier"},
    {"shotgun", "docs/screenshots/replays/shotgun.json", "Gun_shotgun/Body/Receiver", Pump,
     "ShotGunHandleBoltCarrier"},
};

INSTANTIATE_TEST_SUITE_P(Guns, PistolShotGunPictureTest, ::testing::ValuesIn(Pictures),
                         [](const ::testing::TestParamInfo<Picture>& row) {
                             return std::string(row.param.gun);
                         });

} // namespace
