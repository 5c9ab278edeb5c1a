// The build lesson on the AK in the build scene, worked by tapping where the hand points, as a new
// player with no coins does.
#include "app/ColliderButton.h"
#include "app/SimulatorStage.h"
#include "builder/BuildLevelManager.h"
#include "builder/BuildPanelScript.h"
#include "builder/BuildPartButton.h"
#include "builder/BuildUIManager.h"
#include "builder/ItemablePartBuilder.h"
#include "builder/MaterialExplorerPanel.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/Camera.h"
#include "platform/services/OutsideServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineFixture.h"
#include "support/Need.h"
#include "tutorial/GestureHighlightPanel.h"
#include "tutorial/GunBuildTutorialController.h"
#include "tutorial/TutorialManager.h"

#include <gtest/gtest.h>

namespace {

class BuildTutorialTest : public EngineTest {
protected:
    BuildTutorialTest() { OpenBuildScene(); }

    void OpenBuildScene() {
        platform::OutsideServices::Install(
            *engine, platform::ServiceSettings::Parse({{"consent", {{"status", "not-required"}}}}, "test"));
        PrefManager::SetBool("AllowTutorial", true);
        engine->SetScreenSize({1280, 720});
        SimulatorStage::ChooseGun("ak47");
        engine->Scenes().LoadScene("Build");
        StepSeconds(1.f);
    }

    Build::GunBuildTutorialController& Lesson() {
        return Need(engine->FindObjectOfType<Build::GunBuildTutorialController>());
    }
    std::string StepName() {
        nlohmann::json state;
        Lesson().WriteState(state);
        return state["Step"];
    }
    BuildPanelScript& Panel() {
        return Need(Need(Build::UIManager::Instance()).BuildPanelScript<BuildPanelScript>());
    }
    Build::Mode Mode() { return Need(Build::LevelManager::Instance()).CurrentMode(); }

