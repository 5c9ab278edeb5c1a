// The rifle of the simulator scene, loaded from its content and worked by touches only.
#include "core/GameSettings.h"
#include "gun/RifleFixture.h"
#include "platform/Clock.h"
#include "platform/Rigidbody2D.h"

#include <gmock/gmock.h>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Collects the times of one kind of event in the journal's own order, so the difference between
// neighbours is the gap between two such events. An event that never happened gives an empty list.
std::vector<double> TimesOf(const platform::EventJournal& journal, std::string_view event) {
    std::vector<double> times;
    for (const nlohmann::json& entry : journal.Entries())
        if (entry["event"] == event) times.push_back(entry["time"]);
    return times;
}

TEST_F(RifleTest, StartsSafeToHandleWithAFullMagazineAndAnEmptyChamber) {
    EXPECT_EQ(BulletsLeft(), 30);
    EXPECT_EQ(BoltState()["Loaded"], false);
    EXPECT_EQ(SafetyMode(), "Single");
    Squeeze();
    Lift();
    EXPECT_EQ(Count("Fired"), 0u);
    // The full magazine keeps the reason at NotLoaded: NoBullet is given only once the magazine
    // has run out too.
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded"}));
}

TEST_F(RifleTest, RackingChambersARoundAndRackingAgainThrowsItOut) {
    Rack();
    nlohmann::json bolt = BoltState();
    EXPECT_EQ(bolt["Loaded"], true);
    EXPECT_EQ(bolt["LockedBullet"], true);
    EXPECT_FLOAT_EQ(bolt["Normalized"].get<float>(), 0.f);
    EXPECT_EQ(BulletsLeft(), 29);
    // The first rack opens on an empty chamber, so there is nothing to throw out yet. It only
    // strips a round, 30 to 29; the second strips another, 29 to 28, and throws out the one before
    // it.
    EXPECT_EQ(LooseCartridges(), 0);

    Rack();
    EXPECT_EQ(BoltState()["Loaded"], true);
    EXPECT_EQ(BulletsLeft(), 28);
    EXPECT_EQ(LooseCartridges(), 1) << "the unfired round flies out";
}

TEST_F(RifleTest, AHandleLetGoHalfWaySpringsBackWithoutFeeding) {
    Press(BoltTouch);
    // A fifth of the 2.5 units that Rack drags: enough to move the carrier visibly, too little to
    // pick up a round.
    Drag({-0.5f, 0.f});
    EXPECT_GT(BoltState()["Normalized"].get<float>(), 0.2f);
    Lift();
    WaitSeconds(0.5f);
    EXPECT_FLOAT_EQ(BoltState()["Normalized"].get<float>(), 0.f);
    EXPECT_EQ(BoltState()["Loaded"], false);
    EXPECT_EQ(BulletsLeft(), 30);
}

TEST_F(RifleTest, OnSafeTheHandleStopsShortAndEveryPullIsRefusedWithItsReasons) {
    Select("Lock");
    Press(BoltTouch);
    Drag({-2.5f, 0.f});
    EXPECT_LE(BoltState()["Normalized"].get<float>(), 0.23f) << "the lever blocks the carrier";
    Lift();
    WaitSeconds(0.5f);
    Squeeze();
    Lift();
    // The reasons are compared as a JSON array, so their order counts as well: the chamber's
    // reason comes before the lever's.
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NotLoaded", "LockSafetySwitch"}));

    // Loaded, then put on safe: only the lever is in the way.
    Select("Single");
    // The rack has to come between the two selections, since on safe the carrier stops too early
    // to chamber a round.
    Rack();
    Select("Lock");
    Squeeze();
    Lift();
    EXPECT_EQ(Count("Fired"), 0u);
    EXPECT_EQ(LastRefusal(), nlohmann::json({"LockSafetySwitch"}));
}

TEST_F(RifleTest, SingleFiresOncePerPull) {
    Rack();
    Squeeze();
    // The trigger stays squeezed for a whole second, so a rifle that repeated in this mode would
    // show more than one shot.
    WaitSeconds(1);
    EXPECT_EQ(Count("Fired"), 1u);
    Lift();
    WaitSeconds(0.3f);
    Squeeze();
    WaitSeconds(0.5f);
    Lift();
    EXPECT_EQ(Count("Fired"), 2u);
    // The rack takes one round from the 30 and each of the two shots feeds one more: 30 - 1 - 2 =
    // 27.
    EXPECT_EQ(BulletsLeft(), 27);
    EXPECT_EQ(BoltState()["Loaded"], true) << "the bolt chambered the next round by itself";
}

