/*
 * Pins down when the engine calls a component's hooks, from Awake to OnDestroy, and when objects
 * really go away. Recorder components note their hook calls in one shared list, and the tests
 * compare that list with the exact order expected. Actions attached to a hook let a test add,
 * destroy or throw in the middle of a frame. TakeCalls also empties the list, so each check covers
 * only what happened since the last one. Further tests check which hooks a type is ticked for and
 * how a long list of children survives removals.
 */
#include "PlatformFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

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
    // Awake and OnEnable run while the component is being added, before any frame; Start waits for
    // the first one.
    EXPECT_THAT(TakeCalls(), ElementsAre("A.Awake", "A.OnEnable"));

    Step(2);
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 1", "A.Start", "A.Update", "A.LateUpdate", //
                                         "frame 2", "A.Update", "A.LateUpdate"));

    // Between frames and outside a hook there is nothing to wait for, so both closing hooks run
    // inside this call. Compare the destruction in the middle of a frame further down.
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
    // Drops the calls of frame 1, so the check below starts at frame 2.
    TakeCalls();
    a.On("Update", [&](Recorder& self) {
        b.AddComponent<Recorder>();
        // Makes the action run once. Left in place, it would add another Recorder to B in frame 3.
        self.actions.clear();
    });

    Step(2);
    // B wakes in the middle of A's Update but gets no LateUpdate in frame 2, as it has not started
    // yet. In frame 3 its Start comes before the first Update of the frame, A's included.
    EXPECT_THAT(TakeCalls(), ElementsAre("frame 2", "A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate", //
                                         "frame 3", "B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                         "B.LateUpdate"));
}

TEST_F(LifecycleTest, ADisabledComponentWakesButIsNotEnabledStartedOrUpdated) {
    SceneObject& object = engine->CreateObject("A");
    // Adding to an inactive object holds Awake back, which leaves time to disable the component
    // first. When the object turns active, Awake is then the only hook to run.
    object.SetActive(false);
    Recorder& recorder = object.AddComponent<Recorder>();
    recorder.SetEnabled(false);
    object.SetActive(true);
    Step(2);
    EXPECT_THAT(TakeCalls(), ElementsAre("A.Awake"));

    // Enabled and disabled again before its first frame: it starts once, when it is next enabled.
    recorder.SetEnabled(true);
    recorder.SetEnabled(false);
    // The component is disabled again by now, so this frame calls nothing and the Start stays due.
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
    // Child is made under Parent's object, and Hidden under Child's, so one switch on Parent
    // reaches all three.
    Recorder& child = Recorded("Child", &parent.Object());
    SceneObject& hidden = engine->CreateObject("Hidden", &child.Object());
    hidden.SetActive(false);
    // Hidden is already inactive, so this Recorder does not wake, and none of its calls appear
    // until the end of the test.
    hidden.AddComponent<Recorder>();
    Step();
    TakeCalls();

    parent.Object().SetActive(false);
    EXPECT_FALSE(child.Object().ActiveInHierarchy());
    // The parent's switch leaves the child's own flag alone. That is how the subtree can come back
    // as it was, with Child enabled and Hidden still off.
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
    // A Ref turns false once its object is gone, so it can still be asked after the destruction,
    // where a plain reference could not.
    Ref<SceneObject> b = engine->Find("B");
    Step();
    TakeCalls();

    bool validInLateUpdate = false;
    bool markedInLateUpdate = false;
    // A comes before B in the update order, so B is marked before its turn and its Update is
    // skipped.
    a.On("Update", [&](Recorder&) { engine->Destroy(*b); });
    a.On("LateUpdate", [&](Recorder&) {
        validInLateUpdate = static_cast<bool>(b);
        // The Ref is tested first, so a B that had gone too early would fail the test instead of
        // being dereferenced.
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
    // Taken while all three are alive; the plain references must not be used once the subtree is
    // gone.
    Ref<Recorder> refs[] = {parent, child, grandchild};
    Step();
    TakeCalls();

    parent.On("Update", [](Recorder& self) { self.Object().Destroy(); });
    Step();
    for (const auto& ref : refs) EXPECT_FALSE(ref);

    const auto recorded = TakeCalls();
    for (const std::string name : {"Parent", "Child", "Grandchild"}) {
        // The positions in the list stand for time. For each object OnDisable must come before
        // OnDestroy, while the order between the objects is left open.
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
    // Taken before the component is destroyed: after the next step recorder no longer refers to
    // anything, but the object lives on.
    SceneObject& object = recorder.Object();
    object.AddComponent<TestPart>();
    Step();
    TakeCalls();

    recorder.On("Update", [](Recorder& self) { self.Destroy(); });
    Step();
    // The component gets no LateUpdate after it destroyed itself in Update, and its closing hooks
    // run at the end of the same frame.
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
    // Kept inactive so that the action can be attached before Awake runs; on an active object
    // AddComponent would call Awake at once.
    object.SetActive(false);
    Ref<Recorder> recorder = object.AddComponent<Recorder>();
    recorder->On("Awake", [](Recorder& self) {
        self.Object().Destroy();
        // Runs after the Destroy call and still uses the component, which shows that the object
        // was not freed under its own hook.
        Note(self.Name() + " still here");
    });
    object.SetActive(true);
    EXPECT_TRUE(recorder);
    Step();
    EXPECT_FALSE(recorder);
    // Destroyed before it was enabled: it never is.
    EXPECT_THAT(TakeCalls(), ElementsAre("A.Awake", "A still here", "A.OnDestroy"));
}

// One case: the hook that throws, and the kind of thing it throws. The hook's name also goes into
// the test's name and is looked for in the log.
struct ThrowingHook {
    const char* hook;
    bool standard; // a std::exception, or anything else
};

// Takes the parameter through WithParamInterface because LifecycleTest is already a test class;
// TestWithParam would bring in a second Test base.
class HookErrorTest : public LifecycleTest, public ::testing::WithParamInterface<ThrowingHook> {};

// Lets one hook of Faulty throw and checks that Other, a component beside it, still gets all of
// its calls and that the log names the culprit.
TEST_P(HookErrorTest, AnErrorInAHookIsLoggedAndTheFrameGoesOn) {
    // Every case logs an error on purpose, so this is set before the first hook can throw.
    expectLogErrors = true;
    const ThrowingHook param = GetParam();
    SceneObject& faulty = engine->CreateObject("Faulty");
    // Inactive until the action is attached, as the hook that throws may be Awake or OnEnable.
    faulty.SetActive(false);
    Recorder& recorder = faulty.AddComponent<Recorder>();
    recorder.On(param.hook, [standard = param.standard](Recorder&) {
        if (standard) throw std::runtime_error("jammed");
        throw 42;
    });
    faulty.SetActive(true);
    // Made after Faulty, so an error that cut the frame short would cost Other its calls.
    Recorded("Other");
    Step(2);
    // Brings on OnDisable and OnDestroy for the cases in which one of those throws. The step after
    // it shows that frames go on afterwards.
    faulty.Destroy();
    Step();

    const auto recorded = TakeCalls();
    for (const std::string hook : {"Awake", "OnEnable", "Start", "Update", "LateUpdate"}) {
        const bool everyFrame = hook == "Update" || hook == "LateUpdate";
        // Other lives through 2 + 1 = 3 steps, so it has three calls of each frame hook and one of
        // each of the others.
        EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "Other." + hook), everyFrame ? 3 : 1) << hook;
    }
    // Holds for every case: an earlier error, even one in Awake, does not keep the component from
    // its OnDestroy.
    EXPECT_THAT(recorded, ::testing::Contains("Faulty.OnDestroy"));
    std::string line;
    // Keeps the last error in the log, as a hook that throws in several frames may log more than
    // one.
    for (const auto& entry : engine->Log().Entries())
        if (entry.level == platform::LogLevel::Error) line = entry.message;
    EXPECT_THAT(line, HasSubstr(std::string(".") + param.hook));
    EXPECT_THAT(line, HasSubstr("'Faulty'"));
    // Only a std::exception carries a message. For the thrown int, the hook and the object's name
    // are all that is checked.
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
                             // The suffix keeps the two Update cases apart, as "Update" and
                             // "UpdateNotStandard"; test names must be unique.
                             return std::string(named.param.hook) + (named.param.standard ? "" : "NotStandard");
                         });

} // namespace

