#include "PlatformFixture.h"

#include <gmock/gmock.h>

using namespace platform_test;
using platform::Ref;
using platform::SceneObject;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

class LifecycleTest : public PlatformTest {};

TEST_F(LifecycleTest, HooksRunInTheirContractedOrderOverAComponentsLife) {
    RecordFrames();
    Recorded("A");
    EXPECT_THAT(TakeCalls(), ElementsAre("A.Awake", "A.OnEnable"));

    Step(2);
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 1", "A.Start", "A.Update", "A.LateUpdate", //
                                         "frame 2", "A.Update", "A.LateUpdate"));

    engine->Find("A")->Destroy();
    EXPECT_THAT(TakeCalls(), ElementsAre("A.OnDisable", "A.OnDestroy"));
    Step();
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 3"));
}

TEST_F(LifecycleTest, AComponentAddedDuringAFrameWakesAtOnceAndStartsNextFrame) {
    RecordFrames();
    Recorder& a = Recorded("A");
    SceneObject& b = engine->CreateObject("B");
    Step();
    TakeCalls();
    a.On("Update", [&](Recorder& self) {
        b.AddComponent<Recorder>();
        self.actions.clear();
    });

    Step(2);
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 2", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate", //
                                         "frame 3", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                         "B.LateUpdate"));
}

TEST_F(LifecycleTest, ADisabledComponentWakesButIsNotEnabledStartedOrUpdated) {
    SceneObject& object = engine->CreateObject("A");
    object.SetActive(false);
    Recorder& recorder = object.AddComponent<Recorder>();
    recorder.SetEnabled(false);
    object.SetActive(true);
    Step(2);
    EXPECT_THAT(TakeCalls(), ElementsAre("A.Awake"));

    // Enabled and disabled again before its first frame: it starts once, when it is next enabled.
    recorder.SetEnabled(true);
    recorder.SetEnabled(false);
    Step();
    recorder.SetEnabled(true);
    Step();
    recorder.SetEnabled(false);
    Step();
    EXPECT_THAT(TakeCalls(), ElementsAre("A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.Update",
                                         "A.LateUpdate", "A.OnDisable"));
}

