/*
 * Drives a panel through showing and hiding and checks its state, its visibility, its companion
 * and the completion callbacks. An animated call starts an animator state and leaves a LateCall on
 * the panel's object that completes it later; a call without animation completes before it
 * returns. The tests therefore count frames, and each starts with the panel and the companion
 * hidden. Interrupting one animation with another must drop the earlier completion, which the
 * callbacks make visible in their counters.
 */
#include "app/ShowHidable.h"

#include "core/LateCall.h"
#include "platform/Animator.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A panel whose "Show" and "Hide" states each last half a second, and a companion object that follows it.
class ShowHidableTest : public EngineTest {
protected:
    static constexpr float ClipLength = 0.5f;

    ShowHidableTest() {
        platform::SceneObject& object = engine->CreateObject("Panel");
        // Switched off before the components are added, so the panel starts hidden and the first
        // Show has something to change.
        object.SetActive(false);
        anim = &object.AddComponent<platform::Animator>();
        anim->AddState("Show", std::make_shared<platform::AnimationClip>("Show", ClipLength));
        anim->AddState("Hide", std::make_shared<platform::AnimationClip>("Hide", ClipLength));
        panel = &object.AddComponent<ShowHidable>();
        panel->SetAnim(anim);
        companion = &engine->CreateObject("Companion");
        companion->SetActive(false);
        panel->DependObjects().emplace_back(companion);
        // Records every reported change in order, so a test can also prove that nothing was
        // reported.
        panel->ShowStateChanged.Subscribe([this](ShowHidable&, bool showing) { changes.push_back(showing); });
    }

    // Steps until `done` holds; returns the frames it took, or -1 after two seconds.
    template <class Done>
    int FramesUntil(Done done) {
        // Looks before it steps, so 0 means the condition already held. The -1 of a timeout fails
        // the callers' lower bound of 5 frames.
        for (int frame = 0; frame <= 20; ++frame) {
            if (done()) return frame;
            Step();
        }
        return -1;
    }

    // A completion still waiting is a LateCall component on the panel's object; any left over
    // after a finished or refused call would be a leak.
    std::size_t PendingCalls() const { return panel->Object().GetComponents<LateCall>().size(); }

    platform::Animator* anim = nullptr;
    ShowHidable* panel = nullptr;
    platform::SceneObject* companion = nullptr;
    std::vector<bool> changes;
    int shown = 0;
    int hidden = 0;
};

TEST_F(ShowHidableTest, AnAnimatedShowAndHideCompleteOnceTheirStatesHavePlayed) {
    panel->Show(true, [this] { ++shown; });
    EXPECT_EQ(panel->CurrentShowState(), ShowState::ShowAnimation);
    EXPECT_TRUE(panel->Showing());
    EXPECT_TRUE(companion->ActiveSelf());
    EXPECT_TRUE(anim->IsInState("Show"));

    // Half a second of clip at 0.1 s a frame: not before five frames, and no later than the frame after.
    const int showFrames = FramesUntil([this] { return shown > 0; });
    EXPECT_GE(showFrames, 5);
    EXPECT_LE(showFrames, 6);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Show);

    panel->Hide(true, [this] { ++hidden; });
    EXPECT_EQ(panel->CurrentShowState(), ShowState::HideAnimation);
    EXPECT_TRUE(panel->Showing()) << "the panel stays on screen while it hides";
    const int hideFrames = FramesUntil([this] { return hidden > 0; });
    EXPECT_GE(hideFrames, 5);
    EXPECT_LE(hideFrames, 6);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Hide);
    EXPECT_FALSE(panel->Showing());
    EXPECT_FALSE(companion->ActiveSelf());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // Gives a stray second completion a full second to turn up.
    Step(10);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(PendingCalls(), 0u);
}

