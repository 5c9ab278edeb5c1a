/*
 * Checks how scenes replace one another: at once when LoadScene is called between frames, at the
 * end of the frame when called from an Update, and over several frames with LoadSceneAsync. The
 * fixture notes SceneLoaded in the same record as the component calls, so the tests can compare
 * the order of teardown, waking and announcement. TakeCalls empties that record, which lets a test
 * drop the calls of its setup. BadSceneTest takes the same three routes with broken content and
 * expects the current scene to stay.
 */
#include "PlatformFixture.h"

#include "platform/Error.h"
#include "support/Need.h"

#include <gmock/gmock.h>

using namespace platform_test;
using platform::AsyncOperation;
using platform::ContentError;
using platform::Ref;
using platform::SceneObject;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class SceneTest : public PlatformTest {
protected:
    SceneTest() {
        loaded = platform::Subscription(engine->Scenes().SceneLoaded, [](platform::Scene& scene, platform::LoadSceneMode) {
            Note("SceneLoaded " + scene.Name());
        });
    }

    std::string ActiveSceneName() { return engine->Scenes().ActiveScene().Name(); }

    // A call that is not found gives the size, past the real indices, so an EXPECT_LT whose left
    // call is missing fails.
    static std::ptrdiff_t IndexOf(const std::vector<std::string>& recorded, const std::string& call) {
        return std::find(recorded.begin(), recorded.end(), call) - recorded.begin();
    }

    platform::Subscription loaded;
};

TEST_F(SceneTest, LoadingASceneReplacesTheOldOneAndKeepsTheSurvivors) {
    engine->Scenes().LoadScene("Armory");
    EXPECT_THAT(TakeCalls(), ElementsAre("Keeper.Awake", "Keeper.OnEnable", "Rack.Awake", "Rack.OnEnable",
                                         "SceneLoaded Armory"));
    Ref<SceneObject> keeper = engine->Find("Keeper");
    Ref<SceneObject> rack = engine->Find("Rack");
    engine->DontDestroyOnLoad(*keeper);
    // Belongs to the active scene and is no survivor, so it must go with Armory although the load
    // did not create it.
    Recorded("Loose");
    // Gets the pending Start calls out of the way, so the next list holds only the change of
    // scene. This is frame 1, hence "frame 2" further down.
    Step();
    TakeCalls();

    RecordFrames();
    engine->Scenes().LoadScene("Range");
    EXPECT_EQ(ActiveSceneName(), "Range");
    // The old objects end first; the new ones wake, and the scene is announced before anything starts.
    EXPECT_THAT(TakeCalls(), ElementsAre("Rack.OnDisable", "Rack.OnDestroy", "Loose.OnDisable", "Loose.OnDestroy",
                                         "Lane1.Awake", "Lane1.OnEnable", "Lane2.Awake", "Lane2.OnEnable",
                                         "Lane3.Awake", "Lane3.OnEnable", "SceneLoaded Range"));
    EXPECT_FALSE(rack);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(engine->Find("Keeper"), keeper.Get());
    // Lane2's holder points at an object under Lane3, a root that wakes later, so the load must
    // link objects across roots.
    EXPECT_EQ(Need(Need(engine->Find("Lane2")).GetComponent<TestHolder>()).target.Get(),
              engine->Find("Lane3/Target"));

    Step();
    const auto recorded = TakeCalls();
    EXPECT_THAT(std::vector<std::string>(recorded.begin(), recorded.begin() + 4),
                ElementsAre("frame 2", "Lane1.Start", "Lane2.Start", "Lane3.Start"));
    EXPECT_THAT(recorded, Contains("Keeper.Update"));
}

