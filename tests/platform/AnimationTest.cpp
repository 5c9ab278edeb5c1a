/*
 * Checks the Animation component, which poses an object's children from the curves of named clips.
 * The fixture builds Gun, Body and Flash in a chain and gives the gun a player with the Recoil
 * clip; curve paths such as "Body/Flash" start from the object that holds the player. Tests call
 * Play, advance frames of 0.1 s with Step and compare transforms, active flags and clip time with
 * interpolated values. Where Play is called matters: between frames the next Step already advances
 * the clip, while a Play from within Update shows the starting pose in that same frame.
 */
#include "platform/Animation.h"

#include "platform/Error.h"
#include "support/EngineFixture.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Compares by distance, so the tolerance covers the three axes together; a failure is reported and
// the test goes on.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& where) {
    EXPECT_LE(glm::distance(actual, expected), 1e-4f)
        << where << ": got " << glm::to_string(actual) << ", expected " << glm::to_string(expected);
}

// Runs an action once, in its next Update (inside a frame, as game code does).
class OnNextUpdate : public Component {
public:
    std::function<void()> action;

protected:
    void Update() override {
        // The member is emptied before the call, so the action does not repeat in later frames and
        // may itself set a new one.
        if (action) std::exchange(action, {})();
    }
};

std::shared_ptr<AnimationClip> ClipOf(const nlohmann::json& node) { return AnimationClip::FromJson(node, "clip_test.json", ""); }

// A kick and return over 0.4 s: the body moves back and up, turns and grows; the flash shows for 0.1 s.
const nlohmann::json RecoilClip = R"({
  "name": "Recoil",
  "curves": [
    {"path": "Body", "position": [[0, [0, 0]], [0.2, [-1, 0.5]], [0.4, [0, 0]]],
                     "rotation": [[0, 0], [0.2, 10], [0.4, 0]],
                     "scale": [[0, 1], [0.4, 2]]},
    {"path": "Body/Flash", "active": [[0, true], [0.1, false]]}
  ]})"_json;

class AnimationTest : public EngineTest {
protected:
    // Starts from values the clip does not give: a depth of 3, which its two-number position keys
    // must leave alone, and a hidden flash, so that a visible one proves the clip switched it on.
    AnimationTest() {
        body.Transform().SetLocalPosition({0, 0, 3});
        flash.SetActive(false);
        player.AddClip(ClipOf(RecoilClip));
    }

    // The body's pose: position, z angle, uniform scale.
    void ExpectPose(glm::vec2 position, float angle, float scale, const std::string& where) {
        ExpectNear(body.Transform().LocalPosition(), {position, 3}, where + " position");
        // The remainder brings the angle into -180 to 180, so that a reading of 359.9999 compares
        // as almost 0 and not as a full turn away.
        EXPECT_NEAR(std::remainder(body.Transform().LocalEulerAngles().z, 360.f), angle, 1e-3f) << where;
        ExpectNear(body.Transform().LocalScale(), glm::vec3(scale), where + " scale");
    }

    // Each object is the parent of the next and the player sits on the gun, so these four members
    // have to stay in this order.
    SceneObject& gun = engine->CreateObject("Gun");
    SceneObject& body = engine->CreateObject("Body", &gun);
    SceneObject& flash = engine->CreateObject("Flash", &body);
    Animation& player = gun.AddComponent<Animation>();
};

TEST_F(AnimationTest, PlayingPosesTheObjectsByGameTimeAndStopsInTheLastPose) {
    ASSERT_TRUE(player.Play("Recoil"));
    EXPECT_FLOAT_EQ(player.State("Recoil")->Length(), 0.4f);
    // At 0.1 s the body is halfway to its key at 0.2: position (-0.5, 0.25), angle 5. Scale has
    // keys only at 0 and 0.4, so it is a quarter of the way from 1 to 2, which is 1.25. At 0.3 s
    // position and angle are the same again but scale is 1.75, which tells the way out from the
    // way back.
    const struct {
        glm::vec2 position;
        float angle, scale;
        bool flash;
    } frames[] = {
        {{-0.5f, 0.25f}, 5, 1.25f, false}, // 0.1 s: the flash key at 0.1 has switched it off
        {{-1, 0.5f}, 10, 1.5f, false},
        {{-0.5f, 0.25f}, 5, 1.75f, false},
    };
    for (int i = 0; i < 3; ++i) {
        Step();
        const std::string at = "after " + std::to_string(i + 1) + " frames";
        EXPECT_NEAR(player.State("Recoil")->Time(), 0.1f * static_cast<float>(i + 1), 1e-5f) << at;
        ExpectPose(frames[i].position, frames[i].angle, frames[i].scale, at);
        EXPECT_EQ(flash.ActiveSelf(), frames[i].flash) << at;
        EXPECT_TRUE(player.IsPlaying() && player.IsPlaying("Recoil")) << at;
    }
    // Five frames in all, 0.5 s, take the 0.4 s clip past its end.
    Step(2);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.State("Recoil")->Time(), 0.f) << "an ended clip rewinds";
    // Time is back at 0 while the objects keep the final pose; a scale of 1 here would mean that
    // the rewind had posed them too.
    ExpectPose({0, 0}, 0, 2, "ended");
}

