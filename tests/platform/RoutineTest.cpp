/*
 * Runs coroutines on a Recorder component and checks when they go on, what stops them and where
 * their errors end up. The tests start small routines on owner, move the engine on with Step, then
 * compare frame numbers, step counts or recorded calls. On an active object, starting runs a
 * routine straight away up to its first wait, so results can exist in frame 0, before the first
 * Step. Routines report through references to probeAlive and probeSteps, which the fixture resets
 * for each test.
 */
#include "PlatformFixture.h"

#include "platform/Clock.h"

#include <gmock/gmock.h>

#include <optional>

using namespace platform_test;
using platform::NextFrame;
using platform::RealSeconds;
using platform::Ref;
using platform::Routine;
using platform::RoutineHandle;
using platform::SceneObject;
using platform::Seconds;
using platform::Time;
using platform::Until;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using Frame = std::optional<std::uint64_t>;

// Waits once, then notes the frame it went on in.
template <class Wait>
Routine ResumeAfter(Wait wait, Frame& resumed) {
    // The wait is a by-value parameter, so it lives in the coroutine's own frame across the
    // suspension. resumed is a reference: the caller's variable must still exist when the routine
    // goes on.
    co_await std::move(wait);
    resumed = Time::FrameCount();
}

Routine Frames(int count) {
    for (int i = 0; i < count; ++i) co_await NextFrame{};
}

// Notes whether the routine's locals are still alive.
struct Probe {
    bool& alive;
    explicit Probe(bool& flag) : alive(flag) { alive = true; }
    // Destroying a suspended coroutine destroys its locals, so this also runs when a routine is
    // stopped in the middle of a wait.
    ~Probe() { alive = false; }
};

// Cannot end by itself. steps is 1 after the start and grows by one with each resumption: after
// Step(2) it is 3.
Routine HoldForever(bool& alive, int& steps) {
    Probe probe(alive);
    while (true) {
        ++steps;
        co_await NextFrame{};
    }
}

// Puts the Probe one level down: alive turns false only if stopping the outer routine also
// destroys the one it awaits.
Routine HoldInside(bool& alive, int& steps) { co_await HoldForever(alive, steps); }

// What probes write to; routines may run until the engine ends, after a test's own locals are gone.
bool probeAlive = false;
int probeSteps = 0;

class RoutineTest : public PlatformTest {
protected:
    // The variables behind these references outlive a test, so values left by an earlier one must
    // be cleared.
    RoutineTest() {
        alive = false;
        steps = 0;
    }

    Recorder& owner = Recorded("Owner");
    bool& alive = probeAlive;
    int& steps = probeSteps;
};

struct WaitCase {
    const char* name;
    float timeScale;
    std::function<Routine(Recorder&, Frame&)> start;
    Frame expected; // the frame in which the routine goes on; none: it still waits after 40 frames
};

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, EachWaitEndsInTheExpectedFrame) {
    const WaitCase& param = GetParam();
    engine->Clock().SetTimeScale(param.timeScale);
    Frame resumed;
    RoutineHandle handle = owner.StartRoutine(param.start(owner, resumed));
    // Asks whether the optional is empty, not whether it holds zero: a routine that went on during
    // StartRoutine has resumed at 0, and no Step runs.
    for (int frame = 0; frame < 40 && !resumed; ++frame) Step();
    EXPECT_EQ(resumed, param.expected);
    EXPECT_EQ(handle.IsRunning(), !param.expected);
}

