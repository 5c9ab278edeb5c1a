// The belt-fed machine gun of the simulator, loaded from its content and worked by touches only: charging,
// bursts, the safety, the feed cover, the belt change, spent links and cases, the bipod.
#include "gun/MachineGunFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Times come back in the journal's own order, so neighbours in the result are neighbouring events
// and can be subtracted to get the gap between them. An event that was not recorded gives an empty
// list.
std::vector<double> TimesOf(const platform::EventJournal& journal, std::string_view event) {
    std::vector<double> times;
    for (const nlohmann::json& entry : journal.Entries())
        if (entry["event"] == event) times.push_back(entry["time"]);
    return times;
}

TEST_F(MachineGunTest, StartsWithAFullBeltAnEmptyChamberAndTheCoverShut) {
    EXPECT_EQ(BulletsLeft(), 100);
    // No room is left on a belt of 100 with 100 rounds; one round fewer makes this 1, as the
    // charging test shows.
    EXPECT_EQ(BeltState()["MaxReloadableBullet"], 0);
    EXPECT_EQ(BoltState()["Loaded"], false);
    EXPECT_EQ(FeedState()["IsCoverOpen"], false);
    EXPECT_EQ(SafetyMode(), "Continues");
    Squeeze();
    Lift();
    EXPECT_EQ(Count("Fired"), 0u);
    // The belt is full here and only the chamber is empty, so the reason is NotLoaded. Once the
    // belt has run out as well, the reason is NoBullet.
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded"}));
}

TEST_F(MachineGunTest, ChargingStripsARoundFromTheBeltAndTheHandleStaysWhereItIsLeft) {
    Press(HandleTouch);
    Drag({-1.6f, 0.f});
    EXPECT_NEAR(BoltState()["Normalized"].get<float>(), 1.f, 1e-4f) << "the hooked bolt comes back";
    // The round leaves the belt on the backward stroke, but Loaded stays false until the bolt is
    // pushed home.
    EXPECT_EQ(BulletsLeft(), 99);
    EXPECT_EQ(BeltState()["SpentLinks"], 1) << "its link shows";
    EXPECT_EQ(BeltState()["MaxReloadableBullet"], 1);
    Lift();
    // Half a second without a finger on the handle would give a spring time to move it.
    WaitSeconds(0.5f);
    EXPECT_NEAR(BoltState()["HandleNormalized"].get<float>(), 1.f, 1e-4f) << "no spring on the handle";
    EXPECT_EQ(BoltState()["Loaded"], false);

    Press(HandleTouch);
    // Pushing 1.8 after pulling 1.6 leaves 0.2 to spare, so the handle surely reaches its home
    // stop.
    Drag({1.8f, 0.f});
    Lift();
    // The state is a snapshot, so it has to be read again after each movement.
    nlohmann::json bolt = BoltState();
    EXPECT_EQ(bolt["Loaded"], true);
    EXPECT_EQ(bolt["HandleLocked"], true);

    // With a round chambered the handle comes back alone and feeds nothing.
    Press(HandleTouch);
    Drag({-1.0f, 0.f});
    Lift();
    bolt = BoltState();
    EXPECT_EQ(bolt["HandleLocked"], false);
    EXPECT_EQ(bolt["Loaded"], true);
    EXPECT_GT(bolt["HandleNormalized"].get<float>(), 0.5f);
    EXPECT_EQ(BulletsLeft(), 99);
    EXPECT_EQ(Loose("Cartridge"), 0);
}