TEST_F(AnimationTest, ActiveFlagStepsAndShowsTheStartingPoseInTheFrameOfPlay) {
    flash.SetActive(false);
    OnNextUpdate& code = gun.AddComponent<OnNextUpdate>();
    // Runs from Update, so the clip starts within a frame and time is still 0 when that frame
    // ends.
    code.action = [&] { player.Play("Recoil"); };
    Step();
    EXPECT_TRUE(flash.ActiveSelf()) << "played during the frame: sampled at 0 in that frame";
    EXPECT_EQ(player.State("Recoil")->Time(), 0.f);
    ExpectPose({0, 0}, 0, 1, "frame of play");
    Step();
    EXPECT_FALSE(flash.ActiveSelf());
}

TEST_F(AnimationTest, StopRewindsAndATimeSetWhileStoppedIsWhereTheNextPlayStarts) {
    player.Play("Recoil");
    Step(3); // 0.3 s: settling back
    OnNextUpdate& code = gun.AddComponent<OnNextUpdate>();
    code.action = [&] {
        player.Stop();
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(player.State("Recoil")->Time(), 0.f);
        // This is still the pose of the previous frame, at 0.3 s: Stop resets the time but moves
        // no object.
        ExpectPose({-0.5f, 0.25f}, 5, 1.75f, "stopped: the pose stays");
        player.State("Recoil")->SetTime(0.1f);
        player.Play("Recoil");
    };
    Step();
    EXPECT_NEAR(player.State("Recoil")->Time(), 0.1f, 1e-6f);
    // Position and angle are equal at 0.1 and 0.3 s, so the scale of 1.25 is what proves that the
    // new time was used.
    ExpectPose({-0.5f, 0.25f}, 5, 1.25f, "restarted at 0.1");
    player.Play("Recoil"); // a playing clip goes on
    Step();
    EXPECT_NEAR(player.State("Recoil")->Time(), 0.2f, 1e-6f);
    ExpectPose({-1, 0.5f}, 10, 1.5f, "went on");
}

TEST_F(AnimationTest, LoopingClipWrapsAndPlayStopsTheOtherClips) {
    auto spin = ClipOf(R"({"name": "Spin", "loop": true, "length": 0.4,
                           "curves": [{"path": "Body", "rotation": [[0, 0], [0.4, 40]]}]})"_json);
    player.AddClip(spin);
    player.Play("Recoil");
    Step();
    // Starting one clip ends and rewinds the other, so Recoil would begin at 0 when played again.
    player.Play("Spin");
    EXPECT_FALSE(player.IsPlaying("Recoil"));
    EXPECT_EQ(player.State("Recoil")->Time(), 0.f);
    Step(6); // 0.6 s into a 0.4 s loop
    EXPECT_TRUE(player.IsPlaying("Spin"));
    // 0.6 s less one round of 0.4 s leaves 0.2 s, half of the turn to 40 degrees.
    EXPECT_NEAR(player.State("Spin")->Time(), 0.2f, 1e-5f);
    EXPECT_NEAR(body.Transform().LocalEulerAngles().z, 20.f, 1e-3f);
}