namespace frame_hooks {
struct Counts {
    int updates = 0;
    int lateUpdates = 0;
};
// Shared by all the components below and not reset between tests, so a test that counts must clear
// it first.
inline Counts counts;

class Quiet : public platform::Component {};
class Updating : public platform::Component {
protected:
    void Update() override { ++counts.updates; }
};
class LateOnly : public platform::Component {
protected:
    void LateUpdate() override { ++counts.lateUpdates; }
};
// Declares no hook of its own, so an override found in a base class must count too.
class InheritsUpdate : public Updating {};
// The override is private. That does not change virtual calls, so the hook must be found all the
// same.
class PrivateOverride : public platform::Component {
private:
    void Update() override { ++counts.updates; }
};
class FinalUpdating final : public platform::Component {
protected:
    void Update() override { ++counts.updates; }
};
} // namespace frame_hooks

// The checks are static_asserts, so a wrong answer stops the build and running the test adds
// nothing.
TEST(FrameHooksTest, ATypeIsTickedOnlyForTheHooksItOrOneOfItsBasesOverrides) {
    using namespace frame_hooks;
    static_assert(platform::FrameHooksOf<Quiet>() == platform::NoFrameHook);
    static_assert(platform::FrameHooksOf<Updating>() == platform::UpdateHook);
    static_assert(platform::FrameHooksOf<LateOnly>() == platform::LateUpdateHook);
    static_assert(platform::FrameHooksOf<InheritsUpdate>() == platform::UpdateHook);
    static_assert(platform::FrameHooksOf<PrivateOverride>() == platform::UpdateHook);
    // The exception: a final type is given both hooks, although this one overrides only Update.
    static_assert(platform::FrameHooksOf<FinalUpdating>() ==
                  (platform::UpdateHook | platform::LateUpdateHook));
    static_assert(platform::FrameHooksOf<Recorder>() == (platform::UpdateHook | platform::LateUpdateHook));
}