TEST_F(SceneTest, ALoadAskedForDuringAFrameHappensAtItsEnd) {
    engine->Scenes().LoadScene("Range");
    Step();
    TakeCalls();
    Recorder& lane = *engine->Find("Lane1")->GetComponent<Recorder>();
    lane.On("Update", [](Recorder& self) { self.Engine().Scenes().LoadScene("Armory"); });
    Step();
    const auto recorded = TakeCalls();
    // The old scene completes its frame, down to the last LateUpdate, before its objects are
    // disabled; the Update that asked for the load keeps its own object while it runs.
    EXPECT_LT(IndexOf(recorded, "Lane3.LateUpdate"), IndexOf(recorded, "Lane1.OnDisable"));
    EXPECT_EQ(recorded.back(), "SceneLoaded Armory");
    EXPECT_EQ(ActiveSceneName(), "Armory");
}

TEST_F(SceneTest, AHeldAsyncLoadWaitsAtNinetyPercentUntilActivationIsAllowed) {
    engine->Scenes().LoadScene("Armory");
    Step();
    TakeCalls();

    auto operation = engine->Scenes().LoadSceneAsync("Range");
    // Set before the first Step, so the scene cannot be switched as soon as it is built.
    operation->SetAllowSceneActivation(false);
    int completions = 0;
    platform::Subscription completed(operation->Completed, [&](AsyncOperation& done) {
        ++completions;
        Note("Completed at " + std::to_string(done.Progress()));
    });
    EXPECT_FLOAT_EQ(operation->Progress(), 0.f);

    std::vector<float> progress;
    for (int frame = 0; frame < 6; ++frame) {
        Step();
        progress.push_back(operation->Progress());
    }
    // Progress grows by 0.3 in each of three frames, then stands while activation is held: index 5
    // is still 0.9.
    for (auto [got, want] : {std::pair{progress[0], 0.3f}, {progress[1], 0.6f}, {progress[2], 0.9f}, {progress[5], 0.9f}})
        EXPECT_NEAR(got, want, 1e-5f);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(ActiveSceneName(), "Armory");
    auto recorded = TakeCalls();
    // Armory keeps updating through the six frames of loading and holding.
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), "Rack.Update"), 6);
    EXPECT_THAT(recorded, Not(Contains("Lane1.Awake")));

    operation->SetAllowSceneActivation(true);
    Step();
    EXPECT_FLOAT_EQ(operation->Progress(), 1.f);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->Failed());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(ActiveSceneName(), "Range");
    recorded = TakeCalls();
    EXPECT_LT(IndexOf(recorded, "Rack.OnDestroy"), IndexOf(recorded, "Lane1.Awake"));
    EXPECT_LT(IndexOf(recorded, "Lane3.OnEnable"), IndexOf(recorded, "SceneLoaded Range"));
    // Completed comes after SceneLoaded, with the progress already at 1, which std::to_string
    // writes with six decimals.
    EXPECT_EQ(recorded.back(), "Completed at 1.000000");
    EXPECT_EQ(Need(Need(engine->Find("Lane2")).GetComponent<TestHolder>()).target.Get(),
              engine->Find("Lane3/Target"));
}

// The start-up waits for 0.9 itself: nine roots made 0.9 x 9 / 9 = 0.89999992 and the wait never ended.
TEST_F(SceneTest, AHeldLoadOfAnyNumberOfRootsStandsAtExactlyNinetyPercentOnceBuilt) {
    auto operation = engine->Scenes().LoadSceneAsync("Nine");
    operation->SetAllowSceneActivation(false);
    Step(12);
    // Exact on purpose: EXPECT_FLOAT_EQ would accept 0.89999992 too.
    EXPECT_EQ(operation->Progress(), 0.9f);
}

class BadSceneTest : public SceneTest, public ::testing::WithParamInterface<const char*> {
protected:
    BadSceneTest() {
        engine->Scenes().LoadScene("Armory");
        Step();
        TakeCalls();
        rack = engine->Find("Rack");
        // Counted once Armory stands, so an object left by a failed load would raise the number.
        objects = ObjectCount();
    }

