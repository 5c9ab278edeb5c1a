// The rifle in the simulator scene, worked by recorded input as `armory-forge --headless --replay` plays it.
#include "app/SceneDump.h"
#include "support/Replay.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

using ::testing::Contains;


// Paths are looked up by name in the dumped scene, so renaming an object along the way makes
// StateOf throw.
constexpr const char* Bolt = "Gun_ak47/Body/BoltHandle";
constexpr const char* Magazine = "Gun_ak47/Body/MagazineWell/Handle/Magazine";

class RifleReplayTest : public ReplayTest {
protected:
    // Takes the dump's position in the run, not its frame number: with dumps at frames 5 and 40,
    // index 1 is frame 40. A missing state throws with its type and path instead of leaving a null
    // to be dereferenced. The reference points into run, which must outlive it.
    static const nlohmann::json& StateOf(const ReplayResult& run, std::size_t dump, const char* path, const char* type) {
        const nlohmann::json* state = FindDumpedState(run.dumps.at(dump).scene, path, type);
        if (!state) throw std::runtime_error(std::string("no ") + type + " at " + path);
        return *state;
    }
};

TEST_F(RifleReplayTest, RackingChambersARound) {
    const ReplayResult run = PlayFile("tests/replays/rifle_rack.json", ReplayOptions().InScene("Simulator").DumpAt(5).DumpAt(40));
    EXPECT_EQ(StateOf(run, 0, Bolt, "Ak47BoltCarrier")["Loaded"], false);
    const nlohmann::json& bolt = StateOf(run, 1, Bolt, "Ak47BoltCarrier");
    EXPECT_EQ(bolt["Loaded"], true);
    EXPECT_EQ(bolt["LockedBullet"], true);
    EXPECT_EQ(bolt["IsInInteraction"], false);
    EXPECT_EQ(bolt["IsInTransition"], false);
    // A full magazine holds 30, and racking moves one round into the chamber.
    EXPECT_EQ(StateOf(run, 1, Magazine, "Magazine")["CurrentBullets"], 29);
    EXPECT_THAT(EventNames(run), Contains("Fired").Times(0));
}

TEST_F(RifleReplayTest, ABurstOnAutomaticStopsWhenTheTriggerIsLetGo) {
    const ReplayResult run = PlayFile("tests/replays/rifle_burst.json", ReplayOptions().InScene("Simulator").DumpAt(130));
    const std::vector<std::string> names = EventNames(run);
    const auto shots = std::count(names.begin(), names.end(), "Fired");
    // Only a lower bound, so the checks below work from the counted shots and not from a fixed
    // number.
    EXPECT_GE(shots, 3);
    EXPECT_EQ(StateOf(run, 0, "Gun_ak47/Body/Selector", "SafetySwitch")["CurrentSafetyMode"], "Continues");
    // Racking leaves 29 in the magazine, and each shot draws one more to refill the chamber. Three
    // shots leave 26, with the bolt still loaded.
    EXPECT_EQ(StateOf(run, 0, Magazine, "Magazine")["CurrentBullets"], 29 - shots);
    EXPECT_EQ(StateOf(run, 0, Bolt, "Ak47BoltCarrier")["Loaded"], true);
    EXPECT_EQ(StateOf(run, 0, "Gun_ak47/Body/Trigger", "Trigger")["IsActivated"], false);
    const std::vector<nlohmann::json> triggers = EventsNamed(run, "ActivateStateChanged");
    // Exactly one pull and one release, which lets the loop below use them as the limits for every
    // shot. The limits are inclusive, as a shot may fall in the same frame as a trigger change.
    ASSERT_EQ(triggers.size(), 2u);
    EXPECT_EQ(triggers[0]["activated"], true);
    EXPECT_EQ(triggers[1]["activated"], false);
    for (const nlohmann::json& shot : EventsNamed(run, "Fired")) {
        EXPECT_EQ(shot["object"], "Gun_ak47");
        EXPECT_GE(shot["frame"], triggers[0]["frame"]);
        EXPECT_LE(shot["frame"], triggers[1]["frame"]);
    }
}