TEST_F(MachineGunTest, HoldingTheTriggerFiresTheWholeBeltInOneBurstPacedByTheBolt) {
    Charge();
    Squeeze();
    // Cases and links are counted in mid-burst because they disappear again a short time after
    // they fall.
    WaitSeconds(3);
    EXPECT_GT(Loose("Cartridge"), 10) << "cases fly out as bodies";
    EXPECT_GT(Loose("Link"), 10) << "spent links fall away as bodies";
    // The trigger is now held for 12 seconds, so 100 shots fit at up to 0.12 s each. The 100 are
    // the round chambered by Charge and the 99 left on the belt.
    WaitSeconds(9);
    EXPECT_EQ(Count("Fired"), 100u);
    EXPECT_EQ(BulletsLeft(), 0);
    EXPECT_EQ(BeltState()["SpentLinks"], 100);
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u) << "a burst that runs dry just stops";
    const std::vector<double> times = TimesOf(engine->Journal(), "Fired");
    // The first shot has no predecessor, so the loop starts at 1. A frame at 45 a second lasts
    // about 0.022 s, which puts the limit of 0.06 s between two frames (0.044) and three (0.067).
    for (std::size_t shot = 1; shot < times.size(); ++shot)
        EXPECT_GE(times[shot] - times[shot - 1], 0.06) << "shot " << shot << " came before the bolt was home";

    const nlohmann::json bolt = BoltState();
    EXPECT_EQ(bolt["Loaded"], false);
    EXPECT_FLOAT_EQ(bolt["Normalized"].get<float>(), 0.f) << "an open bolt is not held back on an empty belt";
    EXPECT_EQ(bolt["HandleLocked"], true) << "the handle hooks the empty bolt again";
    Lift();
    WaitSeconds(2.5f);
    EXPECT_EQ(Loose("Cartridge"), 0);
    EXPECT_EQ(Loose("Link"), 0) << "fallen links are gone like cases";
    Squeeze();
    Lift();
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NoBullet"}));
}

TEST_F(MachineGunTest, LettingGoOfTheTriggerEndsTheBurst) {
    Charge();
    Squeeze();
    WaitSeconds(0.5f);
    Lift();
    // Counted after the finger is lifted and compared again a second later, so a shot fired after
    // the release would show as a difference.
    const std::size_t burst = Count("Fired");
    EXPECT_GE(burst, 4u);
    WaitSeconds(1);
    EXPECT_EQ(Count("Fired"), burst);
    // Charge takes the belt from 100 to 99, and each shot strips one more round to replace the one
    // fired. After 4 shots 95 are left on the belt and one is in the chamber.
    EXPECT_EQ(BulletsLeft(), 99 - static_cast<int>(burst));
    EXPECT_EQ(BoltState()["Loaded"], true) << "the bolt chambered the next round by itself";
}

// However many frames a second the game runs at, the stroke that throws a case out strips the next round:
// a bolt that reaches the back within one frame and turns home must not come home empty.
class MachineGunFrameRateTest : public MachineGunTest, public ::testing::WithParamInterface<int> {};

TEST_P(MachineGunFrameRateTest, ABurstKeepsFeeding) {
    // Set before charging, so the charge and the burst both run at the tested rate: 0.05 s a frame
    // at 20 frames a second, about 0.008 s at 120.
    frameTime = 1.f / static_cast<float>(GetParam());
    Charge();
    Squeeze();
    WaitSeconds(1.f);
    Lift();
    // The bolt needs this time to finish its last stroke; before that the chamber may still be
    // empty.
    WaitSeconds(0.3f);
    EXPECT_GE(Count("Fired"), 6u) << BoltState().dump();
    // Rounds on the belt and shots fired add up to 99 at every rate, because the hundredth round
    // is the one in the chamber. A round stripped twice or lost would break the sum.
    EXPECT_EQ(BulletsLeft() + static_cast<int>(Count("Fired")), 99);
    EXPECT_EQ(BoltState()["Loaded"], true);
}

INSTANTIATE_TEST_SUITE_P(MachineGun, MachineGunFrameRateTest, ::testing::Values(20, 30, 45, 60, 120),
                         [](const ::testing::TestParamInfo<int>& row) {
                             return std::to_string(row.param) + "Fps";
                         });

