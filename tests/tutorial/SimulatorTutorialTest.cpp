// The first-shot lesson and the hints on the simulator's bench, worked by touches as a player works them.
#include "app/BackKeyQuitConfirmation.h"
#include "app/PopUpPanel.h"
#include "app/SettingsPanel.h"
#include "app/SharedUIManager.h"
#include "gun/Gun.h"
#include "gun/GunBenchFixture.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/Preferences.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "support/Need.h"
#include "tutorial/BuildTutorialManager.h"
#include "tutorial/GestureHighlightPanel.h"
#include "tutorial/GunSimulatorTutorialController.h"
#include "tutorial/Tutorial.h"

#include <gtest/gtest.h>

namespace {

using Controller = Build::GunSimulatorTutorialController;

class SimulatorTutorialTest : public GunBenchTest {
protected:
    static constexpr const char* BoltTouch = "Body/BoltHandle/Carrier";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* SelectorTouch = "Body/Selector/Lever";
    static constexpr const char* MagazineTouch = "Body/MagazineWell/Handle/Magazine";

    SimulatorTutorialTest() : GunBenchTest("ak47") {}

    // The player said yes to "Start Tutorial?" in the menu.
    void Agree() { PrefManager::SetBool("AllowTutorial", true); }
    // ... and has finished the first-run lesson before.
    void LessonDone() { ResourceManager::SetIsBasicTutorialCompleted(true); }

    GestureHighlightPanel& Hand() { return Need(Core::TutorialManager::GestureHighlightPanel()); }
    bool HandShown() { return Hand().Object().ActiveInHierarchy(); }
    Controller& Lessons() { return Need(engine->FindObjectOfType<Controller>()); }
    ::Gun& TheGun() { return Need(Gun().GetComponent<::Gun>()); }

    platform::SceneObject& Ui(const std::string& root, const std::string& path) {
        return Need(Need(engine->Find(root)).Find(path));
    }
    bool Answers(const std::string& root, const std::string& path) {
        return Need(Ui(root, path).GetComponent<platform::Button>()).IsInteractable();
    }
    void TapUi(const std::string& root, const std::string& path) {
        const platform::UiPlacement placement = platform::PlaceUi(Ui(root, path));
        engine->Input().PressFinger(0, placement.ToScreen(placement.rect.Center()));
        Frames(1);
        engine->Input().ReleaseFinger(0);
        Frames(1);
    }

