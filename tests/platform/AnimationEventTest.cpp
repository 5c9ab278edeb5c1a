/*
 * Checks that timed events in an animation clip reach methods of the components on the animated
 * object. The fixture registers four method names, puts a CallRecorder on one object and parses
 * clips from JSON; the tests play a clip through Animation or Animator, advance the engine with
 * Step and compare the strings the recorder wrote down. Names have to be registered before a
 * template whose clips call them is instantiated, and the list of calls keeps growing until a test
 * clears it.
 */
#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/ObjectTemplate.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform {
namespace {

// Writes down every call it receives from a clip, with the clip time it was made at.
class CallRecorder : public Component {
public:
    std::vector<std::string> calls;
    // Optional hook that lets a test act from inside an event call, for example stop the player
    // while it is still handing out the events of a frame.
    std::function<void(const std::string&)> onCall;

    void Mark(const std::string& what) {
        // Recorded before the hook runs, so the call that stops or replaces a clip is itself in
        // the list.
        calls.push_back(what);
        // The hook stays empty unless a test sets it, and calling an empty std::function throws.
        if (onCall) onCall(what);
    }
    void Ping() { Mark("Ping"); }
    void Stage(int stage) { Mark("Stage" + std::to_string(stage)); }
    // Ten times the value, cut to a whole number, keeps float formatting out of the text: 0.5
    // becomes "Scale5".
    void Scale(float scale) { Mark("Scale" + std::to_string(static_cast<int>(scale * 10))); }
    void Say(const std::string& text) { Mark("Say:" + text); }
};

// Answers "Ping" too, through the type it derives from.
class DerivedRecorder : public CallRecorder {};

class AnimationEventTest : public EngineTest {
protected:
    // The members below are initialised before this body runs, so the recorder already exists
    // here; registering takes member function pointers and needs no instance.
    AnimationEventTest() {
        ContentMethods& methods = engine->Registry().Methods();
        methods.Add("Ping", &CallRecorder::Ping);
        methods.Add("Stage", &CallRecorder::Stage);
        methods.Add("Scale", &CallRecorder::Scale);
        methods.Add("Say", &CallRecorder::Say);
    }

    // The empty pointer makes error places count from the clip itself, as in "/events/0/time".
    static std::shared_ptr<AnimationClip> Clip(const std::string& json) {
        return AnimationClip::FromJson(nlohmann::json::parse(json), "events_test.json", "");
    }

    // Frames of 0.1 s (a clip played between frames runs from the next one): events between frames go out
    // in the frame that steps over them.
    const std::string StagesClip = R"({"name": "Reload", "length": 1, "events": [
        {"time": 0, "function": "Ping"}, {"time": 0.25, "function": "Stage", "int": 1},
        {"time": 0.25, "function": "Scale", "float": 0.5}, {"time": 0.62, "function": "Say", "string": "in"},
        {"time": 1, "function": "Stage", "int": 4}]})";

    // Has to stay above recorder: members are initialised in this order, and the recorder is added
    // to the gun.
    SceneObject& gun = engine->CreateObject("Gun");
    CallRecorder& recorder = gun.AddComponent<CallRecorder>();
};

TEST_F(AnimationEventTest, AClipCallsEachEventOnceAPassAlsoWhenAFrameStepsOverIt) {
    Animation& player = gun.AddComponent<Animation>();
    player.AddClip(Clip(StagesClip));
    player.Play("Reload");
    // Frame n ends at clip time 0.1 * (n + 1). Frame 2 goes from 0.2 to 0.3 and passes both events
    // at 0.25 in their listed order, frame 6 ends at 0.7 and passes 0.62, and frame 9 lands on the
    // event at 1. The two empty rows at the end show that an ended clip stays silent.
    const std::vector<std::vector<std::string>> byFrame = {
        {"Ping"}, {}, {"Stage1", "Scale5"}, {}, {}, {}, {"Say:in"}, {}, {}, {"Stage4"}, {}, {}};
    for (std::size_t frame = 0; frame < byFrame.size(); ++frame) {
        recorder.calls.clear();
        Step();
        EXPECT_EQ(recorder.calls, byFrame[frame]) << "frame " << frame;
    }
    EXPECT_FALSE(player.IsPlaying());

    // Playing again is a new pass; playing a clip that is already playing is not.
    recorder.calls.clear();
    player.Play("Reload");
    Step(4);
    // Comes at 0.4 s, with Say and Stage4 still ahead; a restart here would put a second Ping in
    // the list.
    player.Play("Reload");
    Step(10);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Ping", "Stage1", "Scale5", "Say:in", "Stage4"}));
}