TEST_F(LifecycleTest, ComponentsAddedAtRunTimeAreTickedForTheHooksTheyHave) {
    using namespace frame_hooks;
    counts = {};
    SceneObject& object = engine->CreateObject("A");
    object.AddComponent<Quiet>();
    object.AddComponent<InheritsUpdate>();
    Step();
    EXPECT_EQ(counts.updates, 1);

    // Added inside an update: ticked from the frame after its Start, through either hook.
    Recorder& adder = Recorded("Adder");
    adder.On("Update", [&](Recorder& self) {
        self.Object().AddComponent<PrivateOverride>();
        self.Object().AddComponent<LateOnly>();
        self.actions.clear();
    });
    Step(3);
    // One update from the first step, three from InheritsUpdate in these steps, and two from
    // PrivateOverride, which was added in the first of the three and is ticked in the other two: 6
    // in all.
    EXPECT_EQ(counts.updates, 1 + 3 + 2);
    EXPECT_EQ(counts.lateUpdates, 2);

    // A destroyed one leaves its place; the others keep being ticked in order.
    object.GetComponent<InheritsUpdate>()->Destroy();
    Step();
    // InheritsUpdate is gone, so this step adds one update, from PrivateOverride, and one late
    // update, from LateOnly.
    EXPECT_EQ(counts.updates, 6 + 1);
    EXPECT_EQ(counts.lateUpdates, 3);
}