    void TapAt(glm::vec2 screen) {
        engine->Input().PressFinger(0, screen);
        Step(1);
        engine->Input().ReleaseFinger(0);
        Step(1);
    }
    void TapUi(platform::SceneObject& object) {
        const platform::UiPlacement placement = platform::PlaceUi(object);
        TapAt(placement.ToScreen(placement.rect.Center()));
    }
    // Waits until the hand has rested on one place for a while, then taps there; false when it never does.
    bool TapWhereTheHandPoints() {
        glm::vec2 last{-1.f};
        for (int frame = 0, still = 0; frame < 200; ++frame) {
            Step(1);
            auto* hand = Core::TutorialManager::GestureHighlightPanel();
            if (!hand || !hand->Showing() || !hand->IsTap()) continue;
            const glm::vec3 screen =
                Need(platform::Camera::Main()).WorldToScreenPoint(hand->TargetPosition());
            const glm::vec2 point(screen.x, screen.y);
            still = point == last ? still + 1 : 0;
            last = point;
            if (still == 8) {
                TapAt(point);
                return true;
            }
        }
        return false;
    }
    // Follows the hand until `step` (or the end of the lesson) is reached.
    void FollowUntil(const std::string& step, int taps = 30) {
        for (int tap = 0; tap < taps && StepName() != step && !StepName().empty(); ++tap)
            ASSERT_TRUE(TapWhereTheHandPoints()) << "the hand stopped at " << StepName();
    }
};

// Only the control the hand points at answers: another slot's button, and the paint panel's other arrow,
// do nothing; following the hand swaps the stock and repaints the receiver, then goes back to the bench,
// where the first-shot lesson takes over.
TEST_F(BuildTutorialTest, OnlyThePointedControlAnswersAndFollowingTheHandEndsOnTheBench) {
    const int coins = ResourceManager::Coins();
    ASSERT_EQ(StepName(), "Build");
    ASSERT_TRUE(TapWhereTheHandPoints());
    StepSeconds(2.f);
    ASSERT_EQ(Mode(), Build::Mode::BuildMode);
    ASSERT_EQ(StepName(), "Swap");

    BuildPartButton* muzzle = nullptr;
    for (const auto& details : Panel().BuildersUiDetails())
        if (details.partBuilder && details.partBuilder->Name() == "Muzzle") muzzle = details.button.Get();
    ASSERT_TRUE(muzzle);
    EXPECT_FALSE(muzzle->IsInteractable());
    TapUi(muzzle->Object());
    StepSeconds(1.f);
    EXPECT_EQ(Panel().CurrentlyActiveScrollPanel(), nullptr) << "the muzzle's browser did not open";

    FollowUntil("Paint");
    auto& explorer =
        Need(dynamic_cast<MaterialExplorer::MaterialExplorerPanel*>(Panel().materialExplorerPanel.Get()));
    for (int tap = 0; tap < 6 && explorer.CurrentShowState() != ShowState::Show; ++tap)
        ASSERT_TRUE(TapWhereTheHandPoints());
    StepSeconds(1.f);
    ASSERT_EQ(explorer.CurrentShowState(), ShowState::Show);
    std::vector<ColliderButton*> answering;
    engine->ForEachActiveObject([&](platform::SceneObject& object) {
        for (ColliderButton* button : object.GetComponents<ColliderButton>())
            if (button->Intractable()) answering.push_back(button);
        return true;
    });
    EXPECT_EQ(answering, std::vector<ColliderButton*>{explorer.UpBtn()}) << "only the up arrow answers";

    FollowUntil("");
    StepSeconds(1.f);
    EXPECT_EQ(Mode(), Build::Mode::SimulationMode);
    EXPECT_EQ(coins - ResourceManager::Coins(), 600)
        << "the folding stock, which a new player can afford, is bought; the camouflage is given";
    EXPECT_EQ(Panel().materialExplorerPanel->CurrentShowState(), ShowState::Hide);
    auto* hand = Core::TutorialManager::GestureHighlightPanel();
    ASSERT_TRUE(hand && hand->Showing()) << "the first-shot lesson points at the gun";
    EXPECT_FALSE(ResourceManager::IsBasicTutorialCompleted()) << "not before the shot";
}

// A player who cannot afford any other stock is given one for the lesson. Leaving in the middle of the
// paint lesson: the next visit starts the build lesson again from BUILD.
TEST_F(BuildTutorialTest, APlayerWithoutCoinsIsGivenTheStockAndLeavingHalfWayStartsTheLessonAgain) {
    ASSERT_TRUE(ResourceManager::SetCoins(0));
    FollowUntil("Paint");
    EXPECT_EQ(ResourceManager::Coins(), 0);
    ASSERT_EQ(StepName(), "Paint");
    Restart();
    OpenBuildScene();
    EXPECT_EQ(StepName(), "Build");
    EXPECT_FALSE(ResourceManager::IsBasicTutorialCompleted());
    FollowUntil("Paint");
    EXPECT_EQ(StepName(), "Paint") << "a second run of the lesson works as the first";
}

// The back key during a step of the build lesson neither closes the part browser nor leaves build mode.
TEST_F(BuildTutorialTest, TheBackKeyIsKeptByTheBuildLessonWhileAStepWaits) {
    ASSERT_TRUE(TapWhereTheHandPoints()); // BUILD
    ASSERT_TRUE(TapWhereTheHandPoints()); // the stock's slot
    StepSeconds(1.f);
    ASSERT_NE(Panel().CurrentlyActiveScrollPanel(), nullptr);
    engine->Input().PressBack();
    StepSeconds(0.5f);
    EXPECT_NE(Panel().CurrentlyActiveScrollPanel(), nullptr);
    EXPECT_EQ(Mode(), Build::Mode::BuildMode);
    FollowUntil("Paint");
    EXPECT_EQ(StepName(), "Paint") << "the lesson goes on";
}

} // namespace