// 0.3 seconds take 3 frames at full speed, 6 at half speed, and do not pass at scale 0;
// RealSeconds ignores the scale. Until and While go on in frame 4 itself, the one in which their
// condition changes. Waiting for another routine adds no frame: Frames(2) ends in frame 2 and its
// waiter goes on in frame 2.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(
        WaitCase{"NextFrame", 1, [](Recorder&, Frame& f) { return ResumeAfter(NextFrame{}, f); }, 1},
        WaitCase{"Seconds", 1, [](Recorder&, Frame& f) { return ResumeAfter(Seconds{0.3f}, f); }, 3},
        WaitCase{"SecondsAtHalfSpeed", 0.5f, [](Recorder&, Frame& f) { return ResumeAfter(Seconds{0.3f}, f); }, 6},
        WaitCase{"SecondsWhilePaused", 0, [](Recorder&, Frame& f) { return ResumeAfter(Seconds{0.3f}, f); }, {}},
        WaitCase{"RealSecondsAtHalfSpeed", 0.5f, [](Recorder&, Frame& f) { return ResumeAfter(RealSeconds{0.3f}, f); }, 3},
        WaitCase{"RealSecondsWhilePaused", 0, [](Recorder&, Frame& f) { return ResumeAfter(RealSeconds{0.3f}, f); }, 3},
        WaitCase{"UntilAlreadyTrue", 1, [](Recorder&, Frame& f) { return ResumeAfter(Until{[] { return true; }}, f); }, 0},
        WaitCase{"Until", 1,
                 [](Recorder&, Frame& f) { return ResumeAfter(Until{[] { return Time::FrameCount() >= 4; }}, f); }, 4},
        WaitCase{"While", 1,
                 [](Recorder&, Frame& f) {
                     return ResumeAfter(platform::While{[] { return Time::FrameCount() < 4; }}, f);
                 },
                 4},
        WaitCase{"NestedRoutine", 1, [](Recorder&, Frame& f) { return ResumeAfter(Frames(2), f); }, 2},
        WaitCase{"FinishedNestedRoutine", 1, [](Recorder&, Frame& f) { return ResumeAfter(Frames(0), f); }, 0},
        WaitCase{"RoutineHandle", 1,
                 [](Recorder& owner, Frame& f) { return ResumeAfter(owner.StartRoutine(Frames(5)), f); }, 5}),
    [](const auto& named) { return std::string(named.param.name); });

Routine Sequence() {
    Note("routine runs at once");
    co_await platform::EndOfFrame{};
    Note("end of frame " + std::to_string(Time::FrameCount()));
    co_await NextFrame{};
    Note("next frame " + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, RoutinesRunAfterUpdateAndAtTheEndOfTheFrame) {
    RecordFrames();
    owner.On("Start", [](Recorder& self) { self.StartRoutine(Sequence()); });
    Step(2);
    // NextFrame goes on between Update and LateUpdate, EndOfFrame after LateUpdate. The first note
    // precedes Update because StartRoutine runs the body inside the Start call.
    EXPECT_THAT(TakeCalls(), ElementsAre("Owner.Awake", "Owner.OnEnable", //
                                         "frame 1", "Owner.Start", "routine runs at once", "Owner.Update",
                                         "Owner.LateUpdate", "end of frame 1", //
                                         "frame 2", "Owner.Update", "next frame 2", "Owner.LateUpdate"));
}

struct StopCase {
    const char* name;
    std::function<void(Recorder& owner, RoutineHandle& handle)> stop;
};

class RoutineStopTest : public RoutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStopTest, AStoppedRoutineEndsAtOnceWithItsLocals) {
    SceneObject& parent = engine->CreateObject("Parent");
    // The DeactivateParent and DestroyParent cases reach the owner through this link.
    owner.Object().SetParent(&parent);
    for (Routine (*make)(bool&, int&) : {&HoldForever, &HoldInside}) {
        alive = false;
        steps = 0;
        RoutineHandle handle = owner.StartRoutine(make(alive, steps));
        Step(2);
        ASSERT_TRUE(alive);
        ASSERT_EQ(steps, 3);

        // The case's name decides what may follow: after a Destroy case, owner and parent are not
        // touched again, so a new destroying case needs this prefix.
        const bool destroys = std::string(GetParam().name).starts_with("Destroy");
        GetParam().stop(owner, handle);
        // Checked before the next Step, since the locals must be gone when the stopping call
        // returns.
        EXPECT_FALSE(alive);
        EXPECT_FALSE(handle.IsRunning());
        if (!destroys) {
            // Coming back does not bring a stopped routine back.
            owner.Object().SetActive(true);
            parent.SetActive(true);
        }
        // A routine still running would bring steps to 5 here.
        Step(2);
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(engine->Routines().RunningCount(), 0u);
        if (destroys) break; // no owner left for the nested round
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RoutineStopTest,
    ::testing::Values(
        StopCase{"StopRoutine", [](Recorder& owner, RoutineHandle& handle) { owner.StopRoutine(handle); }},
        StopCase{"StopAllRoutines", [](Recorder& owner, RoutineHandle&) { owner.StopAllRoutines(); }},
        StopCase{"DeactivateObject", [](Recorder& owner, RoutineHandle&) { owner.Object().SetActive(false); }},
        StopCase{"DeactivateParent", [](Recorder& owner, RoutineHandle&) { owner.Object().Parent()->SetActive(false); }},
        StopCase{"DestroyObject", [](Recorder& owner, RoutineHandle&) { owner.Object().Destroy(); }},
        StopCase{"DestroyParent", [](Recorder& owner, RoutineHandle&) { owner.Object().Parent()->Destroy(); }},
        StopCase{"DestroyComponent", [](Recorder& owner, RoutineHandle&) { owner.Destroy(); }}),
    [](const auto& named) { return std::string(named.param.name); });

// Unlike SetActive(false) on the object, disabling the component stops nothing: steps goes from 1
// to 3 over two frames.
TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
    RoutineHandle handle = owner.StartRoutine(HoldForever(alive, steps));
    owner.SetEnabled(false);
    Step(2);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(handle.IsRunning());
}