// "C12": built by appending (GCC's release build misreads "C" + text as an overlapping copy).
std::string Sibling(std::size_t index) {
    std::string name = "C";
    name += std::to_string(index);
    return name;
}

TEST_F(LifecycleTest, ManySiblingsDestroyedOneByOneEachEndOnceAndTheRestKeepTheirOrder) {
    SceneObject& parent = engine->CreateObject("Parent");
    constexpr int Count = 300;
    // Indexed by number, so children[151] is C151. The pointers stay here after their objects are
    // destroyed; once the even ones are gone, only odd indexes may be used.
    std::vector<Recorder*> children;
    for (int i = 0; i < Count; ++i) children.push_back(&Recorded(Sibling(static_cast<std::size_t>(i)), &parent));
    TakeCalls();

    // Between frames, every other one from the front, then from the back: each goes at once.
    for (int i = 0; i < Count; i += 2) engine->Destroy(children[static_cast<std::size_t>(i)]->Object());
    // Each object's two hooks stand together, before those of the next one, because each Destroy
    // call finishes before the next begins.
    std::vector<std::string> expected;
    for (int i = 0; i < Count; i += 2)
        for (const char* hook : {".OnDisable", ".OnDestroy"})
            expected.push_back(Sibling(static_cast<std::size_t>(i)) + hook);
    EXPECT_EQ(TakeCalls(), expected);
    // C1, C3 up to C299 are left, 150 children, so the child at place i must be C(2i + 1).
    ASSERT_EQ(parent.ChildCount(), static_cast<std::size_t>(Count / 2));
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
        EXPECT_EQ(parent.Child(i).Name(), Sibling(2 * i + 1));
    EXPECT_EQ(parent.Find("C151"), &children[151]->Object());
    EXPECT_EQ(parent.Find("C150"), nullptr);

    // Destroying while walking the children: the walk goes on over those still there.
    std::vector<std::string> walked;
    // The list shrinks under the walk. Of C1, C3, C5 and so on, the 1st, 3rd, 5th visited are
    // destroyed while they are the current child.
    for (SceneObject* child : parent.Children()) {
        walked.push_back(child->Name());
        if (walked.size() % 2 == 1) engine->Destroy(*child);
        // Removes a child the walk has not reached yet. It must not be visited, which leaves 149
        // of the 150 and C297 as the last one.
        if (walked.size() == 1) engine->Destroy(parent.Child(parent.ChildCount() - 1)); // C299
    }
    EXPECT_EQ(walked.size(), static_cast<std::size_t>(Count / 2 - 1));
    EXPECT_EQ(walked.back(), "C297");
    // Of the 149 visited, the 75 at odd places went, the last of them C297. That leaves 74, from
    // C3 to C295.
    ASSERT_EQ(parent.ChildCount(), static_cast<std::size_t>(Count / 4 - 1));
    EXPECT_EQ(parent.Child(0).Name(), "C3");
    EXPECT_EQ(parent.Child(parent.ChildCount() - 1).Name(), "C295");

    // Inside a frame, the rest go together at its end, children before parents as always.
    children[3]->On("Update", [&](Recorder&) {
        for (SceneObject* child : parent.Children()) child->Destroy();
        // The children are marked already when the parent is destroyed, so this must not end any
        // of them a second time.
        parent.Destroy();
    });
    TakeCalls();
    Step();
    const std::vector<std::string> ended = TakeCalls();
    // Parent has no Recorder, so the count is that of the 74 children. A child ended twice would
    // push it higher.
    EXPECT_EQ(std::count_if(ended.begin(), ended.end(),
                            [](const std::string& call) { return call.ends_with(".OnDestroy"); }),
              Count / 4 - 1);
    EXPECT_EQ(engine->Find("Parent"), nullptr);
    EXPECT_EQ(ObjectCount(), 0u);
}
