#include "platform/Input.h"

#include "platform/Component.h"
#include "support/EngineFixture.h"
#include "support/TouchPhaseName.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform {
namespace {

// Frame length for the tests in which time plays no part; the delta time test passes lengths of
// its own.
constexpr float Frame = 0.02f;

// The casts cut toward zero, so 7.9 reads 7 and -0.5 reads 0. The cases use whole coordinates, so
// their text loses nothing.
std::string Fmt(glm::vec2 v) {
    return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y));
}

// "0 Moved 410,295 +10,-5" for each touch of the frame, joined by " | ".
std::string Describe(const Input& input) {
    std::string text;
    // Touches are written in the order Input lists them, so comparing the text checks that order
    // as well.
    for (const Touch& touch : input.Touches()) {
        if (!text.empty()) text += " | ";
        text += std::to_string(touch.fingerId) + " " + PhaseName(touch.phase) + " " + Fmt(touch.position);
        // The delta is left out only when it is exactly zero. The plus is a fixed mark, not a
        // sign: (10, -5) reads "+10,-5", and a delta below one unit, such as (0.4, 0), would read
        // "+0,0".
        if (touch.deltaPosition != glm::vec2(0.f)) text += " +" + Fmt(touch.deltaPosition);
    }
    // A frame without touches gives an empty string, which is how the cases say that a finger is
    // gone.
    return text;
}

// One step of a case. The steps share one Input, so an expectation depends on the events of the
// earlier steps too.
struct InputFrame {
    std::function<void(Input&)> feed; // the raw events before the frame
    std::string touches;              // the frame's touch list as Describe writes it
};

struct PhaseCase {
    // Becomes the end of the test's name, so it must be unique in the table and hold nothing but
    // letters, digits and underscores.
    const char* name;
    std::vector<InputFrame> frames;
};

// Stands for a frame without events. It shows what changes by itself: a finger held still turns
// Stationary, and one that was Ended or Canceled leaves the list.
void Nothing(Input&) {}

class TouchPhases : public ::testing::TestWithParam<PhaseCase> {};