// Each way a routine can end itself: it runs on to its next wait, and no further.
Routine EndsItself(Recorder& owner, RoutineHandle& own, int how, bool& alive) {
    Probe probe(alive);
    // The caller assigns own only after StartRoutine returns, and the routine runs up to here
    // before that. Waiting a frame first makes own usable in case 0.
    co_await NextFrame{};
    switch (how) {
    case 0: owner.StopRoutine(own); break;
    case 1: owner.StopAllRoutines(); break;
    case 2: owner.Object().SetActive(false); break;
    case 3: owner.Object().Destroy(); break;
    }
    Note("on to the next wait");
    co_await NextFrame{};
    Note("past the wait");
}

TEST_F(RoutineTest, ARoutineThatEndsItselfRunsOnlyToItsNextWait) {
    for (int how = 0; how < 4; ++how) {
        SCOPED_TRACE(how);
        // Each round needs a new runner, because case 2 leaves the last one inactive and case 3
        // destroys it.
        Recorder& runner = Recorded("Runner");
        RoutineHandle own;
        own = runner.StartRoutine(EndsItself(runner, own, how, alive));
        Step(3);
        auto recorded = TakeCalls();
        std::erase_if(recorded, [](const std::string& c) { return c.starts_with("Runner.") || c.starts_with("Owner."); });
        EXPECT_THAT(recorded, ElementsAre("on to the next wait"));
        EXPECT_FALSE(alive);
        EXPECT_FALSE(own.IsRunning());
        EXPECT_EQ(engine->Routines().RunningCount(), 0u);
    }
}

Routine DestroysItsObjectAtOnce(Recorder& owner) {
    owner.Object().Destroy();
    Note(owner.Name() + " still here");
    co_await NextFrame{};
    Note("past the wait");
}

Routine WaitsForTheEndOfTheFrame() {
    co_await platform::EndOfFrame{};
    Note("at the end of the frame");
}

// Both routines are due later in the frame in which Killer's Update destroys their object. Neither
// may go on, so steps stays at the 1 from its start.
TEST_F(RoutineTest, ARoutineOfAnObjectDestroyedInThisFrameIsNotResumed) {
    Recorder& killer = Recorded("Killer");
    owner.StartRoutine(HoldForever(alive, steps));
    killer.On("Update", [this](Recorder&) {
        owner.StartRoutine(WaitsForTheEndOfTheFrame());
        owner.Object().Destroy();
    });
    Step();
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(alive);
    EXPECT_THAT(TakeCalls(), ::testing::Not(::testing::Contains("at the end of the frame")));
}