TEST_F(LifecycleTest, SetActiveOnAParentDisablesAndEnablesItsSubtree) {
    Recorder& parent = Recorded("Parent");
    Recorder& child = Recorded("Child", &parent.Object());
    SceneObject& hidden = engine->CreateObject("Hidden", &child.Object());
    hidden.SetActive(false);
    hidden.AddComponent<Recorder>();
    Step();
    TakeCalls();

    parent.Object().SetActive(false);
    EXPECT_FALSE(child.Object().ActiveInHierarchy());
    EXPECT_TRUE(child.Object().ActiveSelf());
    Step(2);
    EXPECT_THAT(TakeCalls(), ElementsAre("Parent.OnDisable", "Child.OnDisable"));

    parent.Object().SetActive(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("Parent.OnEnable", "Child.OnEnable"));

    // An object that was never active wakes the first time it is.
    hidden.SetActive(true);
    EXPECT_THAT(TakeCalls(), ElementsAre("Hidden.Awake", "Hidden.OnEnable"));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
    RecordFrames();
    Recorder& a = Recorded("A");
    Recorded("B");
    Ref<SceneObject> b = engine->Find("B");
    Step();
    TakeCalls();

    bool validInLateUpdate = false;
    bool markedInLateUpdate = false;
    a.On("Update", [&](Recorder&) { engine->Destroy(*b); });
    a.On("LateUpdate", [&](Recorder&) {
        validInLateUpdate = static_cast<bool>(b);
        markedInLateUpdate = b && b->IsDestroyed();
    });
    Step();

    // B is not updated once destroyed, but it is still there for the rest of the frame.
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 2", "A.Update", "A.LateUpdate", "B.OnDisable", "B.OnDestroy"));
    EXPECT_TRUE(validInLateUpdate);
    EXPECT_TRUE(markedInLateUpdate);
    EXPECT_FALSE(b);
    EXPECT_EQ(engine->Find("B"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysItsWholeSubtree) {
    Recorder& parent = Recorded("Parent");
    Recorder& child = Recorded("Child", &parent.Object());
    Recorder& grandchild = Recorded("Grandchild", &child.Object());
    Ref<Recorder> refs[] = {parent, child, grandchild};
    Step();
    TakeCalls();

    parent.On("Update", [](Recorder& self) { self.Object().Destroy(); });
    Step();
    for (const auto& ref : refs) EXPECT_FALSE(ref);

    const auto recorded = TakeCalls();
    for (const std::string name : {"Parent", "Child", "Grandchild"}) {
        const auto disable = std::find(recorded.begin(), recorded.end(), name + ".OnDisable");
        const auto destroy = std::find(recorded.begin(), recorded.end(), name + ".OnDestroy");
        ASSERT_NE(disable, recorded.end()) << name;
        EXPECT_LT(disable, destroy) << name;
    }
    // The children were marked with the parent: none of them was updated in that frame.
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "Child.Update"), 0);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsItsObject) {
    Recorder& recorder = Recorded("A");
    SceneObject& object = recorder.Object();
    object.AddComponent<TestPart>();
    Step();
    TakeCalls();

    recorder.On("Update", [](Recorder& self) { self.Destroy(); });
    Step();
    EXPECT_THAT(TakeCalls(), ElementsAre("A.Update", "A.OnDisable", "A.OnDestroy"));
    EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
    EXPECT_NE(object.GetComponent<TestPart>(), nullptr);
    Step();
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

// Objects made or loaded between frames, by the game's setup or a test, may destroy themselves in their
// first hooks; the object must outlive the hook that destroys it.
TEST_F(LifecycleTest, AnObjectDestroyingItselfInAwakeBetweenFramesGoesAtTheEndOfTheNextFrame) {
    SceneObject& object = engine->CreateObject("A");
    object.SetActive(false);
    Ref<Recorder> recorder = object.AddComponent<Recorder>();
    recorder->On("Awake", [](Recorder& self) {
        self.Object().Destroy();
        Note(self.Name() + " still here");
    });
    object.SetActive(true);
    EXPECT_TRUE(recorder);
    Step();
    EXPECT_FALSE(recorder);
    // Destroyed before it was enabled: it never is.
    EXPECT_THAT(TakeCalls(), ElementsAre("A.Awake", "A still here", "A.OnDestroy"));
}

struct ThrowingHook {
    const char* hook;
    bool standard; // a std::exception, or anything else
};

class HookErrorTest : public LifecycleTest, public ::testing::WithParamInterface<ThrowingHook> {};

TEST_P(HookErrorTest, AnErrorInAHookIsLoggedAndTheFrameGoesOn) {
    expectLogErrors = true;
    const ThrowingHook param = GetParam();
    SceneObject& faulty = engine->CreateObject("Faulty");
    faulty.SetActive(false);
    Recorder& recorder = faulty.AddComponent<Recorder>();
    recorder.On(param.hook, [standard = param.standard](Recorder&) {
        if (standard) throw std::runtime_error("jammed");
        throw 42;
    });
    faulty.SetActive(true);
    Recorded("Other");
    Step(2);
    faulty.Destroy();
    Step();

    const auto recorded = TakeCalls();
    for (const std::string hook : {"Awake", "OnEnable", "Start", "Update", "LateUpdate"}) {
        const bool everyFrame = hook == "Update" || hook == "LateUpdate";
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "Other." + hook), everyFrame ? 3 : 1) << hook;
    }
    EXPECT_THAT(recorded, ::testing::Contains("Faulty.OnDestroy"));
    std::string line;
    for (const auto& entry : engine->Log().Entries())
        if (entry.level == platform::LogLevel::Error) line = entry.message;
    EXPECT_THAT(line, HasSubstr(std::string(".") + param.hook));
    EXPECT_THAT(line, HasSubstr("'Faulty'"));
    if (param.standard) {
        EXPECT_THAT(line, HasSubstr("jammed"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryHook, HookErrorTest,
                         ::testing::Values(ThrowingHook{"Awake", true}, ThrowingHook{"OnEnable", true},
                                           ThrowingHook{"Start", true}, ThrowingHook{"Update", true},
                                           ThrowingHook{"LateUpdate", true}, ThrowingHook{"OnDisable", true},
                                           ThrowingHook{"OnDestroy", true}, ThrowingHook{"Update", false}),
                         [](const auto& named) {
                             return std::string(named.param.hook) + (named.param.standard ? "" : "NotStandard");
                         });

} // namespace