TEST_F(ShowHidableTest, ShowingAVisiblePanelPlaysAndCompletesTheShowAgain) {
    panel->Show(true, [this] { ++shown; });
    // Eight frames are 0.8 s, well past the half second the clip lasts.
    Step(8);
    ASSERT_EQ(shown, 1);

    // Adds 10 where the first callback adds 1, so the total tells which of them ran: 11 means once
    // each.
    panel->Show(true, [this] { shown += 10; });
    EXPECT_EQ(panel->CurrentShowState(), ShowState::ShowAnimation);
    EXPECT_LT(anim->NormalizedTime(), 0.01f) << "the show starts over";
    // At 0.3 s the restarted clip is still playing. Had the show kept its old progress, the
    // callback would have run by now.
    Step(3);
    EXPECT_EQ(shown, 1);
    Step(5);
    EXPECT_EQ(shown, 11);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Show);
    EXPECT_EQ(changes, (std::vector<bool>{true})) << "the object was active all along";
}

TEST_F(ShowHidableTest, HidingDuringTheShowCancelsTheShowsCompletion) {
    panel->Show(true, [this] { ++shown; });
    Step(2);
    panel->Hide(true, [this] { ++hidden; });
    // Long enough for the hide to finish and for the cancelled show to have completed, had it
    // still been waiting.
    Step(15);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Hide);
    EXPECT_FALSE(panel->Showing());

    // Shown again, only the new show completes: the cancelled one stays cancelled.
    panel->Show(true, [this] { shown += 10; });
    Step(2);
    panel->Hide(true, {});
    Step(1);
    panel->Show(true, [this] { shown += 100; });
    Step(10);
    EXPECT_EQ(shown, 100);
}

TEST_F(ShowHidableTest, HidingAHiddenPanelAnimatedDoesNotCompleteAgain) {
    panel->Show(false, {});
    panel->Hide(true, [this] { ++hidden; });
    Step(10);
    ASSERT_EQ(hidden, 1);

    // The panel is already off screen, so this callback is dropped and not called late or at once.
    panel->Hide(true, [this] { ++hidden; });
    Step(10);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(panel->CurrentShowState(), ShowState::Hide);
    EXPECT_FALSE(panel->Showing());
    EXPECT_EQ(PendingCalls(), 0u);
}

TEST_F(ShowHidableTest, WithoutAnimationEveryStepHappensAtOnce) {
    // Not animated, and animated without a state machine: the same.
    for (bool withAnimator : {true, false}) {
        SCOPED_TRACE(withAnimator ? "animate false" : "no state machine");
        panel->SetAnim(withAnimator ? anim : nullptr);
        // Pairs the two ways to go without animation: an animator with animate off, then no
        // animator with animate on.
        const bool animate = !withAnimator;
        shown = hidden = 0;
        panel->Show(animate, [this] { ++shown; });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(panel->CurrentShowState(), ShowState::Show);
        EXPECT_TRUE(companion->ActiveSelf());
        panel->Hide(animate, [this] { ++hidden; });
        EXPECT_EQ(hidden, 1);
        EXPECT_EQ(panel->CurrentShowState(), ShowState::Hide);
        EXPECT_FALSE(panel->Showing());
        EXPECT_FALSE(companion->ActiveSelf());
    }
}

TEST_F(ShowHidableTest, WritingTheStateMovesThePanelOnAndOffScreen) {
    // HideAnimation changes nothing visible; Hide takes the panel off; either show state puts it back.
    panel->SetCurrentShowState(ShowState::HideAnimation);
    EXPECT_FALSE(panel->Showing());
    panel->SetCurrentShowState(ShowState::Show);
    EXPECT_TRUE(panel->Showing());
    panel->SetCurrentShowState(ShowState::HideAnimation);
    EXPECT_TRUE(panel->Showing());
    panel->SetCurrentShowState(ShowState::Hide);
    EXPECT_FALSE(panel->Showing());
    panel->SetCurrentShowState(ShowState::ShowAnimation);
    EXPECT_TRUE(panel->Showing());
    // Five writes but three entries: the two writes of HideAnimation report nothing.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

} // namespace