TEST_F(AnimationTest, ClipsCanBeAddedAndRemovedWhileRunning) {
    EXPECT_EQ(player.GetClipCount(), 1);
    // An unknown name is answered with false, not with an exception.
    EXPECT_FALSE(player.Play("Reload"));

    auto reload = ClipOf(R"({"name": "Reload", "curves": [{"path": "Body", "position": [[0, [0, 0]], [1, [0, -2]]]}]})"_json);
    player.AddClip(reload, "Reload");
    EXPECT_EQ(player.GetClipCount(), 2);
    EXPECT_EQ(player.GetClip("Reload"), reload.get());
    ASSERT_TRUE(player.Play("Reload"));
    Step(2);
    // After 0.2 s of a 1 s move to -2 the body is at -0.4; the depth of 3 is again untouched.
    ExpectNear(body.Transform().LocalPosition(), {0, -0.4f, 3}, "reloading");

    player.RemoveClip(*reload);
    EXPECT_EQ(player.GetClipCount(), 1);
    EXPECT_FALSE(player.IsPlaying()) << "a removed clip no longer plays";
    Step();
    // Another frame passes and the body stays where the removed clip left it, neither moving on
    // nor going back.
    ExpectNear(body.Transform().LocalPosition(), {0, -0.4f, 3}, "nothing poses after the removal");

    // The same clip under another name, then replaced by a clip of that name.
    player.AddClip(reload, "Other");
    // The count stays at 2, Recoil and Other: a name in use gets the new clip instead of a second
    // entry. The test's own pointer keeps the old clip alive for the comparison below.
    player.AddClip(ClipOf(RecoilClip), "Other");
    EXPECT_EQ(player.GetClipCount(), 2);
    EXPECT_NE(player.GetClip("Other"), reload.get());
    player.RemoveClip("Other");
    player.RemoveClip("Recoil");
    EXPECT_EQ(player.GetClipCount(), 0);
    // With no clip left, Play without a name has nothing to start and returns false.
    EXPECT_FALSE(player.Play());
}

TEST_F(AnimationTest, ContentBuildsThePlayerWithItsClips) {
    nlohmann::json node = {{"name", "Rifle"},
                           {"components", {{{"type", "Animation"}, {"clips", {RecoilClip}}}}},
                           {"children", {{{"name", "Body"}, {"children", {{{"name", "Flash"}}}}}}}};
    SceneObject& rifle = engine->Instantiate({std::make_shared<const nlohmann::json>(node), "rifle.json", ""});
    Animation* animation = rifle.GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
    ASSERT_NE(animation->GetClip("Recoil"), nullptr);
    animation->Play("Recoil");
    Step(2);
    // Two frames reach the key at 0.2 s. This Body was given no position, so its depth is 0 and
    // not the fixture's 3.
    ExpectNear(rifle.Find("Body")->Transform().LocalPosition(), {-1, 0.5f, 0}, "content clip");
}

TEST_F(AnimationTest, BadClipsAreRefusedWithTheirPlace) {
    // Wraps the given fields as the one curve of a named clip, so the curve is the part at fault.
    // Empty braces arrive as null, which the assignment turns into an object holding just a path.
    auto clipWith = [](nlohmann::json curveFields) {
        curveFields["path"] = "Body";
        return nlohmann::json{{"name", "Bad"}, {"curves", {curveFields}}};
    };
    // Each pointer leads to the exact value refused. In "position/1/0" the 1 is the second key and
    // the 0 its time, here 0.1 after 0.2; "position/1/1" is that key's value, with three numbers
    // instead of two. A curve that animates nothing is refused as a whole, and a clip given as
    // text that cannot be loaded is refused at its own entry.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {clipWith({{"position", {{0.2, {0, 0}}, {0.1, {1, 1}}}}}), "/components/0/clips/0/curves/0/position/1/0"},
        {clipWith({{"position", {{0, {0, 0}}, {0.1, {1, 1, 1}}}}}), "/components/0/clips/0/curves/0/position/1/1"},
        {clipWith({{"active", {{0, 1}}}}), "/components/0/clips/0/curves/0/active/0/1"},
        {clipWith({{"colour", {{0, 1}}}}), "/components/0/clips/0/curves/0/colour"},
        {clipWith({{"position", {{-1, {0, 0}}}}}), "/components/0/clips/0/curves/0/position/0/0"},
        {clipWith({}), "/components/0/clips/0/curves/0"},
        {nlohmann::json{{"curves", nlohmann::json::array()}}, "/components/0/clips/0/name"},
        {"missing/recoil.json", "/components/0/clips/0"},
    };
    for (const auto& [clip, pointer] : cases) {
        nlohmann::json node = {{"name", "Rifle"}, {"components", {{{"type", "Animation"}, {"clips", {clip}}}}}};
        try {
            engine->Instantiate({std::make_shared<const nlohmann::json>(node), "rifle.json", ""});
            ADD_FAILURE() << "accepted " << clip.dump();
        } catch (const ContentError& error) {
            EXPECT_EQ(error.Pointer(), pointer) << error.what();
        }
    }
    nlohmann::json twice = {{"name", "Rifle"}, {"components", {{{"type", "Animation"}, {"clips", {RecoilClip, RecoilClip}}}}}};
    // Content may not list two clips of one name, whereas AddClip in code lets the later one
    // replace the earlier.
    EXPECT_THROW(engine->Instantiate({std::make_shared<const nlohmann::json>(twice), "rifle.json", ""}), ContentError);
}

} // namespace
} // namespace platform
