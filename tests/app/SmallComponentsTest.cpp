/*
 * Drives small app components through an engine scene and checks what a player would notice:
 * positions, texts, sprites, flags and timing. Most cases run on the UiTest fixture. They build
 * objects in code or from inline JSON templates, advance time with Step or StepSeconds, and then
 * read the result back. Because components work frame by frame, the number of steps before an
 * expectation is often part of what is being tested. The placeholder and frame-rate formatting
 * cases need no scene and call static functions directly.
 */
#include "app/AutoRotation.h"
#include "app/CenterAligner.h"
#include "app/ConfirmPopUpData.h"
#include "app/ConfirmationPopUp.h"
#include "app/EnableEventEmitter.h"
#include "app/FPSDisplay.h"
#include "app/FloatingText.h"
#include "app/FloatingTextController.h"
#include "app/Follower.h"
#include "app/InfoPanel.h"
#include "app/PositionerDependObject.h"
#include "app/RandomAnimTime.h"
#include "app/SetSprites.h"
#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Error.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiTestScene.h"
#include "platform/ui/UiText.h"
#include "support/Need.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Wraps a JSON literal as an object template, so a test can keep its prefab beside its
// expectations. Malformed JSON throws from parse before anything is instantiated.
platform::ObjectTemplate Inline(const char* json) {
    return {std::make_shared<nlohmann::json>(nlohmann::json::parse(json)), "inline", ""};
}

TEST(ConfirmPopUpDataTest, FillsThePlaceholdersOfTheTitleAndMessageOnly) {
    // Both button titles hold placeholders on purpose: they have to come back unfilled even when
    // the pairs name those symbols. The message repeats {item} so that replacing only the first
    // occurrence would fail.
    const ConfirmPopUpData::Data data{"Buy {item}?", "{item} costs {price}, {item} is yours", "Buy {item}",
                                      "Keep {price}"};
    struct Case {
        std::vector<ConfirmPopUpData::Pair> pairs;
        std::string title, message;
    };
    // The last case covers symbols that must change nothing: one that does not occur, and an empty
    // one, which a plain text search would find at every position.
    const Case cases[] = {
        {{}, "Buy {item}?", "{item} costs {price}, {item} is yours"},
        {{{"{item}", "AK"}, {"{price}", "500"}}, "Buy AK?", "AK costs 500, AK is yours"},
        // A value holding its own symbol is not replaced again.
        {{{"{item}", "{item}{item}"}},
         "Buy {item}{item}?",
         "{item}{item} costs {price}, {item}{item} is yours"},
        {{{"", "x"}, {"{missing}", "y"}}, "Buy {item}?", "{item} costs {price}, {item} is yours"},
    };
    for (const Case& c : cases) {
        const ConfirmPopUpData::Data modified = ConfirmPopUpData::GetModified(data, c.pairs);
        EXPECT_EQ(modified.title, c.title);
        EXPECT_EQ(modified.message, c.message);
        EXPECT_EQ(modified.positiveBtnTitle, "Buy {item}");
        EXPECT_EQ(modified.negativeBtnTitle, "Keep {price}");
    }
}

TEST(FPSDisplayTest, ShowsMillisecondsAndFramesPerSecondAfterTwentySpaces) {
    // 0.02 s is 20.0 ms, and 1 / 0.02 gives 50 fps. The next line checks rounding: 1/45 s is 22.22
    // ms, shown with one decimal.
    EXPECT_EQ(FPSDisplay::Format(0.02f), std::string(20, ' ') + "20.0 ms (50 fps)");
    EXPECT_EQ(FPSDisplay::Format(1.f / 45), std::string(20, ' ') + "22.2 ms (45 fps)");
}

using SmallComponentsTest = UiTest;

TEST_F(SmallComponentsTest, TheFrameTimeDisplaySmoothsTowardsTheFrameTime) {
    auto& display = canvas->Object().AddComponent<FPSDisplay>();
    Step();
    // The smoothed value starts at zero and covers a tenth of the gap in the first frame.
    EXPECT_NEAR(display.DeltaTime(), FrameTime * 0.1f, 1e-5f);
    // With a tenth of the gap closed per frame, 0.9^100 or about 0.00003 of it is left after 100
    // frames, well inside the one percent allowed.
    Step(99);
    EXPECT_NEAR(display.DeltaTime(), FrameTime, FrameTime * 0.01f);
    ASSERT_TRUE(display.Label());
    EXPECT_EQ(Need(display.Label()).Text(), FPSDisplay::Format(display.DeltaTime()));
    EXPECT_EQ(Need(display.Label()).Color(), glm::vec4(1, 0, 0, 1));
}

