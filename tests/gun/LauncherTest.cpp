// The rocket launcher worked through its whole cycle by touches only: the stick and the warhead tapped
// through the four stages, the hammer cocked, the round launched, a fresh stick and warhead brought up.
#include "gun/LauncherFixture.h"
#include "gun/RPGGun.h"
#include "platform/ParticleEffect.h"
#include "platform/Rigidbody2D.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using nlohmann::json;

// The stages the journal has recorded, in order.
std::vector<std::string> StagesRecorded(const platform::EventJournal& journal) {
    std::vector<std::string> stages;
    // Reads the whole journal since the engine started, so stages from before the caller's own
    // steps are included.
    for (const json& entry : journal.Entries())
        if (entry["event"] == "ReloadStageChanged") stages.push_back(entry["stage"]);
    return stages;
}

// Returns the first match, or null when nothing is flying. The parent check leaves out a round
// still in the tube as well as the launcher's own RocketHolder and RocketStore, whose names share
// the prefix. Returning false from the callback stops the walk.
platform::SceneObject* FindFlyingRocket(platform::Engine& engine) {
    platform::SceneObject* found = nullptr;
    engine.ForEachObject([&found](platform::SceneObject& object) {
        if (!object.Parent() && object.Name().starts_with("Rocket")) found = &object;
        return !found;
    });
    return found;
}

TEST_F(LauncherTest, LoadsCocksFiresRunsDryAndLoadsAgain) {
    EXPECT_EQ(Stage(), "None");
    EXPECT_EQ(Rockets(), 0) << "the tube starts empty";
    EXPECT_FALSE(GunState()["HasCurrentBullet"]);
    EXPECT_EQ(Pieces(StickTouch), 1) << "a stick waits in its holder";
    EXPECT_EQ(Pieces(RocketTouch), 1) << "a warhead waits in its holder";
    // The fixture has already waited for the first stick and warhead to slide in, so one showing
    // is on record before any touch.
    EXPECT_EQ(Count("StickAndRocketShown"), 1u);

    LoadRound();
    // Four taps give five entries, because the last tap records StickAndRocket and then None once
    // the round is home.
    EXPECT_EQ(StagesRecorded(engine->Journal()),
              (std::vector<std::string>{"Stick", "Rocket", "Connect", "StickAndRocket", "None"}));
    EXPECT_EQ(Rockets(), 1);
    EXPECT_TRUE(GunState()["HasCurrentBullet"]);
    EXPECT_FALSE(GunState()["Reloading"]);
    EXPECT_EQ(Pieces(StickTouch), 0) << "the stick went into the round";
    EXPECT_EQ(Pieces(RocketTouch), 0) << "the warhead went into the round";
    EXPECT_EQ(FlyingRockets(), 0) << "the round rides in the tube";

    Pull();
    EXPECT_EQ(Count("Fired"), 0u) << "the hammer at rest: the trigger pulls on nothing";
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u) << "not even a refusal";

    Cock();
    EXPECT_EQ(HammerMode(), "Pressed");
    Pull();
    EXPECT_EQ(Count("Fired"), 1u);
    EXPECT_EQ(Rockets(), 0);
    EXPECT_FALSE(GunState()["HasCurrentBullet"]);
    ASSERT_EQ(FlyingRockets(), 1) << "the round flies free";
    WaitSeconds(Settle);
    EXPECT_EQ(HammerMode(), "Normal") << "the hammer fell";
    EXPECT_EQ(Pieces(StickTouch), 1) << "a fresh stick came up";
    EXPECT_EQ(Pieces(RocketTouch), 1) << "a fresh warhead came up";
    EXPECT_EQ(Count("StickAndRocketShown"), 2u);
    // Together with the wait above this makes 3 s, and Pull had already waited 0.3 s after the
    // finger lifted.
    WaitSeconds(3.f - Settle);
    EXPECT_EQ(FlyingRockets(), 0) << "the round is gone 3 s after the launch";

    // A fresh stick and warhead wait in the holders here, but the tube is empty, so a cocked
    // hammer brings a refusal and no shot.
    Cock();
    Pull();
    EXPECT_EQ(LastRefusal(), json({"NoBullet"}));
    WaitSeconds(Settle);
    EXPECT_EQ(HammerMode(), "Normal") << "the hammer falls on an empty tube too";

    LoadRound();
    Cock();
    Pull();
    EXPECT_EQ(Count("Fired"), 2u) << "the fresh stick and warhead make the next round";
}