TEST_F(RifleTest, ContinuesFiresUntilTheTriggerIsLetGo) {
    Rack();
    Select("Continues");
    Squeeze();
    WaitSeconds(0.4f);
    Lift();
    // Counted after the finger has left, so that the same number a second later proves the burst
    // ended with the pull.
    const std::size_t burst = Count("Fired");
    EXPECT_GE(burst, 3u);
    WaitSeconds(1);
    EXPECT_EQ(Count("Fired"), burst);
    // The rack leaves 29 and every shot strips the next round: a burst of 4 leaves 25.
    EXPECT_EQ(BulletsLeft(), 29 - static_cast<int>(burst));
}

TEST_F(RifleTest, ContinuesEmptiesTheMagazinePacedByTheKickAndTheBoltThenHoldsTheBoltOpen) {
    Rack();
    Select("Continues");
    Squeeze();
    WaitSeconds(6);
    // All 30 rounds fire: the one racked into the chamber and the 29 still in the magazine.
    EXPECT_EQ(Count("Fired"), 30u);
    EXPECT_EQ(BulletsLeft(), 0);
    const std::vector<double> times = TimesOf(engine->Journal(), "Fired");
    // Starts at the second shot, as each is measured against the one before it: 30 shots give 29
    // gaps.
    for (std::size_t shot = 1; shot < times.size(); ++shot)
        EXPECT_GE(times[shot] - times[shot - 1], 0.085)
            << "shot " << shot << " came before the bolt was home";
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u) << "a burst that runs dry just stops";

    const nlohmann::json bolt = BoltState();
    EXPECT_EQ(bolt["ReturnHandleLocked"], true);
    EXPECT_NEAR(bolt["Normalized"].get<float>(), 0.62f, 0.01f);
    Lift();
    WaitSeconds(0.3f);
    // It takes a new pull to be refused; holding the trigger through the last round recorded no
    // refusal.
    Squeeze();
    Lift();
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NoBullet"}));
    EXPECT_EQ(Count("Fired"), 30u);
}

TEST_F(RifleTest, AnEmptyRifleOnSafeGivesBothReasons) {
    Rack();
    Select("Continues");
    Squeeze();
    WaitSeconds(6);
    Lift();
    Select("Lock");
    Squeeze();
    Lift();
    EXPECT_EQ(LastRefusal(), nlohmann::json({"NoBullet", "LockSafetySwitch"}));
}

TEST_F(RifleTest, PullingTheMagazineOutAndLettingAFullOneInReloads) {
    Rack();
    Select("Continues");
    Squeeze();
    WaitSeconds(6);
    Lift();
    ASSERT_EQ(BulletsLeft(), 0);

    Press(MagazineTouch);
    Drag({0.3f, -2.5f});
    Lift();
    // Looks in while the reload is still under way; the longer wait below lets it finish.
    WaitSeconds(0.2f);
    EXPECT_EQ(State("", "Ak47")["Reloading"], true);
    WaitSeconds(3);
    EXPECT_EQ(Count("MagazineLeaved"), 1u);
    EXPECT_EQ(BulletsLeft(), 30);
    EXPECT_EQ(State("", "Ak47")["Reloading"], false);
    EXPECT_EQ(State("Body/MagazineWell", "MagazineHolder")["CurrentState"], 0);

    // The bolt still stands open on the empty chamber: a rack releases it on a fresh round.
    Rack();
    EXPECT_EQ(BoltState()["Loaded"], true);
    Squeeze();
    Lift();
    // The journal still holds the first magazine's 30 shots, so this one is the 31st.
    EXPECT_EQ(Count("Fired"), 31u);
}

TEST_F(RifleTest, AMagazineLetGoBeforeItCameFreeSlidesBackIn) {
    Press(MagazineTouch);
    // Far shorter than the 2.5 units down that take the magazine out, so it is still held by the
    // well when let go.
    Drag({0.05f, -0.3f});
    Lift();
    WaitSeconds(1);
    EXPECT_EQ(Count("MagazineReturned"), 1u);
    EXPECT_EQ(Count("MagazineLeaved"), 0u);
    EXPECT_EQ(BulletsLeft(), 30);
}