TEST_F(RoutineTest, ARoutineStartedBetweenFramesMayDestroyItsOwnObject) {
    // The Ref turns empty once the component is destroyed. It still holds after StartRoutine,
    // although Destroy was called in there, because the object lives on until the Step.
    Ref<Recorder> ref = owner;
    owner.StartRoutine(DestroysItsObjectAtOnce(owner));
    EXPECT_TRUE(ref);
    Step();
    EXPECT_FALSE(ref);
    const auto recorded = TakeCalls();
    EXPECT_THAT(recorded, ::testing::Contains("Owner still here"));
    EXPECT_THAT(recorded, ::testing::Not(::testing::Contains("past the wait")));
}

// The body is not entered, not even up to its first wait. The refusal shows as a warning and a
// handle that is not running.
TEST_F(RoutineTest, ARoutineCannotStartOnAnInactiveObject) {
    owner.Object().SetActive(false);
    RoutineHandle handle = owner.StartRoutine(HoldForever(alive, steps));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(engine->Log().Contains("Cannot start a routine on 'Owner'", platform::LogLevel::Warning));
}

Routine Misfires(int afterFrames) {
    for (int i = 0; i < afterFrames; ++i) co_await NextFrame{};
    throw std::runtime_error("misfire");
}

Routine CatchesMisfire() {
    try {
        co_await Misfires(1);
    } catch (const std::exception& error) {
        Note(std::string("caught ") + error.what());
    }
    // Outside the handler because C++ does not allow co_await in a catch block.
    co_await NextFrame{};
    Note("went on");
}

Routine LetsMisfireThrough() {
    co_await Misfires(1);
    Note("past the misfire");
}

Routine WaitsOnABadCondition() {
    co_await Until{[] {
        // False in frames 0 and 1, so the error comes from a later check and not from the start.
        if (Time::FrameCount() == 2) throw std::runtime_error("bad condition");
        return false;
    }};
}

TEST_F(RoutineTest, ErrorsInRoutinesAreLoggedAndOtherRoutinesGoOn) {
    expectLogErrors = true;
    owner.StartRoutine(HoldForever(alive, steps));
    EXPECT_FALSE(owner.StartRoutine(Misfires(0)).IsRunning()); // fails before its first wait
    owner.StartRoutine(Misfires(2));
    owner.StartRoutine(LetsMisfireThrough());
    owner.StartRoutine(WaitsOnABadCondition());
    Step(4);

    // One step at the start and one for each of the 4 frames, undisturbed by the failures around
    // it.
    EXPECT_EQ(steps, 5);
    std::size_t misfires = 0;
    for (const auto& entry : engine->Log().Entries())
        if (entry.level == platform::LogLevel::Error) {
            EXPECT_THAT(entry.message, HasSubstr("'Owner'"));
            misfires += entry.message.find("misfire") != std::string::npos;
        }
    // One each from Misfires(0), Misfires(2) and LetsMisfireThrough: a nested failure is logged
    // once, not again for the outer routine.
    EXPECT_EQ(misfires, 3u);
    EXPECT_TRUE(engine->Log().Contains("bad condition", platform::LogLevel::Error));
    EXPECT_THAT(TakeCalls(), ::testing::Not(::testing::Contains("past the misfire")));
    EXPECT_EQ(engine->Routines().RunningCount(), 1u);
}

TEST_F(RoutineTest, ANestedRoutinesErrorCanBeCaughtByTheRoutineAwaitingIt) {
    owner.StartRoutine(CatchesMisfire());
    // Frame 1 brings the throw and the catch, frame 2 ends the wait after it.
    Step(3);
    auto recorded = TakeCalls();
    std::erase_if(recorded, [](const std::string& c) { return c.starts_with("Owner."); });
    EXPECT_THAT(recorded, ElementsAre("caught misfire", "went on"));
}

} // namespace