TEST_F(LauncherTest, TheRoundFliesStraightOutOfTheMuzzleWithAnUnbrokenSmokeTrail) {
    LoadRound();
    Cock();
    const float muzzle = Part("Body/Muzzle").Transform().Position().x;
    // Pull is not used because it waits 0.3 s after lifting, in which a round at 300 units a
    // second would cover 90 units. The rocket has to be looked at in its first frames.
    Press(TriggerTouch);
    Drag({-0.4f, 0.f});
    platform::SceneObject* rocket = FindFlyingRocket(*engine);
    ASSERT_NE(rocket, nullptr);
    auto* body = rocket->GetComponent<platform::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_NEAR(body->Velocity().x, 300.f, 1.f);
    EXPECT_NEAR(body->Velocity().y, 0.f, 1.f);
    Frames(3);
    // At 45 frames a second, three frames at 300 units a second cover 20 units. One unit is
    // allowed as slack.
    EXPECT_GT(rocket->Transform().Position().x, muzzle + 3 * 300.f * Frame - 1.f) << "at full speed";

    platform::ParticleEffect* trail = nullptr;
    for (platform::ParticleEffect* effect : rocket->GetComponentsInChildren<platform::ParticleEffect>())
        if (effect->Object().Name() == "Trail") trail = effect;
    ASSERT_NE(trail, nullptr);
    std::vector<float> xs;
    for (const platform::Particle& particle : trail->Particles()) xs.push_back(particle.position.x);
    // front and back below need at least one particle.
    ASSERT_FALSE(xs.empty());
    // Sorted by position so that each difference between neighbours is a real gap in the trail.
    std::sort(xs.begin(), xs.end());
    EXPECT_LT(xs.front(), muzzle + 1.f) << "the trail starts at the muzzle";
    EXPECT_GT(xs.back(), muzzle + 10.f) << "and follows the round";
    float widest = 0;
    for (std::size_t i = 1; i < xs.size(); ++i) widest = std::max(widest, xs[i] - xs[i - 1]);
    // The round covers about 6.7 units in a frame, so particles dropped only once a frame would
    // leave gaps far above 0.6. They have to be spread along the path.
    EXPECT_LT(widest, 0.6f) << "with no gaps, however far the round goes in a frame";
    Lift();
}

// A tap on the holder that does not fit the stage changes nothing.
struct OutOfTurn {
    const char* name;
    int stagesBefore; // taps of the right order first
    const char* wrongTouch;
    const char* stage; // the stage it stays at
};

class LauncherOutOfTurnTest : public LauncherTest, public ::testing::WithParamInterface<OutOfTurn> {};

TEST_P(LauncherOutOfTurnTest, ChangesNothing) {
    const OutOfTurn& row = GetParam();
    // The right order up to the Connect stage. The tap that brings the round home is not in it, so
    // stagesBefore can be at most 3.
    const char* order[] = {StickTouch, RocketTouch, RocketTouch};
    for (int i = 0; i < row.stagesBefore; ++i) TapAndSettle(order[i]);
    // Taken after the correct taps, which record stages of their own, so that only the wrong tap
    // is measured.
    const std::size_t recorded = Count("ReloadStageChanged");
    TapAndSettle(row.wrongTouch);
    EXPECT_EQ(Stage(), row.stage);
    EXPECT_EQ(Count("ReloadStageChanged"), recorded);
}

// For StickBeforeConnecting, two right taps reach Rocket. The next stage wants a second tap on the
// warhead, so a tap on the stick leaves it at Rocket.
const OutOfTurn OutOfTurnCases[] = {
    {"WarheadBeforeStick", 0, LauncherTest::RocketTouch, "None"},
    {"StickTwice", 1, LauncherTest::StickTouch, "Stick"},
    {"StickBeforeConnecting", 2, LauncherTest::StickTouch, "Rocket"},
    {"HammerMidReload", 1, LauncherTest::HammerTouch, "Stick"},
};
INSTANTIATE_TEST_SUITE_P(Stages, LauncherOutOfTurnTest, ::testing::ValuesIn(OutOfTurnCases),
                         [](const ::testing::TestParamInfo<OutOfTurn>& row) {
                             // The name becomes part of the test's name, so it must be unique
                             // among the rows and hold only letters, digits and underscores.
                             return std::string(row.param.name);
                         });

TEST_F(LauncherTest, PartsIgnoreTouchesWhileAStagePlays) {
    // Plain taps without the settling wait, so the next two land while the stick's clip plays.
    // They are dropped and not queued: after the wait the stage is still Stick.
    Tap(StickTouch);
    Tap(RocketTouch); // during the stick's clip
    Tap(HammerTouch);
    WaitSeconds(Settle);
    EXPECT_EQ(Stage(), "Stick");
    EXPECT_EQ(HammerMode(), "Normal");
    EXPECT_TRUE(GunState()["Reloading"]) << "reloading from the stick stage on";
    TapAndSettle(RocketTouch);
    EXPECT_EQ(Stage(), "Rocket") << "once the clip is over the next stage comes";
}