    void Rack() {
        Press(BoltTouch);
        Drag({-2.5f, 0.f});
        Lift();
        WaitSeconds(0.5f);
    }
    void Squeeze() {
        Press(TriggerTouch);
        Drag({-0.6f, 0.f}, 3);
    }
    void PullAndLetGo() {
        Squeeze();
        Lift();
        WaitSeconds(0.4f);
    }
    std::string SafetyMode() const { return State("Body/Selector", "SafetySwitch")["CurrentSafetyMode"]; }
    void Select(const std::string& mode) {
        for (int tap = 0; tap < 4 && SafetyMode() != mode; ++tap) {
            Tap(SelectorTouch);
            WaitSeconds(0.3f);
        }
        ASSERT_EQ(SafetyMode(), mode);
    }
    bool Near(glm::vec3 a, glm::vec3 b) const { return glm::length(a - b) < 0.05f; }
};

TEST_F(SimulatorTutorialTest, TheFirstShotLessonReadiesTheGunThenPullsTheTriggerAndIsRecorded) {
    Agree();
    PutOnBench();
    WaitSeconds(0.5f);

    // The chamber is empty: the hand draws the bolt back, and nothing else answers.
    ASSERT_TRUE(HandShown());
    EXPECT_FALSE(Hand().IsTap());
    EXPECT_TRUE(Near(Hand().TargetPosition(), WorldOf(BoltTouch)));
    EXPECT_FLOAT_EQ(Hand().GestureDistance(), Controller::GestureDistance);
    for (const char* button : {"Load", "Reload", "Fire", "Switch"})
        EXPECT_FALSE(Answers("SimulatePanel", std::string("Row/") + button)) << button;
    EXPECT_FALSE(Answers("Hud", "SettingsButton"));
    TapUi("Hud", "SettingsButton");
    EXPECT_FALSE(Ui("Hud", "Settings").ActiveInHierarchy());
    Squeeze();
    Lift();
    EXPECT_EQ(Count("ActivateStateChanged"), 0u) << "the trigger is not the part to work";
    Tap(SelectorTouch);
    WaitSeconds(0.3f);
    EXPECT_EQ(SafetyMode(), "Single");

    Rack();
    EXPECT_TRUE(Controller::HasLoadTutorialComplete());
    WaitSeconds(0.3f);
    // Loaded and off safe: the hand now pulls the trigger, a short sweep.
    ASSERT_TRUE(HandShown());
    EXPECT_FLOAT_EQ(Hand().GestureDistance(), Controller::TriggerGestureDistance);
    EXPECT_FALSE(ResourceManager::IsBasicTutorialCompleted());
    PullAndLetGo();
    EXPECT_EQ(Count("Fired"), 1u);
    EXPECT_TRUE(ResourceManager::IsBasicTutorialCompleted());
    WaitSeconds(0.5f);
    EXPECT_FALSE(HandShown());
    EXPECT_TRUE(Answers("Hud", "SettingsButton"));
    EXPECT_TRUE(Answers("SimulatePanel", "Row/Reload"));

    // The next visit to the bench starts without the lesson.
    Restart();
    PutOnBench();
    WaitSeconds(0.5f);
    EXPECT_FALSE(HandShown());
    EXPECT_TRUE(Answers("Hud", "SettingsButton"));
}

// The build scene hands its own lesson to the manager: it runs first, and only when both are done is
// the tutorial recorded.
TEST_F(SimulatorTutorialTest, ABuildLessonRunsBeforeTheShotAndTheTutorialIsDoneOnlyAfterBoth) {
    Agree();
    SimulatorStage::ChooseGun("ak47");
    engine->Scenes().LoadScene("Simulator");
    auto* manager = dynamic_cast<Build::TutorialManager*>(Core::TutorialManager::Instance());
    ASSERT_TRUE(manager);
    SimpleTutorial::Finish finishBuild;
    manager->BuildTutorial = [&finishBuild] {
        return std::make_shared<SimpleTutorial>(
            [&finishBuild](SimpleTutorial::Finish finish) { finishBuild = std::move(finish); });
    };
    WaitSeconds(1);
    ASSERT_TRUE(finishBuild) << "the build lesson runs";
    EXPECT_FALSE(HandShown()) << "the shot waits for it";
    EXPECT_TRUE(manager->RunningBasicTutorial());
    finishBuild();
    WaitSeconds(0.5f);
    ASSERT_TRUE(HandShown());
    Rack();
    WaitSeconds(0.3f);
    PullAndLetGo();
    EXPECT_TRUE(ResourceManager::IsBasicTutorialCompleted());
    EXPECT_FALSE(manager->RunningBasicTutorial());
}

TEST_F(SimulatorTutorialTest, LeavingHalfWayRepeatsTheLessonAndNoLessonForAPlayerWhoSaidNo) {
    Agree();
    PutOnBench();
    WaitSeconds(0.5f);
    ASSERT_TRUE(HandShown());
    Restart();
    PutOnBench();
    WaitSeconds(0.5f);
    EXPECT_TRUE(HandShown()) << "the lesson was not done";

    Restart();
    PrefManager::SetBool("AllowTutorial", false);
    PutOnBench();
    WaitSeconds(0.5f);
    EXPECT_FALSE(HandShown());
    // A player never asked (the bench opened straight from --scene) is not stopped by a lesson either.
    Restart();
    ASSERT_TRUE(PrefManager::HasKey("AllowTutorial"));
    engine->Prefs().DeleteKey("AllowTutorial");
    PutOnBench();
    WaitSeconds(0.5f);
    EXPECT_FALSE(HandShown());
    EXPECT_TRUE(Answers("Hud", "SettingsButton"));
}

TEST_F(SimulatorTutorialTest, TheBackKeyIsKeptByTheLessonWhileAStepWaits) {
    Agree();
    PutOnBench();
    WaitSeconds(0.5f);
    auto& back = Need(Need(engine->Find("Hud")).GetComponent<BackKeyQuitConfirmation>());
    back.SetBackScene(""); // the question the menu asks, so that the test stays on the bench
    ::PopUpPanel& popUp = Need(SharedUIManager::PopUpPanel());

    engine->Input().PressBack();
    Frames(2);
    EXPECT_FALSE(popUp.Showing());
    EXPECT_TRUE(HandShown()) << "the step goes on";

    Rack();
    WaitSeconds(0.3f);
    PullAndLetGo();
    WaitSeconds(0.5f);
    ASSERT_FALSE(HandShown());
    engine->Input().PressBack();
    Frames(2);
    EXPECT_TRUE(popUp.Showing()) << "the lesson is over: the back key asks again";
}

// The hints, for a player who agreed to the lessons and has done the first one.
class SimulatorHintsTest : public SimulatorTutorialTest {
protected:
    SimulatorHintsTest() {
        Agree();
        LessonDone();
        PutOnBench();
    }
    void Empty() {
        Rack();
        Select("Continues");
        Squeeze();
        WaitSeconds(6);
        Lift();
        WaitSeconds(0.3f);
    }
};

TEST_F(SimulatorHintsTest, AnUnloadedGunShowsHowToRackItOnceForTheGamesLife) {
    ASSERT_FALSE(HandShown());
    PullAndLetGo();
    ASSERT_EQ(LastRefusal(), nlohmann::json({"NotLoaded"}));
    WaitSeconds(0.3f);
    ASSERT_TRUE(HandShown());
    EXPECT_TRUE(Near(Hand().TargetPosition(), WorldOf(BoltTouch)));
    // Another refusal while the hint shows adds nothing.
    TheGun().ShootTheBullet({});
    WaitSeconds(0.3f);
    EXPECT_TRUE(Near(Hand().TargetPosition(), WorldOf(BoltTouch)));

    Rack();
    EXPECT_TRUE(Controller::HasLoadTutorialComplete());
    WaitSeconds(0.5f);
    EXPECT_FALSE(HandShown());
    PullAndLetGo();
    EXPECT_EQ(Count("Fired"), 1u);

    // After a restart on the same data the hint is not shown again.
    Restart();
    PutOnBench();
    PullAndLetGo();
    ASSERT_EQ(LastRefusal(), nlohmann::json({"NotLoaded"}));
    WaitSeconds(0.5f);
    EXPECT_FALSE(HandShown());
}

TEST_F(SimulatorHintsTest, AnEmptyGunOnSafeShowsTheReloadThenTheSafetyAndNotTheLoad) {
    Empty();
    Select("Lock");
    PullAndLetGo();
    ASSERT_EQ(LastRefusal(), nlohmann::json({"NoBullet", "LockSafetySwitch"}));
    WaitSeconds(0.3f);
    ASSERT_TRUE(HandShown());
    EXPECT_FALSE(Hand().IsTap());
    EXPECT_LT(Hand().GestureDirection().y, -0.5f) << "the magazine comes out downwards";

    // Sliding the magazine part way and back in is not a reload.
    Press(MagazineTouch);
    Drag({0.f, -0.3f}, 2);
    Drag({0.f, 0.3f}, 2);
    Lift();
    WaitSeconds(0.5f);
    EXPECT_FALSE(Controller::HasReloadTutorialComplete());

    Press(MagazineTouch);
    Drag({0.3f, -2.5f});
    Lift();
    WaitSeconds(0.2f);
    EXPECT_TRUE(Controller::HasReloadTutorialComplete());
    WaitSeconds(3.5f);
    // The safety hint follows: a tap on the selector.
    ASSERT_TRUE(HandShown());
    EXPECT_TRUE(Hand().IsTap());
    EXPECT_TRUE(Near(Hand().TargetPosition(), WorldOf(SelectorTouch)));
    Tap(SelectorTouch);
    WaitSeconds(0.5f);
    EXPECT_TRUE(Controller::HasSafetySwitchTutorialComplete());
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(Controller::HasLoadTutorialComplete()) << "the empty magazine offered no load hint";

    Rack();
    Select("Lock");
    PullAndLetGo();
    ASSERT_EQ(LastRefusal(), nlohmann::json({"LockSafetySwitch"}));
    WaitSeconds(0.5f);
    EXPECT_FALSE(HandShown()) << "the safety hint was shown once";
}

TEST_F(SimulatorHintsTest, ARefusalWhileTheSettingsAreOpenShowsNoHintUntilTheyAreClosed) {
    TapUi("Hud", "SettingsButton");
    WaitSeconds(0.5f);
    ASSERT_TRUE(Ui("Hud", "Settings").ActiveInHierarchy());
    TheGun().ShootTheBullet({});
    WaitSeconds(0.5f);
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(Controller::HasLoadTutorialComplete());

    engine->Input().PressBack();
    WaitSeconds(0.5f);
    ASSERT_FALSE(Ui("Hud", "Settings").ActiveInHierarchy());
    PullAndLetGo();
    WaitSeconds(0.3f);
    EXPECT_TRUE(HandShown()) << "the next refusal shows the hint";
}

} // namespace
