// The lesson machinery on the simulator's bench: steps run in turn, the buttons a step switches off, the
// darkened screen around one control and the hand.
#include "gun/GunBenchFixture.h"
#include "platform/Clock.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "support/Need.h"
#include "tutorial/GestureHighlightPanel.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/UIHighlightPanel.h"

#include <gtest/gtest.h>

namespace {

class TutorialFrameworkTest : public GunBenchTest {
protected:
    TutorialFrameworkTest() : GunBenchTest("ak47") { PutOnBench(); }

    Core::TutorialManager& Manager() { return Need(Core::TutorialManager::Instance()); }
    UIHighlightPanel& Highlight() { return Need(Core::TutorialManager::UIHighlightPanel()); }
    GestureHighlightPanel& Hand() { return Need(Core::TutorialManager::GestureHighlightPanel()); }
    platform::SceneObject& Hud(const std::string& path) { return Need(Need(engine->Find("Hud")).Find(path)); }
    platform::Button& HudButton(const std::string& path) {
        return Need(Hud(path).GetComponent<platform::Button>());
    }

    static platform::UiRect ScreenRect(const platform::SceneObject& object) {
        const platform::UiPlacement placement = platform::PlaceUi(object);
        const glm::vec2 a = placement.ToScreen(placement.rect.min);
        const glm::vec2 b = placement.ToScreen(placement.rect.max);
        return {glm::min(a, b), glm::max(a, b)};
    }
    static float Area(const platform::UiRect& rect) { return rect.Size().x * rect.Size().y; }
    void TapAt(glm::vec2 screen) {
        engine->Input().PressFinger(0, screen);
        Frames(1);
        engine->Input().ReleaseFinger(0);
        Frames(1);
    }
};

TEST_F(TutorialFrameworkTest, StepsRunInTurnWithTheirPausesAndAStepWithoutWorkIsAnError) {
    std::vector<std::string> order;
    auto step = [&order](std::string name) {
        return std::make_shared<SimpleTutorial>([&order, name](SimpleTutorial::Finish finish) {
            order.push_back(name);
            finish();
        });
    };
    const double start = engine->Clock().Time();
    bool done = false;
    auto both = SimpleTutorial::Create({step("first"), step("second")}, 0.5f);
    both->Completed.Subscribe([&done](Tutorial&) { done = true; });
    Manager().ShowTutorial(both);
    EXPECT_EQ(Manager().CurrentTutorial(), both.get());
    while (!done && engine->Clock().Time() - start < 3) Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_GE(engine->Clock().Time() - start, 1.0 - 1e-3) << "half a second after each step";
    WaitSeconds(0.3f);
    EXPECT_EQ(Manager().CurrentTutorial(), nullptr);

    SimpleTutorial empty;
    EXPECT_THROW(empty.Execute(), platform::Error);
}

TEST_F(TutorialFrameworkTest, OnlyTheButtonsAStepSwitchedOffComeBackAndGoneOnesAreSkipped) {
    platform::Button& settings = HudButton("SettingsButton");
    platform::Button& menu = HudButton("MenuButton");
    platform::Button& previous = HudButton("PreviousGun");
    previous.SetInteractable(false); // off by the game's own rules
    platform::SceneObject& extra = engine->CreateObject("Extra", &Hud(""));
    extra.AddComponent<platform::Button>();

    Manager().DeActivateAllActiveButtons({&settings});
    EXPECT_TRUE(settings.Interactable());
    EXPECT_FALSE(menu.Interactable());
    EXPECT_FALSE(extra.GetComponent<platform::Button>()->Interactable());

    extra.Destroy();
    Frames(1);
    Manager().ClearDeActivatedButtons();
    EXPECT_TRUE(menu.Interactable());
    EXPECT_FALSE(previous.Interactable()) << "a button the game had switched off stays off";
    for (const auto& button : Manager().DeActivatedButtons())
        EXPECT_TRUE(button) << "the gone button is dropped";

    // The list is kept: a later clear switches the step's buttons on again.
    menu.SetInteractable(false);
    Manager().ClearDeActivatedButtons();
    EXPECT_TRUE(menu.Interactable());
}

TEST_F(TutorialFrameworkTest, TheHighlightLeavesOnlyItsTargetUncoveredAndTouchable) {
    platform::SceneObject& target = Hud("SettingsButton");
    Manager().HighlightUI(target.GetComponent<platform::RectTransform>(), 0.3f, true);
    WaitSeconds(0.5f);
    ASSERT_TRUE(Highlight().Showing());
    ASSERT_TRUE(Hand().Showing());
    EXPECT_TRUE(Hand().IsTap());

    const platform::UiRect hole = ScreenRect(target);
    const platform::UiRect screen = ScreenRect(Highlight().Object());
    ASSERT_EQ(Highlight().OutSideFills().size(), 4u);
    float covered = 0;
    for (const auto& fill : Highlight().OutSideFills()) {
        const platform::UiRect strip = ScreenRect(fill->Object());
        covered += Area(strip);
        const glm::vec2 overlap = glm::min(strip.max, hole.max) - glm::max(strip.min, hole.min);
        EXPECT_TRUE(overlap.x <= 0.5f || overlap.y <= 0.5f) << "a strip covers the target";
        EXPECT_NEAR(fill->Alpha(), 0.3f, 1e-6f);
    }
    EXPECT_NEAR(covered, Area(screen) - Area(hole), Area(screen) * 1e-3f);
    ASSERT_TRUE(Highlight().TargetFill());
    EXPECT_TRUE(Highlight().TargetFill()->Object().ComesBefore(target)) << "behind the target";

    // The hand points at the target; a touch beside it lands on the dimming, one on it works it.
    const glm::vec3 hand = Need(platform::Camera::Main()).WorldToScreenPoint(Hand().TargetPosition());
    EXPECT_TRUE(hole.Contains(glm::vec2(hand)));
    TapAt(ScreenRect(Hud("MenuButton")).Center());
    EXPECT_EQ(engine->Scenes().ActiveScene().Name(), "Simulator");
    TapAt(hole.Center());
    WaitSeconds(0.5f);
    EXPECT_TRUE(Hud("Settings").ActiveInHierarchy());
    Hud("Settings").SetActive(false);

    // Without a target everything is dimmed around a point at the origin, and the hand goes.
    Manager().HighlightUI(nullptr, 0.5f, true);
    WaitSeconds(0.5f);
    EXPECT_FALSE(Hand().Showing());
    EXPECT_NEAR(Area(ScreenRect(Highlight().OutSideFills()[0]->Object())), Area(screen), 1.f);
    for (std::size_t strip = 1; strip < 4; ++strip)
        EXPECT_NEAR(Area(ScreenRect(Highlight().OutSideFills()[strip]->Object())), 0.f, 1e-3f);
    EXPECT_FALSE(Highlight().TargetFill() && Highlight().TargetFill()->Object().ActiveSelf());

    Manager().ClearHighlightUI();
    WaitSeconds(0.5f);
    EXPECT_FALSE(Highlight().Showing());
}

TEST_F(TutorialFrameworkTest, TheHandTapsAtItsPlaceAndTiltsOnlyForSteepSweeps) {
    GestureHighlightPanel& hand = Hand();
    hand.SetTargetPosition({1.f, -1.f, 0.f});
    hand.SetIsTap(true);
    hand.Show(true, {});
    const glm::vec3 target = Need(platform::Camera::Main()).WorldToScreenPoint({1.f, -1.f, 0.f});
    bool pressed = false;
    bool released = false;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        EXPECT_NEAR(glm::length(hand.HandScreenPosition() - glm::vec2(target)), 0.f, 1.f);
        (hand.HandPressed() ? pressed : released) = true;
    }
    EXPECT_TRUE(pressed && released) << "the hand presses and lets go again";

    struct Case {
        glm::vec3 direction;
        float angle;
    };
    for (const Case& sweep :
         {Case{{0, 1, 0}, 20.f}, Case{{1, 0, 0}, 0.f}, Case{{-1, 0, 0}, 0.f}, Case{{0, 0, 0}, 0.f},
          Case{{0.5f, 0.866f, 0}, 20.f}, Case{{-0.9f, 0.3f, 0}, 0.f}}) {
        SCOPED_TRACE(sweep.direction.x);
        hand.SetIsTap(false);
        hand.SetGestureDirection(sweep.direction);
        Frames(1);
        EXPECT_NEAR(hand.HandAngle(), sweep.angle, 0.01f);
    }
    // A sweep carries the hand from its start towards the end.
    hand.SetGestureDirection({1, 0, 0});
    hand.SetGestureDistance(2.f);
    const float startX = Need(platform::Camera::Main()).WorldToScreenPoint({1.f, -1.f, 0.f}).x;
    const float endX = Need(platform::Camera::Main()).WorldToScreenPoint({3.f, -1.f, 0.f}).x;
    float furthest = startX;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        furthest = std::max(furthest, hand.HandScreenPosition().x);
    }
    EXPECT_NEAR(furthest, endX, 1.f);
}

} // namespace