TEST_F(MachineGunTest, OnSafeEveryPullIsRefusedWithItsReasons) {
    Select("Lock");
    Squeeze();
    Lift();
    // The comparison is with the whole list, so both the reasons and their order count. Charging
    // removes the first reason and leaves the safety as the only one.
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded", "LockSafetySwitch"}));
    Charge();
    Squeeze();
    Lift();
    EXPECT_EQ(LastRefusal(), nlohmann::json({"LockSafetySwitch"}));
    EXPECT_EQ(Count("Fired"), 0u);
    // Firing after the switch back, with no new charge, shows that the refused pulls did not use
    // up the chambered round.
    Select("Continues");
    Squeeze();
    WaitSeconds(0.2f);
    Lift();
    EXPECT_GE(Count("Fired"), 1u);
}

TEST_F(MachineGunTest, ACoverLiftedOnlyALittleFallsBackShutAndTheReloadItStartedEnds) {
    // A lift of 0.4 against the 2.5 of OpenCover is enough to start the opening but not to
    // complete it.
    SwingCover(0.4f);
    EXPECT_EQ(Count("StartOpen"), 1u);
    WaitSeconds(0.6f);
    const nlohmann::json feed = FeedState();
    EXPECT_FLOAT_EQ(feed["HandleNormalized"].get<float>(), 0.f);
    EXPECT_EQ(feed["LastOrCurrentOpen"], false);
    EXPECT_EQ(feed["IsInTransition"], false);
    // StopClosed follows StartOpen even though the cover never counted as opened; the gun must not
    // stay in its reloading state after such a short lift.
    EXPECT_EQ(Count("StopClosed"), 1u);
    EXPECT_EQ(Count("CoverOpened"), 0u);
    EXPECT_EQ(GunState()["Reloading"], false);
}

TEST_F(MachineGunTest, AnOpenCoverBlocksTheBoltAndTheTriggerUntilItIsShutAgain) {
    // Charged first, so that an empty chamber cannot be the reason why nothing fires under the
    // open cover.
    Charge();
    OpenCover();
    nlohmann::json feed = FeedState();
    EXPECT_EQ(feed["IsCoverOpen"], true);
    EXPECT_EQ(feed["LastOrCurrentOpen"], true);
    EXPECT_EQ(Count("StartOpen"), 1u);
    EXPECT_EQ(Count("CoverOpened"), 1u);
    EXPECT_EQ(GunState()["Reloading"], true);
    EXPECT_EQ(State("Body/Trigger", "Trigger")["EnableInteraction"], false);
    EXPECT_EQ(BoltState()["EnableInteraction"], false);

    Squeeze();
    Lift();
    Press(HandleTouch);
    Drag({-1.6f, 0.f});
    Lift();
    EXPECT_EQ(Count("Fired"), 0u);
    // No failed attempt is recorded either: the trigger's interaction is off, so the squeeze does
    // not even reach the point of being refused.
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u);
    EXPECT_EQ(BulletsLeft(), 99) << "the bolt did not move";

    CloseCover();
    feed = FeedState();
    EXPECT_FLOAT_EQ(feed["HandleNormalized"].get<float>(), 0.f);
    EXPECT_EQ(feed["LastOrCurrentOpen"], false);
    EXPECT_EQ(Count("StopClosed"), 1u);
    EXPECT_EQ(Count("CoverClosed"), 1u);
    EXPECT_EQ(GunState()["Reloading"], false);
    EXPECT_EQ(BoltState()["EnableInteraction"], true);
    // There is no second Charge here. The round chambered before the cover was opened must still
    // be there to fire.
    Squeeze();
    WaitSeconds(0.1f);
    Lift();
    EXPECT_GE(Count("Fired"), 1u);
}

TEST_F(MachineGunTest, ATapOnTheBeltWithTheCoverShutChangesNothing) {
    Tap(BeltTouch);
    // Longer than the slowest belt change in the table below, which is over after 3.0 s, so a
    // change started by mistake would show.
    WaitSeconds(3.5f);
    EXPECT_EQ(Count("BeltChangeStarted"), 0u);
    const nlohmann::json feed = FeedState();
    EXPECT_EQ(feed["ChangingBullet"], false);
    EXPECT_EQ(feed["IsInTransition"], false);
    EXPECT_EQ(feed["LastOrCurrentOpen"], false);
    EXPECT_EQ(BulletsLeft(), 100);
}

