/*
 * Checks the rules an engine keeps over its life: one at a time, objects found only while they are
 * active and not marked for destruction, a fixed order at its end, and frames that never nest.
 * Each test starts with the fixture's engine already running and drives it with Step, hooking into
 * a frame through a Recorder callback or the FrameStarted event. Tests that end the engine do so
 * by resetting the fixture's pointer, after which the engine must not be touched until a new one
 * is made.
 */
#include "PlatformFixture.h"

#include "platform/Error.h"

#include <gmock/gmock.h>

#include <fstream>

using namespace platform_test;
using platform::SceneObject;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

class EngineCoreTest : public PlatformTest {};

platform::EngineOptions OptionsFor(const std::filesystem::path& dataFolder) {
    platform::EngineOptions options;
    options.dataFolder = dataFolder;
    options.contentFolder = TestContentFolder();
    options.fixedFrameTime = 0.1f;
    options.echoLog = false;
    return options;
}

TEST_F(EngineCoreTest, OnlyOneEngineRunsAtATime) {
    // A folder of its own rules out a clash over data files, so the throw below can only come from
    // the engine that is already running.
    platform::TemporaryFolder other("armory-forge-second");
    EXPECT_THROW(platform::Engine{OptionsFor(other.Path())}, platform::Error);
    EXPECT_EQ(&platform::Engine::Current(), engine.get());

    engine.reset();
    EXPECT_EQ(platform::Engine::CurrentOrNull(), nullptr);
    EXPECT_THROW(platform::Engine::Current(), platform::Error);

    // An engine that cannot start leaves the place free for the next one.
    std::ofstream(other.Path() / "taken") << "a file, not a folder";
    // The path runs through a regular file, so the data folder cannot be created and the
    // constructor throws.
    EXPECT_THROW(platform::Engine{OptionsFor(other.Path() / "taken" / "data")}, platform::Error);
    EXPECT_EQ(platform::Engine::CurrentOrNull(), nullptr);
    engine = std::make_unique<platform::Engine>(OptionsFor(other.Path()));
    EXPECT_EQ(&platform::Engine::Current(), engine.get());
}

TEST_F(EngineCoreTest, FindingSkipsInactiveAndDestroyedObjects) {
    SceneObject& rack = engine->CreateObject("Rack");
    SceneObject& shown = engine->CreateObject("Rifle", &rack);
    shown.SetTag("Gun");
    SceneObject& stored = engine->CreateObject("Pistol", &engine->CreateObject("Locker"));
    // The tag is on the child while the parent is the one switched off, so the searches must look
    // at the ancestors too.
    stored.SetTag("Gun");
    stored.Parent()->SetActive(false);
    SceneObject& doomed = engine->CreateObject("Shotgun");
    doomed.SetTag("Gun");
    doomed.AddComponent<TestPart>();

    EXPECT_EQ(engine->Find("Rifle"), &shown);
    EXPECT_EQ(engine->Find("Rack/Rifle"), &shown);
    EXPECT_EQ(engine->Find("Pistol"), nullptr);
    EXPECT_EQ(engine->Find("Locker/Pistol"), nullptr);
    EXPECT_EQ(engine->Find("Locker"), nullptr);
    // Both Rifle and Shotgun match here; the test expects the one created first.
    EXPECT_EQ(engine->FindWithTag("Gun"), &shown);
    EXPECT_THAT(engine->FindObjectsWithTag("Gun"), UnorderedElementsAre(&shown, &doomed));
    EXPECT_EQ(engine->FindObjectOfType<TestPart>(), doomed.GetComponent<TestPart>());

    // Marked for destruction in this frame: already gone for searches.
    Recorder& destroyer = Recorded("Destroyer");
    std::vector<SceneObject*> foundAfter;
    destroyer.On("Update", [&](Recorder& self) {
        // Destroying and searching inside one Update shows the effect before the frame has ended.
        doomed.Destroy();
        foundAfter = self.Engine().FindObjectsWithTag("Gun");
    });
    Step();
    EXPECT_THAT(foundAfter, ElementsAre(&shown));
    EXPECT_EQ(engine->FindObjectOfType<TestPart>(), nullptr);

    stored.Parent()->SetActive(true);
    // The same path failed while Locker was inactive, so the object was only skipped, not lost.
    EXPECT_EQ(engine->Find("Locker/Pistol"), &stored);
}

TEST_F(EngineCoreTest, EndingTheEngineEndsEveryObjectThenRunsTheClassWideClears) {
    Recorded("InScene");
    Recorder& kept = Recorded("Kept");
    engine->DontDestroyOnLoad(kept.Object());
    Step();
    TakeCalls();

    // A class-wide record of the kind game types keep, cleared with its engine.
    static Recorder* instance = nullptr;
    // The variable is static so that the lambda below, which captures nothing, can still reach it.
    instance = &kept;
    engine->AtEnd([] {
        Note(instance ? "clear" : "cleared twice");
        instance = nullptr;
    });
    engine.reset();
    EXPECT_EQ(instance, nullptr);
    // The clear comes after the last OnDestroy, so objects may still use class-wide records while
    // they end. "cleared twice" would show up here if the callback ran again.
    EXPECT_THAT(TakeCalls(), ElementsAre("InScene.OnDisable", "InScene.OnDestroy", "Kept.OnDisable", "Kept.OnDestroy",
                                         "clear"));
}

TEST_F(EngineCoreTest, AFrameCannotStartInsideAnother) {
    expectLogErrors = true;
    Recorder& recorder = Recorded("A");
    recorder.On("Update", [](Recorder& self) { self.Engine().Step(); });
    Step();
    EXPECT_TRUE(engine->Log().Contains("inside another frame", platform::LogLevel::Error));
    EXPECT_FALSE(engine->InFrame());
    // Only the outer frame counts: the refused one did not advance the clock.
    EXPECT_EQ(engine->Clock().FrameCount(), 1u);
}

TEST_F(EngineCoreTest, AnErrorEscapingAFrameDoesNotLeaveTheEngineInsideIt) {
    platform::EventToken faulty = engine->FrameStarted.Subscribe([] { throw std::runtime_error("no input device"); });
    EXPECT_THROW(Step(), std::runtime_error);
    EXPECT_FALSE(engine->InFrame());
    engine->FrameStarted.Unsubscribe(faulty);
    EXPECT_NO_THROW(Step());
    // The frame that threw counts as well, so one good frame after it makes 2.
    EXPECT_EQ(engine->Clock().FrameCount(), 2u);
}

} // namespace