TEST_F(SmallComponentsTest, AConfirmationPopUpAnswersOnceAndTheBackKeyAnswersNo) {
    // The template starts inactive, so the pop-up can only come on through Show. The "@Title:Text"
    // form binds a field to the Text component of the named child.
    auto* popUp = engine
                      ->Instantiate(Inline(R"({"name": "Confirm", "active": false,
        "components": [{"type": "ConfirmationPopUp", "_titleTxt": "@Title:Text", "_messageTxt": "@Message:Text"}],
        "children": [{"name": "Title", "components": [{"type": "Text"}]}, {"name": "Message", "components": [{"type": "Text"}]}]})"),
                                    &canvas->Object())
                      .GetComponent<ConfirmationPopUp>();
    // Collects every call of the handler, so a repeated answer shows up as an extra element in the
    // final comparison.
    std::vector<bool> answers;
    popUp->Show("Reset?", "All builds go", [&answers](bool yes) { answers.push_back(yes); });
    EXPECT_TRUE(popUp->Showing());
    EXPECT_EQ(Need(Need(popUp->Object().Find("Title")).GetComponent<platform::UiText>()).Text(), "Reset?");
    EXPECT_EQ(Need(Need(popUp->Object().Find("Message")).GetComponent<platform::UiText>()).Text(),
              "All builds go");
    popUp->OnClickPositive();
    EXPECT_FALSE(popUp->Showing());

    popUp->Show("Reset?", "All builds go", [&answers](bool yes) { answers.push_back(yes); });
    // The frames after the key press let the pop-up react, and also give an unwanted second answer
    // time to arrive.
    engine->Input().PressBack();
    Step(3);
    EXPECT_FALSE(popUp->Showing());
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(SmallComponentsTest, TheInfoPanelSlidesByItsShowFlagAndTheBackKeyPutsItAway) {
    // Sliding is controlled by the Animator's Show parameter alone, so the template declares that
    // flag and no clips.
    auto& info = *engine
                      ->Instantiate(Inline(R"({"name": "Info", "components": [
        {"type": "Animator", "parameters": [{"name": "Show", "type": "bool"}]},
        {"type": "InfoPanel", "infoAnimator": "@:Animator", "privacyPolicyUrl": "https://example.org/privacy"}]})"))
                      .GetComponent<InfoPanel>();
    info.ShowInfo();
    EXPECT_TRUE(info.InfoShown());
    engine->Input().PressBack();
    Step();
    EXPECT_FALSE(info.InfoShown());

    // This flag belongs to the class, not to one panel. Checking it first proves that the link
    // call below is what sets it.
    EXPECT_FALSE(InfoPanel::VisitingMyLinks());
    info.InfoLinkPrivacy();
    EXPECT_TRUE(InfoPanel::VisitingMyLinks());
    ASSERT_EQ(engine->Journal().CountOf("LinkOpened"), 1u);
    EXPECT_EQ(engine->Journal().Entries().back()["url"], "https://example.org/privacy");
}

TEST_F(SmallComponentsTest, AnAttachmentMovesToWhicheverAlternativePartComesOn) {
    // Builds a part with a child called Mount at the given point. Activity is set before the
    // emitter is added, so setting up a part does not count as switching it on.
    auto part = [this](const char* name, glm::vec3 mount, bool active) {
        platform::SceneObject& object = engine->CreateObject(name);
        object.SetActive(active);
        engine->CreateObject("Mount", &object).Transform().SetPosition(mount);
        return &object.AddComponent<EnableEventEmitter>();
    };
    EnableEventEmitter* shortBarrel = part("Short", {1, 0, 0}, false);
    EnableEventEmitter* longBarrel = part("Long", {3, 0, 0}, true);
    EnableEventEmitter* stranger = part("Stranger", {9, 9, 0}, false);
    platform::SceneObject& sight = engine->CreateObject("Sight");
    // The sight stays off until its list is filled, because the positioner takes its subscriptions
    // from the list when it is enabled.
    sight.SetActive(false);
    auto& positioner = sight.AddComponent<PositionerDependObject>();
    positioner.EventEmitterGoAndTargets() = {{shortBarrel, shortBarrel->Object().Find("Mount")},
                                             {longBarrel, longBarrel->Object().Find("Mount")}};

    sight.SetActive(true);
    EXPECT_EQ(sight.Transform().Position(), glm::vec3(3, 0, 0)) << "on the part already shown";
    // The old part goes off before the new one comes on; it is the second event that moves the
    // sight from x = 3 to x = 1.
    longBarrel->Object().SetActive(false);
    shortBarrel->Object().SetActive(true);
    EXPECT_EQ(sight.Transform().Position(), glm::vec3(1, 0, 0));
    positioner.EventEmitterGoAndTargets().push_back({stranger, stranger->Object().Find("Mount")});
    stranger->Object().SetActive(true);
    EXPECT_EQ(sight.Transform().Position(), glm::vec3(1, 0, 0)) << "not subscribed to an emitter added later";

    // The long barrel was in the list from the start, so only the sight's own inactive state can
    // keep it from moving back to x = 3.
    sight.SetActive(false);
    longBarrel->Object().SetActive(true);
    EXPECT_EQ(sight.Transform().Position(), glm::vec3(1, 0, 0)) << "an inactive attachment stays";
}