TEST_F(RifleReplayTest, EmptyingTheMagazineThenSwappingItAndRackingAgain) {
    const ReplayResult run = PlayFile("tests/replays/rifle_empty_reload.json",
                                      ReplayOptions().InScene("Simulator").DumpAt(270).DumpAt(450).DumpAt(500));
    // The whole magazine: the round racked into the chamber and the 29 left behind it.
    EXPECT_THAT(EventNames(run), Contains("Fired").Times(30));

    // Dry: the bolt stands open and a pull is refused.
    EXPECT_EQ(StateOf(run, 0, Magazine, "Magazine")["CurrentBullets"], 0);
    EXPECT_EQ(StateOf(run, 0, Bolt, "Ak47BoltCarrier")["ReturnHandleLocked"], true);
    const std::vector<nlohmann::json> refusals = EventsNamed(run, "ShootAttemptFailed");
    // A single refusal with a single reason: being empty is all that may stop the shot.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0]["reasons"], nlohmann::json({"NoBullet"}));
    EXPECT_EQ(refusals[0]["object"], "Gun_ak47");

    // The magazine came out and a full one went in.
    EXPECT_THAT(EventNames(run), Contains("MagazineLeaved").Times(1));
    EXPECT_EQ(StateOf(run, 1, Magazine, "Magazine")["CurrentBullets"], 30);
    EXPECT_EQ(StateOf(run, 1, "Gun_ak47", "Ak47")["Reloading"], false);

    // A rack releases the bolt onto a fresh round.
    EXPECT_EQ(StateOf(run, 2, Bolt, "Ak47BoltCarrier")["Loaded"], true);
    // The new magazine's 30 less the one just chambered.
    EXPECT_EQ(StateOf(run, 2, Magazine, "Magazine")["CurrentBullets"], 29);
}

TEST_F(RifleReplayTest, TheScreenshotsShowTheRifleAndTheMuzzleFlash) {
    const ReplayResult run = PlayFile("docs/screenshots/replays/rifle.json",
                                      ReplayOptions().InScene("Simulator").ScreenshotAt(10).ScreenshotAt(82).DumpAt(82));
    const platform::Image& idle = run.screenshots.at(0).image;
    EXPECT_GT(DistinctColours(idle), 200u) << "a blank or flat frame";

    // Where the receiver is drawn the frame is not the backdrop.
    const nlohmann::json* receiver = FindDumpedObject(run.dumps.at(0).scene, "Gun_ak47/Body/Receiver");
    ASSERT_TRUE(receiver);
    // The dump's y counts up from the bottom and image rows count down from the top. For a height
    // of 720 and a dumped y of 300, the row is 719 - 290 = 429. The offsets move the sample 60
    // pixels left and 10 down from the receiver's origin, and the pixel at (5, 5) stands for the
    // backdrop.
    const int x = (*receiver)["screen"][0].get<int>() - 60;
    const int y = idle.height - 1 - ((*receiver)["screen"][1].get<int>() - 10);
    EXPECT_NE(idle.At(x, y), idle.At(5, 5));

    // A bright flash beyond the muzzle in the frame after the shot.
    EXPECT_THAT(EventNames(run), Contains("Fired"));
    const platform::Image& shot = run.screenshots.at(1).image;
    const nlohmann::json* muzzle = FindDumpedObject(run.dumps.at(0).scene, "Gun_ak47/Body/Muzzle/Point");
    ASSERT_TRUE(muzzle);
    const int mx = (*muzzle)["screen"][0].get<int>();
    const int my = shot.height - 1 - (*muzzle)["screen"][1].get<int>();
    int bright = 0;
    // Searches 120 pixels to the right of the muzzle and 40 above and below it, cut off at the
    // frame's edges. A muzzle at row 20, for instance, gives rows 0 to 59.
    for (int py = std::max(0, my - 40); py < std::min(shot.height, my + 40); ++py)
        for (int px = mx; px < std::min(shot.width, mx + 120); ++px) {
            const glm::u8vec4 pixel = shot.At(px, py);
            // Blue is left out, so yellow parts of the flash count as well as white ones.
            if (pixel.r > 230 && pixel.g > 200) ++bright;
        }
    EXPECT_GT(bright, 20);
}

} // namespace
