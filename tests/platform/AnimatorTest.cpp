/*
 * Runs the Animator's state machine on a small UI panel and checks both the current state and what
 * its clips do to the objects. The fixture instantiates the panel from JSON with PanelAnimator as
 * one of its components. Tests change parameters, call Step so that the machine takes a
 * transition, then read the state name, the normalized time, the group's alpha and the transforms.
 * A changed parameter shows its effect in the next frame, whereas Play switches the state at once.
 */
#include "platform/Animator.h"
#include "platform/Error.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiCanvas.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

// A panel that fades and grows in over 0.4 s while "Show" is set, fades out while it is not, and pops
// once on a trigger (0.2 s) before it goes back to hidden.
const nlohmann::json PanelAnimator = {
    {"type", "Animator"},
    {"defaultState", "Hidden"},
    {"parameters", {{{"name", "Show"}, {"type", "bool"}},
                    {{"name", "Pop"}, {"type", "trigger"}},
                    {{"name", "Level"}, {"type", "int"}, {"value", 0}}}},
    {"states",
     {{{"name", "Shown"}, {"clip", {{"name", "Shown"}, {"curves", {{{"path", ""}, {"alpha", {{0, 1}}}}}}}}},
      {{"name", "Hidden"}, {"clip", {{"name", "Hidden"}, {"curves", {{{"path", ""}, {"alpha", {{0, 0}}}}}}}}},
      {{"name", "Show"},
       {"clip", {{"name", "Show"},
                 {"curves", {{{"path", ""}, {"alpha", {{0, 0}, {0.4, 1}}}, {"scale", {{0, 0.5}, {0.4, 1}}}},
                             {{"path", "Body"}, {"position", {{0, {0, -100}}, {0.4, {0, 0}}}}}}}}}},
      {{"name", "Pop"}, {"speed", 2}, {"clip", {{"name", "Pop"}, {"length", 0.4}, {"curves", {{{"path", "Body"}, {"active", {{0, false}}}}}}}}},
      {{"name", "Deep"}}}},
    {"transitions",
     {{{"from", "Hidden"}, {"to", "Show"}, {"conditions", {{{"parameter", "Show"}, {"mode", "if"}}}}},
      {{"from", "Show"}, {"to", "Shown"}, {"hasExitTime", true}, {"exitTime", 1}},
      {{"from", "Shown"}, {"to", "Hidden"}, {"conditions", {{{"parameter", "Show"}, {"mode", "ifNot"}}}}},
      {{"from", "any"}, {"to", "Pop"}, {"conditions", {{{"parameter", "Pop"}, {"mode", "if"}}}}},
      {{"from", "Pop"}, {"to", "Hidden"}, {"hasExitTime", true}},
      {{"from", "any"}, {"to", "Deep"}, {"conditions", {{{"parameter", "Level"}, {"mode", "greater"}, {"threshold", 2}}}}}}}};

// Gives each test a fresh panel in its own engine, so parameters and states do not carry over.
class AnimatorTest : public EngineTest {
protected:
    // The CanvasGroup sits on the panel itself because the alpha curves have an empty path, which
    // means the animator's own object; Body is the child that the other curves name.
    AnimatorTest() {
        nlohmann::json node = {{"name", "Panel"},
                               {"components", {{{"type", "Canvas"}}, {{"type", "CanvasGroup"}}, PanelAnimator}},
                               {"children", {{{"name", "Body"}}}}};
        panel = &engine->Instantiate({std::make_shared<const nlohmann::json>(node), "panel.json", ""});
        animator = panel->GetComponent<Animator>();
        group = panel->GetComponent<CanvasGroup>();
    }

    // Plain pointers to what the engine holds, filled in by the constructor; they do not own
    // anything.
    SceneObject* panel = nullptr;
    Animator* animator = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(AnimatorTest, ParametersMoveThroughTheStatesAndTheClipsPoseThePanel) {
    ASSERT_NE(animator, nullptr);
    Step();
    // The default state wins over the order of the list, in which Shown comes first.
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(group->Alpha(), 0.f);

    animator->SetBool("Show", true);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Show");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.f) << "a state starts at its beginning";
    EXPECT_FLOAT_EQ(panel->Transform().LocalScale().x, 0.5f);
    Step(2);
    // Two frames are 0.2 s of a 0.4 s clip. Alpha is halfway from 0 to 1 and Body halfway from
    // -100 to 0.
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-5f);
    EXPECT_NEAR(panel->Find("Body")->Transform().LocalPosition().y, -50.f, 1e-3f);
    EXPECT_FLOAT_EQ(animator->CurrentClipLength(), 0.4f);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Show");
    EXPECT_NEAR(animator->NormalizedTime(), 0.75f, 1e-5f);
    // At its exit time it moves on by itself.
    Step();
    // The fourth frame after entering reaches 0.4 s, normalized time 1, and the change to Shown
    // and its pose both happen in that frame, so alpha is already 1.
    EXPECT_EQ(animator->CurrentStateName(), "Shown");
    EXPECT_FLOAT_EQ(group->Alpha(), 1.f);
    Step(3);
    EXPECT_EQ(animator->CurrentStateName(), "Shown") << "a bool stays set";