// Plays a case from its first frame to its last. A mismatch does not stop the loop, so one run
// shows all the frames that differ.
TEST_P(TouchPhases, FollowTheFingersFrameByFrame) {
    Input input;
    const auto& frames = GetParam().frames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].feed(input);
        // BeginFrame turns the events fed so far into this frame's touches. With the two calls
        // swapped, every report would come one frame late.
        input.BeginFrame(Frame);
        EXPECT_EQ(Describe(input), frames[i].touches) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Input, TouchPhases,
                         ::testing::Values(PhaseCase{"Drag",
                                                     {{[](Input& in) {
                                                           // A new touch has no earlier position to be compared
                                                           // with, so Began carries no delta.
                                                           in.PressFinger(0, {400, 300});
                                                       },
                                                       "0 Began 400,300"},
                                                      {Nothing, "0 Stationary 400,300"},
                                                      {[](Input& in) {
                                                           // The delta runs from the last reported position:
                                                           // 410 - 400 = 10 and 295 - 300 = -5.
                                                           in.MoveFinger(0, {410, 295});
                                                       },
                                                       "0 Moved 410,295 +10,-5"},
                                                      {[](Input& in) {
                                                           // A move event to the place where the finger already
                                                           // is does not count as movement.
                                                           in.MoveFinger(0, {410, 295});
                                                       },
                                                       "0 Stationary 410,295"},
                                                      {[](Input& in) {
                                                           // A move and a release in one frame give a single
                                                           // report. Ended takes the last position and its
                                                           // delta along, 412 - 410 = 2 and 300 - 295 = 5, so
                                                           // the final stretch of the drag is not lost.
                                                           in.MoveFinger(0, {412, 300});
                                                           in.ReleaseFinger(0);
                                                       },
                                                       "0 Ended 412,300 +2,5"},
                                                      {Nothing, ""}}},
                                           PhaseCase{"QuickTapWithinOneFrame",
                                                     {{[](Input& in) {
                                                           // The whole tap falls between two frames. The
                                                           // release is held back for a frame, so the game sees
                                                           // both Began and Ended. Began already stands at the
                                                           // moved position, without a delta.
                                                           in.PressFinger(0, {5, 6});
                                                           in.MoveFinger(0, {7, 8});
                                                           in.ReleaseFinger(0);
                                                       },
                                                       "0 Began 7,8"},
                                                      {Nothing, "0 Ended 7,8"},
                                                      {Nothing, ""}}},
                                           PhaseCase{
                                               "Cancel",
                                               {{[](Input& in) {
                                                     // The only finger down has id 3: the id is passed
                                                     // through as given and is not a place in the list.
                                                     in.PressFinger(3, {1, 1});
                                                 },
                                                 "3 Began 1,1"},
                                                {[](Input& in) { in.CancelFinger(3); }, "3 Canceled 1,1"},
                                                {Nothing, ""}}},
                                           PhaseCase{"FingersInPressOrder",
                                                     {{[](Input& in) {
                                                           in.PressFinger(1, {10, 10});
                                                       },
                                                       "1 Began 10,10"},
                                                      {[](Input& in) {
                                                           // Finger 0 is pressed second and is listed second,
                                                           // as the order comes from the presses and not from
                                                           // the ids.
                                                           in.PressFinger(0, {50, 50});
                                                       },
                                                       "1 Stationary 10,10 | 0 Began 50,50"},
                                                      {[](Input& in) {
                                                           // An ended touch keeps its place for the frame that
                                                           // reports it; finger 0 moves up to the front only in
                                                           // the next one.
                                                           in.ReleaseFinger(1);
                                                           in.MoveFinger(0, {60, 50});
                                                       },
                                                       "1 Ended 10,10 | 0 Moved 60,50 +10,0"},
                                                      {Nothing, "0 Stationary 60,50"}}},
                                           PhaseCase{"PressedAgainBeforeTheReleaseWasReported",
                                                     {{[](Input& in) {
                                                           in.PressFinger(0, {1, 2});
                                                       },
                                                       "0 Began 1,2"},
                                                      {[](Input& in) {
                                                           // One frame cannot report both the end of the old
                                                           // touch and the start of the new one under the same
                                                           // id. The end comes first, at the old position 1,2,
                                                           // and the new press waits for the next frame.
                                                           in.ReleaseFinger(0);
                                                           in.PressFinger(0, {9, 9});
                                                       },
                                                       "0 Ended 1,2"},
                                                      {Nothing, "0 Began 9,9"},
                                                      {Nothing, "0 Stationary 9,9"}}},
                                           PhaseCase{"EventsForFingersNotDownAreIgnored",
                                                     {{[](Input& in) {
                                                           // With no finger 4 down, these three must neither
                                                           // create a touch nor leave anything behind that
                                                           // would affect the press in the next step.
                                                           in.MoveFinger(4, {1, 1});
                                                           in.ReleaseFinger(4);
                                                           in.CancelFinger(4);
                                                       },
                                                       ""},
                                                      {[](Input& in) {
                                                           in.PressFinger(4, {2, 2});
                                                           // A second press of a finger that is already down
                                                           // starts no second touch; it only moves the one that
                                                           // has yet to be reported.
                                                           in.PressFinger(4, {3, 3});
                                                       },
                                                       "4 Began 3,3"},
                                                      {[](Input& in) {
                                                           in.ReleaseFinger(4);
                                                           // The release closes the touch for further moves, so
                                                           // it ends at 3,3 and not at 8,8.
                                                           in.MoveFinger(4, {8, 8});
                                                       },
                                                       "4 Ended 3,3"}}},
                                           PhaseCase{"CancelAll",
                                                     {{[](Input& in) {
                                                           in.PressFinger(0, {1, 1});
                                                           in.PressFinger(1, {2, 2});
                                                       },
                                                       "0 Began 1,1 | 1 Began 2,2"},
                                                      {[](Input& in) {
                                                           // Finger 0 was released before the cancel and keeps
                                                           // its normal end; only finger 1, still down, turns
                                                           // Canceled.
                                                           in.ReleaseFinger(0);
                                                           in.CancelAllFingers();
                                                       },
                                                       "0 Ended 1,1 | 1 Canceled 2,2"},
                                                      {Nothing, ""}}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Input, DeltaTimeIsTheTimeSinceTheFingersLastReport) {
    Input input;
    input.PressFinger(0, {0, 0});
    input.BeginFrame(0.05f);
    // A finger reported for the first time has no earlier report, so its time is 0 and not the
    // frame's 0.05.
    EXPECT_EQ(input.GetTouch(0).deltaTime, 0.f);
    input.MoveFinger(0, {3, 0});
    input.BeginFrame(0.03f);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.GetTouch(0).deltaTime, 0.03f);
    input.BeginFrame(0.04f);
    // Time also counts for a finger that did not move. The Moved report began the count anew, so
    // this is 0.04 and not 0.03 + 0.04.
    EXPECT_FLOAT_EQ(input.GetTouch(0).deltaTime, 0.04f);
}