    // The current scene is as it was and nothing of the bad one is left.
    void ExpectSceneIntact() {
        EXPECT_EQ(ActiveSceneName(), "Armory");
        EXPECT_TRUE(rack);
        EXPECT_EQ(ObjectCount(), objects);
        // Armory has no TestHolder, so one still alive could only come from the failed load.
        EXPECT_EQ(TestHolder::live, 0);
        const auto recorded = TakeCalls();
        EXPECT_THAT(recorded, Not(Contains("Fine.Awake")));
        EXPECT_THAT(recorded, Not(Contains("Rack.OnDisable")));
    }

    std::string Scene() const { return GetParam(); }
    std::string File() const { return "scenes/" + Scene() + ".json"; }

    Ref<SceneObject> rack;
    std::size_t objects = 0;
};

TEST_P(BadSceneTest, ALoadBetweenFramesThrowsAndKeepsTheScene) {
    try {
        engine->Scenes().LoadScene(Scene());
        ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.File(), File());
    }
    ExpectSceneIntact();
}

TEST_P(BadSceneTest, ALoadDuringAFrameIsLoggedAndKeepsTheScene) {
    expectLogErrors = true;
    rack->GetComponent<Recorder>()->On("Update", [this](Recorder& self) {
        self.Engine().Scenes().LoadScene(Scene());
        // Step(2) runs Update twice; without this a second load would log a second error and break
        // the count of 1.
        self.actions.clear();
    });
    Step(2);
    ASSERT_EQ(engine->Log().CountAtLeast(platform::LogLevel::Error), 1u) << LogText();
    EXPECT_TRUE(engine->Log().Contains("Scene '" + Scene() + "' failed to load: " + File()));
    ExpectSceneIntact();
}

// Bad content does not throw from LoadSceneAsync: the failure shows later in the operation, which
// still counts as done and calls Completed once.
TEST_P(BadSceneTest, AnAsyncLoadFailsAndKeepsTheScene) {
    expectLogErrors = true;
    auto operation = engine->Scenes().LoadSceneAsync(Scene());
    int completions = 0;
    platform::Subscription completed(operation->Completed, [&](AsyncOperation&) { ++completions; });
    Step(4);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->Failed());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(engine->Log().Contains("Scene '" + Scene() + "' failed to load: " + File())) << LogText();
    ExpectSceneIntact();
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSceneTest, ::testing::Values("Broken", "BrokenJson"));

TEST_F(SceneTest, BadSceneContentNamesThePlaceOfTheFault) {
    try {
        engine->Scenes().LoadScene("Broken");
        ADD_FAILURE() << "no error";
    } catch (const ContentError& error) {
        // The path counts from 0: the second object, its first component.
        EXPECT_STREQ(error.what(), "scenes/Broken.json: /objects/1/components/0/type: unknown component type 'NoSuchPart'");
    }
    EXPECT_THROW(engine->Scenes().LoadScene("Nowhere"), platform::Error);
    // An unknown name is refused in the call itself, so no operation comes back to be watched.
    EXPECT_THROW(engine->Scenes().LoadSceneAsync("Nowhere"), platform::Error);
}

TEST_F(SceneTest, AChildTakenOffASurvivorStaysWithTheSurvivors) {
    engine->Scenes().LoadScene("Armory");
    SceneObject& keeper = *engine->Find("Keeper");
    Ref<SceneObject> sling = engine->CreateObject("Sling", &keeper);
    engine->DontDestroyOnLoad(keeper);
    engine->Scenes().LoadScene("Range");

    // As a root, sling stays in its old parent's surviving scene rather than joining Range, the
    // active one. The next load replaces Range and would otherwise destroy it.
    sling->SetParent(nullptr);
    EXPECT_EQ(&sling->Scene(), &engine->Scenes().SurvivingScene());
    engine->Scenes().LoadScene("Armory");
    EXPECT_TRUE(sling);
    EXPECT_EQ(engine->Find("Sling"), sling.Get());
}

} // namespace