    // Set while in Shown, the one state with a transition on "ifNot"; Show itself leaves by exit
    // time alone.
    animator->SetBool("Show", false);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    EXPECT_FLOAT_EQ(group->Alpha(), 0.f);
}

TEST_F(AnimatorTest, TriggersAreUsedUpAndStatesRunAtTheirSpeed) {
    Step();
    animator->SetTrigger("Pop");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Pop");
    EXPECT_FALSE(panel->Find("Body")->ActiveSelf());
    Step();
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-5f) << "twice as fast: 0.2 s of a 0.4 s clip in 0.1 s";
    Step();
    // Another 0.2 s of clip time reaches the end and the machine returns to Hidden. A trigger
    // still set would send it straight back to Pop, since that transition starts from any state.
    EXPECT_EQ(animator->CurrentStateName(), "Hidden") << "the trigger did not fire a second time";

    // "greater" is strict: with a threshold of 2 a level of 2 changes nothing and 3 passes.
    animator->SetInteger("Level", 2);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    animator->SetInteger("Level", 3);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Deep");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1.f) << "a state without a clip is over at once";
    // Level is still 3, so the condition for Deep keeps holding during these frames.
    Step(2);
    EXPECT_EQ(animator->CurrentStateName(), "Deep") << "no transition from any state to itself";
}

TEST_F(AnimatorTest, PlayEntersAStateAndEnablingStartsOver) {
    Step();
    // The second argument is a normalized time, so the clip begins at 0.2 s of 0.4 s. The state
    // stays although the "Show" parameter is false, because no transition out of it looks at that.
    animator->Play("Show", 0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Show");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
    Step();
    EXPECT_NEAR(animator->NormalizedTime(), 0.75f, 1e-5f) << "played between frames, it runs from the next one";
    EXPECT_NEAR(group->Alpha(), 0.75f, 1e-5f);

    expectLogErrors = false;
    animator->Play("Nowhere");
    EXPECT_EQ(animator->CurrentStateName(), "Show");
    // An unknown state is logged, not thrown, and the current state is kept. The count covers the
    // whole log, so nothing earlier in the test may have warned either.
    EXPECT_EQ(engine->Log().CountAtLeast(LogLevel::Warning), 1u);

    // Switching the object off and on discards the state reached so far; the next frame enters the
    // default state again and not Show at 0.75.
    panel->SetActive(false);
    panel->SetActive(true);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Hidden");
    EXPECT_THROW(animator->CurrentStateName(1), Error);
}

TEST_F(AnimatorTest, BadStateMachinesAreRefusedWithTheirPlace) {
    // Copies the working animator and replaces one top-level key, so the rest of the machine stays
    // as the other tests use it.
    auto with = [](const char* key, nlohmann::json value) {
        nlohmann::json component = PanelAnimator;
        component[key] = std::move(value);
        return component;
    };
    // Some replacements break later parts too: with Show as the sole state, the default state
    // Hidden no longer exists. The clip is still the place reported, so states are checked before
    // what refers to them, and parameters likewise before the conditions. A transition without
    // "from" is accepted, as the condition case shows by failing further in.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {with("defaultState", "Nowhere"), "/components/0/defaultState"},
        {with("transitions", {{{"to", "Nowhere"}}}), "/components/0/transitions/0/to"},
        {with("transitions", {{{"from", "Elsewhere"}, {"to", "Show"}}}), "/components/0/transitions/0/from"},
        {with("transitions", {{{"to", "Show"}, {"conditions", {{{"parameter", "Missing"}}}}}}),
         "/components/0/transitions/0/conditions/0/parameter"},
        {with("parameters", {{{"name", "Show"}, {"type", "colour"}}}), "/components/0/parameters/0/type"},
        {with("states", {{{"name", "Show"}, {"clip", 3}}}), "/components/0/states/0/clip"},
    };
    for (const auto& [component, pointer] : cases) {
        SCOPED_TRACE(pointer);
        // The animator is the sole component here, hence index 0 in the pointers, while in the
        // fixture's panel it comes third.
        nlohmann::json node = {{"name", "Panel"}, {"components", {component}}};
        try {
            engine->Instantiate({std::make_shared<const nlohmann::json>(node), "panel.json", ""});
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.Pointer(), pointer) << error.what();
        }
    }
}

} // namespace
} // namespace platform