TEST(Input, PointerIsTheFirstTouchAndStaysWhereTheLastOneLeft) {
    Input input;
    // Before the first touch the pointer rests at the origin.
    EXPECT_EQ(input.PointerPosition(), glm::vec2(0, 0));
    input.PressFinger(0, {100, 200});
    input.PressFinger(1, {300, 400});
    input.BeginFrame(Frame);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(100, 200));
    input.ReleaseFinger(0);
    input.BeginFrame(Frame); // finger 0 ends: still the first touch
    EXPECT_EQ(input.PointerPosition(), glm::vec2(100, 200));
    // Finger 0 has left the list by now, so finger 1 is the first touch and the pointer jumps to
    // it.
    input.BeginFrame(Frame);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(300, 400));
    input.ReleaseFinger(1);
    input.BeginFrame(Frame);
    // The frame before this one reports finger 1 as Ended; this one empties the list. The pointer
    // keeps the last position instead of falling back to the origin.
    input.BeginFrame(Frame);
    EXPECT_EQ(input.TouchCount(), 0);
    EXPECT_EQ(input.PointerPosition(), glm::vec2(300, 400));
}

TEST(Input, NothingIsOverUiUntilTheToolkitSaysSo) {
    Input input;
    input.PressFinger(0, {10, 10});
    input.BeginFrame(Frame);
    EXPECT_FALSE(input.IsOverUi(input.GetTouch(0)));
    // The test is asked at the time of the call: the same touch at x = 10 changes its answer
    // without a new frame.
    input.SetUiHitTest([](const Touch& touch) { return touch.position.x < 50; });
    EXPECT_TRUE(input.IsOverUi(input.GetTouch(0)));
}

TEST(Input, KeysAreHeldUntilLetGoAndPressedInTheirFirstFrameOnly) {
    Input input;
    // Each frame: what is fed before it, then what the game reads of F (held, pressed).
    struct Case {
        const char* fed;
        bool held, pressed;
    };
    const Case cases[] = {
        {"", false, false},
        {"press", true, true},
        {"press", true, false}, // already down: no second press
        {"", true, false},
        {"release", false, false},
        {"press release", true, true}, // a quick tap between two frames still counts once
        {"", false, false},
        {"press", true, true},
        {"lose", false, false}, // the window went away: its release never comes
    };
    for (const Case& c : cases) {
        const std::string fed = c.fed;
        if (fed.starts_with("press")) input.PressKey(Key::F);
        if (fed.find("release") != std::string::npos) input.ReleaseKey(Key::F);
        if (fed.find("lose") != std::string::npos) input.ReleaseAllKeys();
        input.BeginFrame(Frame);
        EXPECT_EQ(input.KeyHeld(Key::F), c.held) << c.fed;
        EXPECT_EQ(input.KeyPressed(Key::F), c.pressed) << c.fed;
        EXPECT_FALSE(input.KeyHeld(Key::R)) << "other keys stay up";
    }
}

// A component that records what the game sees of the input in its Update.
class InputProbe : public Component {
public:
    std::vector<std::string> touches;
    std::vector<bool> back;

protected:
    // Adds one entry to each list per frame, so an index in the lists is a frame of the probe's
    // life.
    void Update() override {
        touches.push_back(Describe(Engine().Input()));
        back.push_back(Engine().Input().BackPressed());
    }
};

class EngineInputTest : public EngineTest {};

TEST_F(EngineInputTest, EachFrameReadsTheEventsFedBeforeIt) {
    auto& probe = engine->CreateObject("Probe").AddComponent<InputProbe>();
    Step(); // the probe starts
    Input& input = engine->Input();
    EXPECT_EQ(input.Acceleration(), glm::vec3(0, 0, -1));

    input.PressFinger(0, {20, 30});
    input.PressBack();
    Step();
    input.MoveFinger(0, {25, 30});
    Step();
    input.ReleaseFinger(0);
    input.SetAcceleration({0, -2.5f, 0});
    // The first of the two frames reports the end of the touch, the second shows the list empty
    // again.
    Step(2);

    // Five entries for five frames, 1 + 1 + 1 + 2. The first one is empty because the probe's
    // first frame ran before any event was fed.
    EXPECT_EQ(probe.touches,
              (std::vector<std::string>{"", "0 Began 20,30", "0 Moved 25,30 +5,0", "0 Ended 25,30", ""}));
    // A back press is seen in one frame only and needs no release event to clear it.
    EXPECT_EQ(probe.back, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(input.Acceleration(), glm::vec3(0, -2.5f, 0));
}

TEST_F(EngineInputTest, MovedTouchesTakeTheFrameTime) {
    engine->Input().PressFinger(0, {0, 0});
    Step();
    engine->Input().MoveFinger(0, {10, 0});
    Step();
    // The touch was last reported one step earlier, so the time must be exactly the length that
    // the engine gives a frame.
    EXPECT_FLOAT_EQ(engine->Input().GetTouch(0).deltaTime, FrameTime);
}

} // namespace
} // namespace platform