TEST_F(SmallComponentsTest, FollowerAndAutoRotationMoveByTheFrame) {
    platform::SceneObject& target = engine->CreateObject("Target");
    target.Transform().SetPosition({1, 2, 0});
    auto& follower = engine->CreateObject("Follower").AddComponent<Follower>();
    follower.SetTarget(&target);
    follower.SetOffset({0, 1, 0});
    auto& spinner = engine->CreateObject("Spinner").AddComponent<AutoRotation>();
    Step();
    // Target (1, 2, 0) plus offset (0, 1, 0).
    EXPECT_EQ(follower.Transform().Position(), glm::vec3(1, 3, 0));
    target.Transform().SetPosition({-4, 0, 0});
    Step(4);
    EXPECT_EQ(follower.Transform().Position(), glm::vec3(-4, 1, 0));
    // 50 degrees a second, clockwise: five frames of 0.1 s.
    EXPECT_NEAR(spinner.Transform().LocalEulerAngles().z, 360 - 25, 0.01f);
    // The follower still refers to this object when it is destroyed, so the next frame has to cope
    // with a vanished target.
    engine->Destroy(target);
    Step();
    EXPECT_EQ(follower.Transform().Position(), glm::vec3(-4, 1, 0))
        << "stays where it was once the target is gone";
}

TEST_F(SmallComponentsTest, TheCenterAlignerPadsTheRowSoItsEndItemsCanStandInTheMiddle) {
    // The odd width makes half the view 450.5, which exposes how the margin is rounded.
    platform::RectTransform& view = Box("View", {0, 0}, {901, 200});
    auto& scroll = view.Object().AddComponent<platform::ScrollView>();
    platform::RectTransform& row = Box("Row", {0, 0}, {0, 200}, &view.Object());
    scroll.SetContent(&row);
    auto& group = row.Object().AddComponent<platform::HorizontalLayoutGroup>();
    // Sides and top get different values, so the checks below can tell which of them the aligner
    // changed.
    group.SetPadding({7, 7, 3, 3});
    Box("Item", {0, 0}, {250, 200}, &row.Object());
    auto& aligner = *engine
                         ->Instantiate(Inline(R"({"name": "Aligner", "components": [{"type": "CenterAligner",
        "samplePrefab": "@/Canvas/View/Row/Item", "horizontalLayoutGroup": "@/Canvas/View/Row:HorizontalLayoutGroup"}]})"))
                         .GetComponent<CenterAligner>();
    EXPECT_EQ(aligner.Margin(), 325); // 450.5 - 125, truncated
    Step();
    EXPECT_FLOAT_EQ(group.Padding().left, 7) << "not in its first frame";
    Step();
    // With 325 in front of it, the 250 wide first item has its centre at 325 + 125 = 450, the
    // middle of the view.
    EXPECT_FLOAT_EQ(group.Padding().left, 325);
    EXPECT_FLOAT_EQ(group.Padding().right, 325);
    // The vertical padding keeps its own value; only the sides are overwritten.
    EXPECT_FLOAT_EQ(group.Padding().top, 3);
}

TEST_F(SmallComponentsTest, AFloatingTextStandsBesideItsWorldPointAndGoesAwayAfterItsClip) {
    platform::SceneObject& cameraObject = engine->CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.Transform().SetPosition({0, 0, -10});
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.SetOrthographic(true);
    // Has to come before any text is created: it finds the canvas that the texts become children
    // of.
    FloatingTextController::Initialize();
    ASSERT_EQ(FloatingTextController::Canvas(), &canvas->Object());

    FloatingText* text = FloatingTextController::CreateFloatingText("+25", {-1, 1, 3});
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->DamageText());
    EXPECT_EQ(Need(text->DamageText()).Text(), "+25");
    platform::SceneObject& root = text->Object();
    ASSERT_EQ(root.Parent(), &canvas->Object());
    // The text is expected 2.5 units right of its world point, -1 + 2.5 = 1.5, and on the plane z
    // = 0 whatever depth was passed in.
    const glm::vec2 expected(camera.WorldToScreenPoint({1.5f, 1, 0}));
    EXPECT_LT(glm::distance(ScreenRect(root).Center(), expected), 1.f);

    // A Ref turns false once its object is destroyed, whereas the plain reference above must not
    // be used after that.
    const platform::Ref<platform::SceneObject> alive(root);
    // The two waits bracket the removal: still there at 0.9 s, gone by 1.2 s.
    StepSeconds(0.9f);
    EXPECT_TRUE(alive);
    StepSeconds(0.3f);
    EXPECT_FALSE(alive);
}