TEST_F(AnimationEventTest, EachRoundOfALoopIsAPassAndABackwardClipPassesItsEventsInReverse) {
    Animation& player = gun.AddComponent<Animation>();
    player.AddClip(Clip(R"({"name": "Spin", "length": 0.4, "loop": true, "events": [
        {"time": 0, "function": "Stage", "int": 0}, {"time": 0.15, "function": "Stage", "int": 1}]})"));
    player.Play("Spin");
    Step(9); // 0.8 s: two rounds, and the start of the third
    // Stage0 is due at 0, 0.4 and 0.8 s of play, Stage1 at 0.15 and 0.55 s; the next Stage1, at
    // 0.95 s, is still ahead.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Stage0", "Stage1", "Stage0", "Stage1", "Stage0"}));

    // A frame longer than the loop passes every event once, not once a round.
    recorder.calls.clear();
    // One frame now covers 1 s, two and a half rounds. It starts early in a round, so it meets
    // Stage1 at 0.15 before it wraps to Stage0.
    player.State("Spin")->SetSpeed(10);
    Step();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Stage1", "Stage0"}));

    recorder.calls.clear();
    player.Stop();
    player.AddClip(Clip(StagesClip));
    // Running backward from 0.7 passes 0.62, 0.25 and 0. The event at 1 lies behind the start and
    // stays out, and the two events at 0.25 come in the reverse of their listed order.
    player.State("Reload")->SetTime(0.7f);
    player.State("Reload")->SetSpeed(-1);
    player.Play("Reload");
    Step(10);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Say:in", "Scale5", "Stage1", "Ping"}));
}

TEST_F(AnimationEventTest, ACallThatStopsOrReplacesTheClipEndsItsPass) {
    Animation& player = gun.AddComponent<Animation>();
    player.AddClip(Clip(StagesClip));
    recorder.onCall = [&](const std::string& what) {
        // Scale has the same time as Stage1 and is listed after it, so the stop must also drop
        // what is still due in the same frame.
        if (what == "Stage1") player.Stop();
    };
    player.Play("Reload");
    Step(15);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Ping", "Stage1"}));

    recorder.calls.clear();
    recorder.onCall = [&](const std::string& what) {
        // Adding a clip under a name in use replaces the old one while its Ping is being
        // delivered. The new clip has no events, so a further call could come only from the clip
        // that was taken out.
        if (what == "Ping") player.AddClip(Clip(R"({"name": "Reload", "length": 1})"));
    };
    player.Play("Reload");
    Step(15);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Ping"}));
}

TEST_F(AnimationEventTest, EveryEnabledComponentThatHasTheMethodAnswersAndAnUnansweredEventIsLogged) {
    // With the fixture's recorder the gun now has three components with a Ping. DerivedRecorder
    // has no registration of its own and is reached through that of CallRecorder.
    auto& derived = gun.AddComponent<DerivedRecorder>();
    auto& disabled = gun.AddComponent<CallRecorder>();
    disabled.SetEnabled(false);
    Animation& player = gun.AddComponent<Animation>();
    // AddClip takes a clip that calls an unregistered name, which lets Nobody get as far as
    // playback; building from a template refuses it, as the last test shows.
    player.AddClip(Clip(R"({"name": "Shot", "events": [{"time": 0.1, "function": "Ping"},
                                                       {"time": 0.2, "function": "Nobody"}]})"));
    player.Play("Shot");
    Step(4);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"Ping"});
    EXPECT_EQ(derived.calls, std::vector<std::string>{"Ping"});
    EXPECT_TRUE(disabled.calls.empty());
    EXPECT_NE(LogText().find("Animation event 'Nobody' of clip 'Shot' on 'Gun' has no receiver"),
              std::string::npos)
        << LogText();
}