// A belt change: the old belt drops away (at once when it is empty), a full one is built and comes up.
struct BeltChangeCase {
    const char* name;
    float burstSeconds; // how long the trigger is held before the change
    float stillOldAt;   // seconds after the tap: the old belt is still there
    float newAt;        // the new belt is built
    float doneAt;       // the change is over
};

class MachineGunBeltChangeTest : public MachineGunTest,
                                 public ::testing::WithParamInterface<BeltChangeCase> {};

TEST_P(MachineGunBeltChangeTest, ATapOnTheBeltWithTheCoverOpenBringsAFullOne) {
    const BeltChangeCase& row = GetParam();
    Charge();
    Squeeze();
    WaitSeconds(row.burstSeconds);
    Lift();
    const int left = BulletsLeft();
    ASSERT_LT(left, 100);
    OpenCover();
    // Taken before the tap, as the drop and the return are both measured against it.
    const glm::vec3 beltHome = Part(BeltTouch).Transform().Position();

    Tap(BeltTouch);
    EXPECT_EQ(Count("BeltChangeStarted"), 1u);
    EXPECT_EQ(FeedState()["ChangingBullet"], true);
    EXPECT_EQ(FeedState()["EnableInteraction"], false) << "no touches while the belt is changed";
    Tap(BeltTouch);
    WaitSeconds(row.stillOldAt - 2 * Frame);
    EXPECT_EQ(BulletsLeft(), left);
    EXPECT_LT(Part(BeltTouch).Transform().Position().y, beltHome.y - 1.f) << "the old belt dropped";
    // The times in a row all count from the tap, so each wait is the difference to the one before:
    // for the partly fired belt 1.7 - 1.3 = 0.4 s here, then 3.0 - 1.7 = 1.3 s.
    WaitSeconds(row.newAt - row.stillOldAt);
    EXPECT_EQ(BulletsLeft(), 100);
    EXPECT_EQ(BeltState()["SpentLinks"], 0);
    EXPECT_EQ(BeltState()["MaxReloadableBullet"], 0);
    WaitSeconds(row.doneAt - row.newAt);
    EXPECT_EQ(Count("BeltChanged"), 1u);
    EXPECT_EQ(Count("BeltChangeStarted"), 1u) << "a tap during the change starts none";
    EXPECT_EQ(FeedState()["ChangingBullet"], false);
    EXPECT_EQ(FeedState()["EnableInteraction"], true);
    EXPECT_NEAR(Part(BeltTouch).Transform().Position().y, beltHome.y, 1e-4f);

    CloseCover();
    // A burst of 12 s empties belt and chamber, so the new belt needs a charge. After 0.5 s a
    // round is still chambered and the gun fires without one.
    if (row.burstSeconds > 10) Charge(); // an empty gun is charged again
    const std::size_t before = Count("Fired");
    Squeeze();
    WaitSeconds(0.3f);
    Lift();
    EXPECT_GT(Count("Fired"), before);
}

// The empty belt skips the drop that takes a second, so its new belt is built at 0.7 s instead of
// 1.7 and the change ends at 2.0 s instead of 3.0.
INSTANTIATE_TEST_SUITE_P(MachineGun, MachineGunBeltChangeTest,
                         ::testing::Values(BeltChangeCase{"PartlyFiredBeltDropsOverASecond", 0.5f, 1.3f, 1.7f,
                                                          3.0f},
                                           BeltChangeCase{"EmptyBeltJumpsDown", 12.f, 0.4f, 0.7f, 2.0f}),
                         [](const ::testing::TestParamInfo<BeltChangeCase>& row) { return row.param.name; });

TEST_F(MachineGunTest, TheBipodFoldsDownUnderAFingerAndStaysWhereItIsLeft) {
    Press(BipodTouch);
    Drag({1.2f, -3.2f}, 12);
    Lift();
    // The wait after lifting the finger would let a spring pull the legs back.
    WaitSeconds(0.5f);
    EXPECT_GT(State("Body/Bipod", "Handle")["Normalized"].get<float>(), 0.9f);
    EXPECT_EQ(Count("Fired"), 0u);
}

} // namespace