// The range's camera looks through the rifle: a hit's text comes from the rifle's point, right at the
// lens, and must still stand on the screen, where the targets are.
TEST_F(SmallComponentsTest, AFloatingTextFromBesideAPerspectiveLensStandsOnTheTargetsPlane) {
    platform::SceneObject& cameraObject = engine->CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.Transform().SetPosition({4, 2, -333});
    auto& camera = cameraObject.AddComponent<platform::Camera>();
    camera.SetOrthographic(false);
    FloatingTextController::Initialize();

    FloatingText* text = FloatingTextController::CreateFloatingText("HEAD SHOT 50 POINTS!", {4, 2, -333});
    ASSERT_TRUE(text);
    // The same shift as with the orthographic camera: x goes from 4 to 6.5 and z to 0, which puts
    // the point 333 units in front of the lens.
    const glm::vec2 expected(camera.WorldToScreenPoint({6.5f, 2, 0}));
    EXPECT_LT(glm::distance(ScreenRect(text->Object()).Center(), expected), 1.f);
    // Agreement with the expected point would prove little if that point were itself off the
    // screen.
    EXPECT_GT(expected.x, 0.f);
    EXPECT_LT(expected.x, static_cast<float>(camera.PixelSize().x));
}

TEST_F(SmallComponentsTest, TheLauncherSwapsTheSpriteOfTheFirstRendererUnderItsHolder) {
    // Renderers sit on the holder itself, on a grandchild and on a later direct child. Only a
    // depth-first search that passes over the holder reaches Rocket first; a level-by-level one
    // would stop at Spare.
    platform::SceneObject& launcher = engine->Instantiate(Inline(R"({"name": "Launcher", "components": [
        {"type": "SetSprites", "_sprites": ["UiCircle", "UiPill"], "_rocketHolder": "@Holder"}],
        "children": [{"name": "Holder", "components": [{"type": "SpriteRenderer"}], "children": [
            {"name": "Cap", "children": [{"name": "Rocket", "components": [{"type": "SpriteRenderer"}]}]},
            {"name": "Spare", "components": [{"type": "SpriteRenderer"}]}]}]})"));
    // Reads a renderer's sprite name by path, giving "none" where no sprite is set, so untouched
    // renderers can be checked too.
    auto sprite = [&launcher](const char* path) {
        const auto& texture =
            Need(Need(launcher.Find(path)).GetComponent<platform::SpriteRenderer>()).Sprite();
        return texture ? texture->Name() : std::string("none");
    };
    auto& setSprites = *launcher.GetComponent<SetSprites>();
    setSprites.SetSpriteToRendererDDDDDDDDDDDDDDDDD(1);
    EXPECT_EQ(sprite("Holder/Cap/Rocket"), "UiPill");
    setSprites.SetSpriteToRendererDDDDDDDDDDDDDDDDD(0);
    EXPECT_EQ(sprite("Holder/Cap/Rocket"), "UiCircle");
    EXPECT_EQ(sprite("Holder"), "none");
    EXPECT_EQ(sprite("Holder/Spare"), "none");
    // Two sprites make 0 and 1 the valid indices; the next one throws instead of being ignored.
    EXPECT_THROW(setSprites.SetSpriteToRendererDDDDDDDDDDDDDDDDD(2), platform::Error);
}

TEST_F(SmallComponentsTest, CopiesOfAnAnimatedObjectStartTheirClipAtDifferentTimes) {
    std::vector<float> times;
    for (int i = 0; i < 8; ++i) {
        platform::SceneObject& object = engine->Instantiate(Inline(R"({"name": "Flag", "components": [
            {"type": "Animation", "clips": [{"name": "Wave", "length": 2, "loop": true, "curves": [{"path": "", "scale": [[0, 1], [2, 2]]}]}]},
            {"type": "RandomAnimTime", "_animName": "Wave"}]})"));
        // One frame lets the new copy choose its start time. Reading it at once keeps the frames
        // of later copies out of the value.
        Step();
        times.push_back(object.GetComponent<platform::Animation>()->State("Wave")->Time());
    }
    for (float time : times) {
        EXPECT_GE(time, RandomAnimTime::EarliestTime);
        EXPECT_LE(time, RandomAnimTime::LatestTime);
    }
    // Sorting puts the earliest and latest start at the ends, so their difference is the whole
    // spread.
    std::sort(times.begin(), times.end());
    EXPECT_GT(times.back() - times.front(), 0.05f) << "not all in step";
}

} // namespace
