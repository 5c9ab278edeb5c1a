#include "core/SimpleCoroutine.h"

#include "platform/Clock.h"
#include "platform/Error.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

namespace {

class SimpleCoroutineTest : public EngineTest {
protected:
    // Every operation reads the frame time at once: let the clock hold one 0.1 s frame already.
    SimpleCoroutineTest() { Step(); }

    // Steps until `done` or `limit` frames; returns the frames stepped.
    int StepUntil(const bool& done, int limit = 50) {
        int frames = 0;
        while (!done && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    std::uint64_t Frame() const { return engine->Clock().FrameCount(); }
};

struct MovementCase {
    const char* name;
    std::function<void(SimpleCoroutine&, std::function<void(float)>, std::function<void()>)> start;
    std::vector<float> reports; // one per frame, the first in the frame the movement starts
};

TEST_F(SimpleCoroutineTest, NumberMovementsReportEachFrameAndEndOnTheirTarget) {
    const auto speedTwo = [](float) { return 2.f; };
    const std::vector<MovementCase> cases = {
        {"already there", [](auto& c, auto report, auto done) { c.MoveTowards(5.f, 5.f, report, done, 2.f); }, {}},
        {"up at 2 per second", [](auto& c, auto report, auto done) { c.MoveTowards(0.f, 1.f, report, done, 2.f); },
         {0.2f, 0.4f, 0.6f, 0.8f, 1.f}},
        {"down at 2.5 per second", [](auto& c, auto report, auto done) { c.MoveTowards(1.f, 0.f, report, done, 2.5f); },
         {0.75f, 0.5f, 0.25f, 0.f}},
        {"speed function", [=](auto& c, auto report, auto done) { c.MoveTowards(0.f, 1.f, report, done, speedTwo); },
         {0.2f, 0.4f, 0.6f, 0.8f, 1.f}},
        {"speed depends on the value",
         [](auto& c, auto report, auto done) {
             c.MoveTowards(0.f, 1.f, report, done, [](float value) { return value < 0.5f ? 5.f : 2.5f; });
         },
         {0.5f, 0.75f, 1.f}},
        {"missing speed function moves 1 per second",
         [](auto& c, auto report, auto done) {
             c.MoveTowards(0.f, 0.3f, report, done, std::function<float(float)>{});
         },
         {0.1f, 0.2f, 0.3f}},
        {"angle through 0, not through 180",
         [](auto& c, auto report, auto done) { c.MoveTowardsAngle(350.f, 10.f, report, done, 40.f); },
         {354.f, 358.f, 362.f, 366.f, 10.f}},
        {"angle back through 0", [](auto& c, auto report, auto done) { c.MoveTowardsAngle(10.f, 350.f, report, done, 40.f); },
         {6.f, 2.f, -2.f, -6.f, 350.f}},
        {"exponential approach", [](auto& c, auto report, auto done) { c.LerpNormalized(report, done, 5.f, 0.f, 1.5f); },
         {0.75f, 1.f}},
    };
    for (const MovementCase& movement : cases) {
        SCOPED_TRACE(movement.name);
        std::vector<float> reports;
        int finished = 0;
        bool finishedBeforeLastReport = false;
        auto& helper = SimpleCoroutine::Create(nullptr, true);
        movement.start(
            helper, [&](float value) { reports.push_back(value); finishedBeforeLastReport |= finished > 0; },
            [&] { ++finished; });
        int frames = 0;
        while (finished == 0 && frames < 50) {
            Step();
            ++frames;
        }
        EXPECT_THAT(reports, Pointwise(FloatNear(1e-4f), movement.reports));
        EXPECT_EQ(frames, movement.reports.empty() ? 0 : static_cast<int>(movement.reports.size()) - 1);
        EXPECT_FALSE(finishedBeforeLastReport);
        Step(2);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(engine->Find("SimpleCoroutine"), nullptr);
    }
}

TEST_F(SimpleCoroutineTest, RotationsBlendAndPointsTravelAtTheirSpeed) {
    const glm::quat start(1, 0, 0, 0);
    const glm::quat end = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
    std::vector<glm::quat> rotations;
    bool turned = false;
    SimpleCoroutine::Create(nullptr, true).MoveTowards(start, end, [&](glm::quat r) { rotations.push_back(r); },
                                                       [&] { turned = true; }, 5.f);
    std::vector<glm::vec3> points;
    bool moved = false;
    SimpleCoroutine::Create(nullptr, true).MoveTowards(glm::vec3(0, 0, 0), glm::vec3(0, 0, 2),
                                                       [&](glm::vec3 p) { points.push_back(p); }, [&] { moved = true; },
                                                       10.f);
    StepUntil(turned);
    StepUntil(moved);
    ASSERT_EQ(rotations.size(), 2u);
    EXPECT_NEAR(glm::degrees(glm::angle(rotations[0])), 45.f, 1e-3f);
    EXPECT_NEAR(glm::dot(rotations[1], end), 1.f, 1e-6f);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].z, 1.f, 1e-5f);
    EXPECT_EQ(points[1], glm::vec3(0, 0, 2));
}

TEST_F(SimpleCoroutineTest, WaitsEndWhenTheirTimeOrConditionComes) {
    auto& helper = SimpleCoroutine::Create(nullptr, false);
    std::uint64_t delayed = 0, waited = 0, atOnce = 0;
    const std::uint64_t f = Frame();
    helper.Delay(0.3f, [&] { delayed = Frame(); });
    bool ready = false;
    helper.WaitUntil([&] { return ready; }, [&] { waited = Frame(); });
    helper.WaitUntil([] { return true; }, [&] { atOnce = Frame(); });
    EXPECT_EQ(atOnce, f);
    Step();
    ready = true;
    Step(3);
    EXPECT_EQ(waited, f + 2);
    EXPECT_EQ(delayed, f + 3);
}

TEST_F(SimpleCoroutineTest, EveryFrameActionRunsUntilTerminated) {
    auto& helper = SimpleCoroutine::Create(nullptr, true);
    int frameActions = 0;
    bool finished = false;
    helper.CallCoroutineForEveryFrame([&] { return frameActions == 3; }, [&] { ++frameActions; }, [&] { finished = true; });
    EXPECT_EQ(StepUntil(finished), 3);
    EXPECT_EQ(frameActions, 3);

    try {
        SimpleCoroutine::Create(nullptr, false).CallCoroutineForEveryFrame(nullptr, [] {}, nullptr);
        ADD_FAILURE() << "a missing terminate condition must fail";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Terminate Action important to Call this Coroutine");
    }
}

platform::Routine Note(std::vector<std::string>& notes, std::string name) {
    notes.push_back(name + " begins @" + std::to_string(platform::Time::FrameCount()));
    co_await platform::NextFrame{};
    notes.push_back(name + " ends @" + std::to_string(platform::Time::FrameCount()));
}

TEST_F(SimpleCoroutineTest, RoutinesRunToTheirEndBeforeTheNextOneAndTheCallback) {
    std::vector<std::string> notes;
    auto& owner = engine->CreateObject("Owner").AddComponent<SimpleCoroutine>();
    std::vector<platform::Routine> sequence;
    sequence.push_back(Note(notes, "first"));
    sequence.push_back(Note(notes, "second"));
    bool completed = false;
    const std::uint64_t f = Frame();
    owner.StartRoutine(SimpleCoroutine::MergeSequence(std::move(sequence), [&] {
        notes.push_back("completed @" + std::to_string(Frame()));
        completed = true;
    }, 0.2f));
    StepUntil(completed);
    auto at = [](const char* what, std::uint64_t frame) { return std::string(what) + " @" + std::to_string(frame); };
    EXPECT_THAT(notes, ElementsAre(at("first begins", f), at("first ends", f + 1), at("second begins", f + 3),
                                   at("second ends", f + 4), at("completed", f + 6)));

    bool wrapped = false;
    SimpleCoroutine::Create(nullptr, true).Coroutine(Note(notes, "third"), [&] { wrapped = true; });
    EXPECT_EQ(StepUntil(wrapped), 1);
    EXPECT_NE(engine->Find("Owner"), nullptr) << "a built routine never destroys its runner";
}

TEST_F(SimpleCoroutineTest, FinishingRemovesOnlyWhatTheHelperOwns) {
    struct Case {
        bool onOwnObject;
        bool autoDestruct;
        bool objectStays;
        bool helperStays;
    };
    for (const Case& c : {Case{true, true, false, false}, Case{false, true, true, false}, Case{false, false, true, true},
                          Case{true, false, true, true}}) {
        SCOPED_TRACE(std::string(c.onOwnObject ? "own object" : "given object") +
                     (c.autoDestruct ? ", auto-destructing" : ""));
        platform::SceneObject* given = c.onOwnObject ? nullptr : &engine->CreateObject("Host");
        auto& helper = SimpleCoroutine::Create(given, c.autoDestruct);
        platform::Ref<platform::SceneObject> object = &helper.Object();
        platform::Ref<SimpleCoroutine> ref = &helper;
        EXPECT_EQ(helper.OwnsObject(), c.onOwnObject);
        int finished = 0;
        helper.Delay(0.1f, [&] { ++finished; });
        Step(2);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(static_cast<bool>(object), c.objectStays);
        EXPECT_EQ(static_cast<bool>(ref), c.helperStays);
        if (object) engine->Destroy(*object);
    }
}

TEST_F(SimpleCoroutineTest, StoppingManuallyDropsPendingCallbacks) {
    auto& helper = SimpleCoroutine::Create(nullptr, true);
    platform::Ref<platform::SceneObject> object = &helper.Object();
    int callbacks = 0;
    helper.Delay(0.2f, [&] { ++callbacks; });
    helper.CallCoroutineForEveryFrame([] { return false; }, [] {}, [&] { ++callbacks; });
    Step();
    helper.StopCoroutineManually();
    Step(5);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(object);
}

// A flicked wheel: from 100 units per second, slowing by 50 each second, it covers v²/2f = 100 units in
// 2 s, whatever the frame time, and then stops; either way round.
TEST_F(SimpleCoroutineTest, CoastingSlowsByItsFrictionAndStops) {
    for (const float velocity : {100.f, -100.f}) {
        SCOPED_TRACE(velocity);
        auto& helper = SimpleCoroutine::Create(nullptr, true);
        float moved = 0;
        int frames = 0;
        helper.Coroutine(SimpleCoroutine::CoastEnumerator(velocity, 50, [&](float step) {
            moved += step;
            ++frames;
        }), nullptr);
        Step(30); // 3 s at the fixture's frame time of 0.1 s
        EXPECT_NEAR(moved, velocity, 1e-3f);
        EXPECT_EQ(frames, 20);
    }
    // Without friction nothing would ever stop it: it does not move at all.
    auto& helper = SimpleCoroutine::Create(nullptr, true);
    int frames = 0;
    helper.Coroutine(SimpleCoroutine::CoastEnumerator(100, 0, [&](float) { ++frames; }), nullptr);
    Step(3);
    EXPECT_EQ(frames, 0);
}

} // namespace