TEST_F(LauncherTest, TriggerIsIgnoredUntilTheRoundIsHome) {
    // Cocked before loading, so that any pull which got through would show as a fallen hammer.
    Cock();
    for (const char* touch : {StickTouch, RocketTouch, RocketTouch}) {
        TapAndSettle(touch);
        Pull();
        EXPECT_EQ(HammerMode(), "Pressed") << "the pull did not reach the hammer at " << Stage();
    }
    // The sum is zero only if there was neither a shot nor a refusal.
    EXPECT_EQ(Count("Fired") + Count("ShootAttemptFailed"), 0u);
    TapAndSettle(StickTouch);
    // The hammer is still cocked from the start of the test, so this pull fires without another
    // tap on it.
    Pull();
    EXPECT_EQ(Count("Fired"), 1u);
}

TEST_F(LauncherTest, ALoadedLauncherIgnoresItsEmptyHolders) {
    LoadRound();
    // The holders were emptied by the load, so these taps find no stick or warhead to start a
    // stage with.
    TapAndSettle(StickTouch);
    TapAndSettle(RocketTouch);
    EXPECT_EQ(Stage(), "None");
    EXPECT_FALSE(GunState()["Reloading"]) << "no reload starts with nothing to load";
    Cock();
    Pull();
    EXPECT_EQ(Count("Fired"), 1u);
}

TEST_F(LauncherTest, HammerTapsToggleItAndAQuickSecondTapStillCocksIt) {
    Tap(HammerTouch);
    // One frame lets the hammer start turning, so the second tap arrives in mid-turn.
    Frames(1);
    Tap(HammerTouch); // while it is still turning back
    WaitSeconds(Settle);
    EXPECT_EQ(HammerMode(), "Pressed") << "the mode was still Normal: both taps aimed at Pressed";
    TapAndSettle(HammerTouch);
    EXPECT_EQ(HammerMode(), "Normal") << "a tap lets a cocked hammer down";
    std::vector<std::string> modes;
    for (const json& entry : engine->Journal().Entries())
        if (entry["event"] == "HammerModeChanged") modes.push_back(entry["mode"]);
    // Three taps leave two entries, because the two quick ones end in a single change to Pressed.
    EXPECT_EQ(modes, (std::vector<std::string>{"Pressed", "Normal"}));
}

TEST_F(LauncherTest, ALoadedRoundGoesWithTheLauncher) {
    LoadRound();
    engine->Destroy(Launcher());
    Frames(1);
    int rockets = 0;
    // Returning true visits every object. The prefixes match the launcher's own RocketHolder and
    // RocketStore too, so a count of zero also means that the launcher's parts are gone.
    engine->ForEachObject([&rockets](platform::SceneObject& object) {
        if (object.Name().starts_with("Rocket") || object.Name().starts_with("Warhead")) ++rockets;
        return true;
    });
    EXPECT_EQ(rockets, 0);
}

TEST_F(LauncherTest, AMenuPreviewBringsNoStickNorWarhead) {
    platform::SceneObject& preview = engine->Instantiate("guns/RPG.json");
    auto& gun = *preview.GetComponent<RPGGun>();
    // Set before Init, so the gun is already in preview mode when it sets itself up.
    gun.SetPreviewMode(true);
    gun.Init();
    WaitSeconds(Settle);
    for (const char* holder : {StickTouch, RocketTouch}) {
        int pieces = 0;
        // Counted on the preview itself, since the fixture's helper looks at the scene's own
        // launcher. Child entries can be null and are skipped.
        for (platform::SceneObject* child : preview.Find(holder)->Children()) pieces += child ? 1 : 0;
        EXPECT_EQ(pieces, 0) << holder;
    }
}

TEST_F(LauncherTest, TheScriptedReloadWalksTheFourStagesAndRefusesALoadedTube) {
    auto& gun = *Launcher().GetComponent<RPGGun>();
    gun.Reload();
    // One settling time for each of the four stages, 6.4 s in all, as no taps pace them here.
    WaitSeconds(4 * Settle);
    EXPECT_EQ(StagesRecorded(engine->Journal()),
              (std::vector<std::string>{"Stick", "Rocket", "Connect", "StickAndRocket", "None"}));
    EXPECT_EQ(Rockets(), 1);
    gun.Reload();
    WaitSeconds(Settle);
    // The five entries all come from the first reload; the second call adds none.
    EXPECT_EQ(Count("ReloadStageChanged"), 5u) << "a loaded tube takes no second round";
    EXPECT_FALSE(GunState()["Reloading"]);
}

} // namespace