TEST_F(AnimationEventTest, AStateMachinePassesItsStatesEventsAlsoOnTheFrameItLeavesThem) {
    Animator& animator = gun.AddComponent<Animator>();
    animator.AddState("Open", Clip(R"({"name": "Open", "length": 0.3, "events": [
        {"time": 0, "function": "Stage", "int": 1}, {"time": 0.3, "function": "Stage", "int": 2}]})"));
    animator.AddState(
        "Closed", Clip(R"({"name": "Closed", "length": 1, "events": [{"time": 0, "function": "Ping"}]})"));
    // Without conditions the machine leaves Open at the end of its 0.3 s clip. Stage2 sits exactly
    // there, so it is due in the frame of the change and must still come before Closed's Ping.
    animator.AddTransition({"Open", "Closed", {}, true, 1});
    Step(6);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"Stage1", "Stage2", "Ping"}));
    EXPECT_TRUE(animator.IsInState("Closed"));
}

TEST_F(AnimationEventTest, BadEventsAreRefusedWhereTheyStand) {
    const struct {
        const char* clip;
        const char* problem;
    } cases[] = {
        {R"({"name": "A", "events": {}})", "/events: expected a list of events"},
        {R"({"name": "A", "events": [{"function": "Ping"}]})", "/events/0/time: missing required field"},
        {R"({"name": "A", "events": [{"time": 0.1}]})", "/events/0/function: missing required field"},
        {R"({"name": "A", "events": [{"time": -1, "function": "Ping"}]})",
         "/events/0/time: an event cannot come before"},
        {R"({"name": "A", "length": 0.5, "events": [{"time": 0.6, "function": "Ping"}]})",
         "/events/0/time: an event cannot come after"},
        {R"({"name": "A", "events": [{"time": 0, "function": "Stage", "int": 1.5}]})",
         "/events/0/int: expected a whole number"},
        {R"({"name": "A", "events": [{"time": 0, "function": "Stage", "int": 1, "string": "x"}]})",
         "one argument at the most"},
        {R"({"name": "A", "events": [{"time": 0, "function": "Ping", "when": 1}]})",
         "/events/0/when: unknown field"},
    };
    for (const auto& bad : cases) {
        try {
            Clip(bad.clip);
            // Reached when nothing was thrown; ADD_FAILURE does not end the test, so the remaining
            // cases still run.
            ADD_FAILURE() << bad.clip << " was accepted";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(bad.problem), std::string::npos) << error.what();
        }
    }
    // A template's clip may only call what some component has.
    const nlohmann::json player = R"({"name": "Gun", "components": [{"type": "Animation", "clips": [
        {"name": "Shot", "events": [{"time": 0, "function": "Ping"}, {"time": 0.1, "function": "Nobody"}]}]}]})"_json;
    // Ping is registered, so the refusal has to name Nobody. The place now counts from the
    // template: component 0, clip 0.
    try {
        engine->Instantiate(
            ObjectTemplate{std::make_shared<const nlohmann::json>(player), "player_test.json", ""});
        ADD_FAILURE() << "a clip calling an unknown method was accepted";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what())
                      .find("/components/0/clips/0: clip 'Shot' calls 'Nobody', which no component has"),
                  std::string::npos)
            << error.what();
    }

    // Without a length the clip lasts until its last event.
    EXPECT_FLOAT_EQ(Clip(R"({"name": "A", "events": [{"time": 0.7, "function": "Ping"}]})")->Length(), 0.7f);
}

} // namespace
} // namespace platform