TEST_F(RifleTest, FiredCasesFlyOutAsBodiesAndAreGoneTwoSecondsLater) {
    Rack();
    Squeeze();
    Frames(4);
    ASSERT_EQ(Count("Fired"), 1u);
    platform::SceneObject* thrown = nullptr;
    engine->ForEachObject([&thrown](platform::SceneObject& object) {
        // A cartridge without a parent has left the rifle; the name alone would also match one
        // still attached to a part.
        if (!object.Parent() && object.Name().starts_with("Cartridge")) thrown = &object;
        return !thrown;
    });
    ASSERT_TRUE(thrown) << "the case left the port";
    auto* body = thrown->GetComponent<platform::Rigidbody2D>();
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->IsKinematic());
    const float startHeight = thrown->Transform().Position().y;
    Frames(5);
    EXPECT_GT(thrown->Transform().Position().y, startHeight) << "thrown up and out";
    EXPECT_FALSE(thrown->GetComponentByTypeName("Bullet2D") == nullptr);
    Lift();
    // The case is removed during this wait, so `thrown` must not be used after it.
    WaitSeconds(2.2f);
    EXPECT_EQ(LooseCartridges(), 0);
}

TEST_F(RifleTest, TheHeldTriggerSlowsTheGameToTheSimulationSpeed) {
    GameSettings::SetNormalizedSimulationSpeed(0);
    Squeeze();
    EXPECT_FLOAT_EQ(engine->Clock().TimeScale(), 0.3f);
    Lift();
    // The time scale is read only after a pause, not at the moment the finger lifts.
    WaitSeconds(0.5f);
    EXPECT_FLOAT_EQ(engine->Clock().TimeScale(), 1.f);
}

TEST_F(RifleTest, AShakeFiresOneShotWhileShakeToFireIsOn) {
    Rack();
    auto shake = [this] {
        // The sideways pull swings from -2.5 to 2.5 and back on successive frames, yet the four
        // frames together count as one shot. Going back to rest and waiting a second lets the
        // action finish before the next shake.
        for (int frame = 0; frame < 4; ++frame) {
            engine->Input().SetAcceleration({frame % 2 ? 2.5f : -2.5f, -1.f, 0.f});
            Frames(1);
        }
        engine->Input().SetAcceleration({0.f, -1.f, 0.f});
        WaitSeconds(1);
    };
    shake();
    EXPECT_EQ(Count("Fired"), 1u);

    // A finger already on the trigger keeps it: the shake leaves it alone.
    Squeeze();
    ASSERT_EQ(Count("Fired"), 2u);
    shake();
    // A small move back toward rest shows that the finger still works the trigger after the shake,
    // since it stays activated.
    Drag({0.1f, 0.f}, 2);
    EXPECT_EQ(State("Body/Trigger", "Trigger")["IsActivated"], true);
    Lift();
    EXPECT_EQ(Count("Fired"), 2u);

    WaitSeconds(0.5f);
    GameSettings::SetEnableShakeFire(false);
    shake();
    EXPECT_EQ(Count("Fired"), 2u);
}

TEST_F(RifleTest, TheJournalNamesTheRifleAndItsParts) {
    Rack();
    // Drops what the rack wrote, so the list below starts with the pull.
    engine->Journal().Clear();
    Squeeze();
    Lift();
    WaitSeconds(0.3f);
    Tap(SelectorTouch);
    WaitSeconds(0.3f);
    std::vector<std::string> seen;
    for (const nlohmann::json& entry : engine->Journal().Entries())
        seen.push_back(entry["event"].get<std::string>() + "@" + entry["object"].get<std::string>());
    // The match is exact in order and number: the trigger reports once when pulled and once when
    // let go, with the shot between them, and any further event would fail the test.
    EXPECT_THAT(seen, ElementsAre("ActivateStateChanged@Gun_ak47/Body/Trigger", "Fired@Gun_ak47",
                                  "ActivateStateChanged@Gun_ak47/Body/Trigger",
                                  "SafetyModeChanged@Gun_ak47/Body/Selector"));
    EXPECT_EQ(engine->Journal().Entries().back()["mode"], "Lock")
        << "from single fire the lever goes up to safe";
}

} // namespace
