#include "platform/TemplateBuild.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ColorTags.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiSystem.h"
#include "UiTestScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace platform {
namespace {

// Compares in screen pixels with a tolerance of 0.01, because scaled positions such as those of
// the 4:3 screen are not exact in floating point.
void ExpectRect(const UiRect& actual, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(actual.min.x, min.x, 0.01f);
    EXPECT_NEAR(actual.min.y, min.y, 0.01f);
    EXPECT_NEAR(actual.max.x, max.x, 0.01f);
    EXPECT_NEAR(actual.max.y, max.y, 0.01f);
}

using UiLayoutTest = UiTest;

TEST_F(UiLayoutTest, AnchorsAndPivotsPlaceRectanglesOnAnyScreen) {
    RectTransform& corner = Box("Corner", {10, 20}, {200, 100});
    // With stretched anchors the size delta is added to the parent's size, so -20 gives 1260 x 700
    // on the 1280 x 720 canvas. The centred pivot set below shares the missing 20 units between
    // both sides, which makes margins of 10.
    RectTransform& stretched = Box("Stretched", {0, 0}, {-20, -20});
    stretched.SetAnchorMin({0, 0});
    stretched.SetAnchorMax({1, 1});
    stretched.SetPivot({0.5f, 0.5f});
    // Anchor and pivot are both the high corner, so the box's own top right corner lands at (1280
    // - 5, 720 - 5) = (1275, 715) and the box extends down and left from there.
    RectTransform& topRight = Box("TopRight", {-5, -5}, {100, 50}, nullptr, {1, 1}, {1, 1});
    // Scaled about its pivot, and placed inside its parent's rectangle.
    RectTransform& inside = Box("Inside", {0, 0}, {50, 50}, &stretched.Object(), {0.5f, 0.5f}, {0.5f, 0.5f});
    // The centre stays at (640, 360) while 50 x 50 grows to 100 x 100, which gives 590 to 690
    // across and 310 to 410 up.
    inside.Transform().SetLocalScale({2, 2, 1});

    ExpectRect(ScreenRect(corner.Object()), {10, 20}, {210, 120});
    ExpectRect(ScreenRect(stretched.Object()), {10, 10}, {1270, 710});
    ExpectRect(ScreenRect(topRight.Object()), {1175, 665}, {1275, 715});
    ExpectRect(ScreenRect(inside.Object()), {590, 310}, {690, 410});

    // Twice the pixels: everything twice as large.
    engine->SetScreenSize({2560, 1440});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.f);
    ExpectRect(ScreenRect(corner.Object()), {20, 40}, {420, 240});
    // The offset of 5 units becomes 10 pixels and the size 200 x 100, so the right edge is at 2560
    // - 10 = 2550 and the left one at 2350.
    ExpectRect(ScreenRect(topRight.Object()), {2350, 1330}, {2550, 1430});

    // A 4:3 screen: the scale is halfway (on a log scale) between the width's and the height's ratio; the
    // stretched edges keep their margins.
    engine->SetScreenSize({1280, 960});
    // The width's ratio is 1280 / 1280 = 1 and the height's is 960 / 720 = 4/3. Halfway between
    // their logarithms is the square root of their product, about 1.155.
    const float scale = std::sqrt(4.f / 3.f);
    EXPECT_NEAR(canvas->ScaleFactor(), scale, 1e-4f);
    // 105 and 55 are the offset of 5 plus the box's width of 100 and height of 50, all in canvas
    // units, hence the factor.
    ExpectRect(ScreenRect(topRight.Object()), {1280 - 105 * scale, 960 - 55 * scale}, {1280 - 5 * scale, 960 - 5 * scale});
    ExpectRect(ScreenRect(stretched.Object()), {10 * scale, 10 * scale}, {1280 - 10 * scale, 960 - 10 * scale});
}

TEST_F(UiLayoutTest, LayoutGroupLinesChildrenUpInsideItsMargins) {
    RectTransform& row = Box("Row", {100, 100}, {300, 100});
    auto& group = row.Object().AddComponent<HorizontalLayoutGroup>();
    // The order is left, right, top, bottom, as the expected positions below show: 10 before the
    // first child, 20 after the last, 5 above and 15 below.
    group.SetPadding({10, 20, 5, 15});
    group.SetSpacing(5);
    // The two visible children have different anchors and pivots on purpose: the group has to
    // place them by their rectangles, whatever these are set to.
    RectTransform& first = Box("First", {0, 0}, {50, 40}, &row.Object(), {0.5f, 0.5f}, {0.5f, 0.5f});
    RectTransform& second = Box("Second", {0, 0}, {30, 20}, &row.Object());
    RectTransform& hidden = Box("Hidden", {0, 0}, {1000, 20}, &row.Object());
    // An inactive child must add neither its width nor a spacing. Counting this one would push the
    // preferred width past 1000.
    hidden.Object().SetActive(false);

    // Left margin, first child, one spacing, second child, right margin: 115 in total.
    EXPECT_FLOAT_EQ(group.PreferredWidth(), 10 + 50 + 5 + 30 + 20);
    // Lays the children out at once, so the positions can be read without running a frame.
    group.Apply();
    // Upper left: from the left margin and the top margin (the row's top is at y 200).
    ExpectRect(ScreenRect(first.Object()), {110, 155}, {160, 195});
    // Starts where the first child ends plus the spacing, 160 + 5 = 165. Both children hang from
    // the same top edge at 195, so the lower one starts at 195 - 20 = 175.
    ExpectRect(ScreenRect(second.Object()), {165, 175}, {195, 195});

    // Middle centre: the row's free width (300 - 115) split on both sides, each child centred in the
    // height between the margins (80).
    group.SetChildAlignment(ChildAlignment::MiddleCenter);
    group.Apply();
    // Works out to 202.5. Vertically the space between the margins runs from 115 to 195, so both
    // children are centred on y 155.
    const float left = 100 + 10 + (300 - 115) * 0.5f;
    ExpectRect(ScreenRect(first.Object()), {left, 135}, {left + 50, 175});
    ExpectRect(ScreenRect(second.Object()), {left + 55, 145}, {left + 85, 165});

    // Fitting its width, the row is exactly as wide as its items (and the frame lays it out by itself).
    group.SetFitWidth(true);
    // No Apply here: the frame itself has to do the layout and shrink the row from 300 to 115.
    Step();
    EXPECT_FLOAT_EQ(row.Size().x, 115);
}

// Rows measure their children inside their own rectangle: a child stretched by its anchors is as wide as
// its own Size() says.
TEST_F(UiLayoutTest, LayoutGroupMeasuresStretchedChildrenAsTheyMeasureThemselves) {
    RectTransform& row = Box("Row", {0, 0}, {400, 100});
    auto& group = row.Object().AddComponent<HorizontalLayoutGroup>();
    RectTransform& half = Box("Half", {0, 0}, {-10, 0}, &row.Object());
    half.SetAnchorMax({0.5f, 1});
    const glm::vec2 before = half.Size();
    EXPECT_FLOAT_EQ(before.x, 190);
    EXPECT_FLOAT_EQ(group.PreferredWidth(), 190);
    group.Apply();
    EXPECT_EQ(half.SizeDelta(), before); // now anchored at one point, it keeps the size it had
    EXPECT_EQ(half.Size(), before);

    // Under no canvas every size reads as nothing.
    row.Object().SetParent(nullptr);
    EXPECT_FLOAT_EQ(group.PreferredWidth(), 0);
}

// The frame lays out every enabled row in an active object under a drawn canvas (rows enabled before the
// first canvas woke too), and a row inside a row after the row around it.
TEST_F(UiLayoutTest, TheFrameLaysOutTheRowsOfDrawnCanvasesParentsFirst) {
    Restart(); // no canvas, no UI system
    canvas = nullptr;
    SceneObject& screen = engine->CreateObject("Screen");
    RectTransform& early = Box("Early", {0, 0}, {300, 100}, &screen);
    early.Object().AddComponent<HorizontalLayoutGroup>().SetPadding({7, 0, 0, 0});
    RectTransform& earlyItem = Box("EarlyItem", {50, 50}, {20, 20}, &early.Object());
    Step();
    EXPECT_FLOAT_EQ(earlyItem.AnchoredPosition().x, 50);
    canvas = &screen.AddComponent<UiCanvas>();
    Step();
    EXPECT_FLOAT_EQ(earlyItem.AnchoredPosition().x, 7);

    // The inner row joins before the outer one; still the outer row goes first, seeing the inner row's
    // old width, and the next frame catches up.
    RectTransform& outer = Box("Outer", {0, 200}, {600, 100});
    RectTransform& inner = Box("Inner", {0, 0}, {10, 50}, &outer.Object());
    RectTransform& after = Box("After", {0, 0}, {30, 20}, &outer.Object());
    auto& innerGroup = inner.Object().AddComponent<HorizontalLayoutGroup>();
    innerGroup.SetFitWidth(true);
    RectTransform& item = Box("Item", {0, 0}, {60, 20}, &inner.Object());
    outer.Object().AddComponent<HorizontalLayoutGroup>().SetSpacing(5);
    Step();
    EXPECT_FLOAT_EQ(inner.Size().x, 60);
    EXPECT_FLOAT_EQ(after.AnchoredPosition().x, 15);
    Step();
    EXPECT_FLOAT_EQ(after.AnchoredPosition().x, 65);

    // Off while its object is inactive, its group disabled or its canvas not drawn; back in the next frame.
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"object", [&](bool on) { outer.Object().SetActive(on); }},
        {"group", [&](bool on) { innerGroup.SetEnabled(on); }},
        {"canvas", [&](bool on) { canvas->SetEnabled(on); }},
    };
    float width = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(false);
        item.SetSizeDelta({width + 10, 20});
        Step();
        EXPECT_FLOAT_EQ(inner.Size().x, width);
        width += 10;
        c.set(true);
        Step();
        EXPECT_FLOAT_EQ(inner.Size().x, width);
    }

    // Moved out from under the canvas, a row is left as it is.
    inner.Object().SetParent(nullptr);
    item.SetSizeDelta({5, 20});
    Step();
    EXPECT_FLOAT_EQ(inner.SizeDelta().x, width);
}

TEST(ColorTagsTest, SplitsTextIntoColouredRuns) {
    const glm::vec4 green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, halfRed{1, 0, 0, 128.f / 255.f};
    struct Case {
        const char* text;
        std::vector<TextRun> runs;
    };
    // The cases fix these rules: six digits mean full alpha, eight digits carry it as the last
    // pair (80 is 128 / 255), a closing tag returns to the enclosing colour, an unclosed tag
    // colours the rest of the text, and text outside tags has no colour. A tag with bad digits
    // stays in the text together with its closing tag.
    const Case cases[] = {
        {"plain", {{"plain", std::nullopt}}},
        {"Do you want to Buy  <color=#00ff00ff>AK</color> for  <color=#ffff00ff>500</color> coins?",
         {{"Do you want to Buy  ", std::nullopt}, {"AK", green}, {" for  ", std::nullopt}, {"500", yellow}, {" coins?", std::nullopt}}},
        {"<color=#00ff00>a<color=#ff000080>b</color>c</color>d", {{"a", green}, {"b", halfRed}, {"c", green}, {"d", std::nullopt}}},
        // Not tags: kept as written.
        {"<color=#zz0000ff>x</color> y", {{"<color=#zz0000ff>x</color> y", std::nullopt}}},
        {"a <b> c", {{"a <b> c", std::nullopt}}},
        {"<color=#00ff00ff>open", {{"open", green}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto runs = ParseColorTags(c.text);
        // Has to be an ASSERT, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            // Also an ASSERT: once both sides agree on having a colour, testing one of them is
            // enough before both are dereferenced.
            ASSERT_EQ(runs[i].color.has_value(), c.runs[i].color.has_value());
            if (runs[i].color) {
                for (int channel = 0; channel < 4; ++channel)
                    EXPECT_NEAR((*runs[i].color)[channel], (*c.runs[i].color)[channel], 1e-6f);
            }
        }
    }
}

// A button at (100, 100) - (300, 200) with an image that touches stop at.
class UiControlTest : public UiTest {
protected:
    // The base constructor has already made the canvas that Box uses as the parent. The click
    // handler captures this and counts into the fixture, so tests compare totals that keep growing
    // through a test.
    UiControlTest() {
        RectTransform& rect = Box("Button", {100, 100}, {200, 100});
        image = &rect.Object().AddComponent<UiImage>();
        button = &rect.Object().AddComponent<Button>();
        button->Click.Subscribe([this] { ++clicks; });
    }
    // Asks the input about a made-up touch, so no finger goes down and no control changes state.
    bool OverUi(glm::vec2 at) { return engine->Input().IsOverUi(Touch{0, TouchPhase::Began, at, {0, 0}, 0}); }

    UiImage* image = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(UiControlTest, ButtonClicksOnlyWhenReleasedOverIt) {
    // One finger goes down in one frame and up in the next, which is the plainest click.
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    Tap({150, 150}, {{160, 160}});
    EXPECT_EQ(clicks, 2) << "moving within the button still clicks";
    Tap({150, 150}, {{400, 400}});
    EXPECT_EQ(clicks, 2) << "released outside";
    Tap({400, 400}, {{150, 150}});
    EXPECT_EQ(clicks, 2) << "began outside";

    // The click comes in the frame of the release, before that frame's updates.
    engine->Input().PressFinger(0, {150, 150});
    Step();
    EXPECT_TRUE(button->Pressed());
    engine->Input().ReleaseFinger(0);
    // The release and a new press are queued between two Steps, so a single frame receives both.
    // The release must still give its click although the finger is down again by the end of that
    // frame.
    engine->Input().PressFinger(0, {150, 150});
    Step();
    EXPECT_EQ(clicks, 3) << "a tap within one frame is not lost";
    // The finger is still held here, and holding must not add another click.
    Step();
    EXPECT_EQ(clicks, 3);

    // A locked button stays on screen but ignores the tap, so the total remains 3.
    button->SetInteractable(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 3);
}

TEST_F(UiControlTest, HitTestFindsRaycastTargetsOfActiveCanvases) {
    EXPECT_TRUE(OverUi({150, 150}));
    EXPECT_FALSE(OverUi({50, 150}));
    // One pixel inside the high corner at (300, 200). The ray returns the graphic that was hit,
    // not the button beside it on the same object.
    EXPECT_EQ(UiSystem::Raycast(*engine, {299, 199}), image);

    // A group that does not block lets touches through; one that only locks its controls still blocks.
    auto& group = button->Object().AddComponent<CanvasGroup>();
    // Locking and blocking are separate settings: the touch still counts as over the UI, yet the
    // button gets no click from it.
    group.SetInteractable(false);
    EXPECT_TRUE(OverUi({150, 150}));
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);
    group.SetBlocksRaycasts(false);
    EXPECT_FALSE(OverUi({150, 150}));
    group.SetBlocksRaycasts(true);

    // The button has no other graphic, so once its image stops being a target nothing is left
    // there to hit.
    image->SetRaycastTarget(false);
    EXPECT_FALSE(OverUi({150, 150}));
    image->SetRaycastTarget(true);

    canvas->Object().SetActive(false);
    EXPECT_FALSE(OverUi({150, 150}));
}

TEST_F(UiControlTest, CanvasGroupsMultiplyTheirAlpha) {
    auto& outer = canvas->Object().AddComponent<CanvasGroup>();
    auto& inner = button->Object().AddComponent<CanvasGroup>();
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.4f);
    // 0.5 from the canvas times 0.4 from the button's own group. The canvas itself sees just its
    // own 0.5, since alpha passes downwards.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(button->Object()), 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(canvas->Object()), 0.5f);
    // A disabled group drops out of the product instead of counting as 0, so the outer 0.5
    // remains.
    inner.SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaAt(button->Object()), 0.5f);
    // Values above 1 are clamped when set, so a group cannot brighten its children.
    outer.SetAlpha(3);
    EXPECT_FLOAT_EQ(outer.Alpha(), 1.f);
}

TEST_F(UiControlTest, ToggleFlipsOnATapAndShowsItsMark) {
    RectTransform& rect = Box("Toggle", {400, 100}, {100, 100});
    rect.Object().AddComponent<UiImage>();
    auto& toggle = rect.Object().AddComponent<Toggle>();
    SceneObject& mark = engine->CreateObject("Checkmark", &rect.Object());
    toggle.SetGraphic(&mark);
    std::vector<bool> changes;
    toggle.ValueChanged.Subscribe([&](bool on) { changes.push_back(on); });

    // A new toggle starts on, so the first tap switches it off and hides the mark.
    Tap({450, 150});
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(mark.ActiveSelf());
    Tap({450, 150});
    EXPECT_TRUE(mark.ActiveSelf());
    EXPECT_TRUE(toggle.IsOn());
    Tap({450, 150}, {{600, 150}});
    EXPECT_TRUE(toggle.IsOn()) << "released outside";
    // It is already on, so this is no change and reports nothing. The next call does change it but
    // stays silent by design, which leaves the two taps as the sole entries in the list.
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(UiControlTest, SliderFollowsTheFingerAlongItsRectangle) {
    RectTransform& rect = Box("Slider", {100, 300}, {200, 40});
    rect.Object().AddComponent<UiImage>();
    auto& slider = rect.Object().AddComponent<Slider>();
    slider.SetRange(0, 10);
    RectTransform& fill = Box("Fill", {0, 0}, {0, 0}, &rect.Object());
    // The fill starts with its anchors closed at the left edge. The slider then moves the maximum
    // anchor's x to its normalized value.
    fill.SetAnchorMax({0, 1});
    slider.SetFillRect(&fill);
    std::vector<float> values;
    slider.ValueChanged.Subscribe([&](float value) { values.push_back(value); });

    // x 150 is 50 pixels into the 200 wide rectangle, a quarter of it, and a quarter of the range
    // 0 to 10 is 2.5.
    engine->Input().PressFinger(0, {150, 320});
    Step();
    EXPECT_FLOAT_EQ(slider.Value(), 2.5f) << "the press sets the value at once";
    engine->Input().MoveFinger(0, {250, 320});
    Step();
    EXPECT_FLOAT_EQ(slider.Value(), 7.5f);
    // Far outside the rectangle in both directions: the slider keeps following the finger that
    // pressed it, and clamps the value.
    engine->Input().MoveFinger(0, {900, 600});
    Step();
    EXPECT_FLOAT_EQ(slider.Value(), 10.f) << "past the end it stays at the end";
    EXPECT_FLOAT_EQ(fill.AnchorMax().x, 1.f) << "the fill follows the value";
    engine->Input().ReleaseFinger(0);
    Step();
    // The release sends no further change.
    EXPECT_EQ(values, (std::vector<float>{2.5f, 7.5f, 10.f}));

    slider.SetWholeNumbers(true);
    // Whole numbers round 3.4 to 3, and the normalized value comes from the rounded one.
    slider.SetValue(3.4f);
    EXPECT_FLOAT_EQ(slider.Value(), 3.f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.3f);
}

TEST_F(UiControlTest, ScrollViewContentStopsAtItsEdgesWhenClamped) {
    // A 200 x 100 window onto a 500 wide strip of content, whose buttons still click on a plain tap.
    RectTransform& view = Box("View", {500, 400}, {200, 100});
    view.Object().AddComponent<UiImage>();
    auto& scroll = view.Object().AddComponent<ScrollView>();
    RectTransform& content = Box("Content", {0, 0}, {500, 100}, &view.Object(), {0, 1}, {0, 1});
    scroll.SetContent(&content);
    scroll.SetVertical(false);
    scroll.SetMovementType(ScrollMovement::Clamped);
    // The anchor is the content's top left corner, at (500, 500) on the screen, so the item covers
    // 510 to 590 across and 410 to 490 up, and the tap at (550, 450) hits it.
    RectTransform& item = Box("Item", {10, -90}, {80, 80}, &content.Object(), {0, 1}, {0, 0});
    item.Object().AddComponent<UiImage>();
    int itemClicks = 0;
    item.Object().AddComponent<Button>().Click.Subscribe([&] { ++itemClicks; });

    Tap({550, 450});
    EXPECT_EQ(itemClicks, 1);

    // Dragged far to the left: the content's right edge stops at the view's.
    Tap({650, 450}, {{600, 450}, {100, 460}, {-400, 470}});
    EXPECT_EQ(itemClicks, 1) << "a drag is no click";
    // The finger travels 1050 pixels, but the content can move by no more than its excess width:
    // 200 - 500 = -300.
    EXPECT_FLOAT_EQ(content.AnchoredPosition().x, -300.f);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 0.f) << "not vertical";
    // And far to the right: its left edge stops at the view's.
    Tap({510, 450}, {{520, 450}, {1200, 450}});
    // From -300 the finger's 690 pixels would carry it to 390, so the stop at 0 comes from the
    // clamp.
    EXPECT_FLOAT_EQ(content.AnchoredPosition().x, 0.f);

    // An item scrolled out of the view is not touched.
    content.SetAnchoredPosition({-200, 0});
    EXPECT_FALSE(engine->Input().IsOverUi(Touch{0, TouchPhase::Began, {350, 450}, {0, 0}, 0}));

    // A fling glides on and slows down, still within the edges.
    content.SetAnchoredPosition({-150, 0});
    scroll.SetVelocity({-500, 0});
    Step();
    const float afterOne = content.AnchoredPosition().x;
    EXPECT_LT(afterOne, -150.f);
    EXPECT_GT(std::abs(scroll.Velocity().x), 0.f);
    // The speed has dropped but is not gone after one frame, which is what makes it a glide and
    // not a jump.
    EXPECT_LT(std::abs(scroll.Velocity().x), 500.f);
    Step(50);
    EXPECT_GE(content.AnchoredPosition().x, -300.f);
    EXPECT_FLOAT_EQ(scroll.Velocity().x, 0.f);
}

TEST_F(UiControlTest, ElasticScrollViewSpringsBackAfterAPullPastItsEdge) {
    RectTransform& view = Box("View", {500, 400}, {200, 100});
    view.Object().AddComponent<UiImage>();
    // No movement type is set, so this also pins down that a scroll view is elastic by default.
    auto& scroll = view.Object().AddComponent<ScrollView>();
    RectTransform& content = Box("Content", {0, 0}, {500, 100}, &view.Object(), {0, 1}, {0, 1});
    scroll.SetContent(&content);
    scroll.SetVertical(false);

    engine->Input().PressFinger(0, {550, 450});
    Step();
    // The content starts at its left edge, so any pull to the right is already past it. The finger
    // moves 200 pixels in total over the two moves.
    engine->Input().MoveFinger(0, {570, 450});
    Step();
    engine->Input().MoveFinger(0, {750, 450});
    Step();
    const float pulled = content.AnchoredPosition().x;
    EXPECT_GT(pulled, 0.f);
    EXPECT_LT(pulled, 200.f) << "pulled past the edge it moves less than the finger";
    engine->Input().ReleaseFinger(0);
    // Twenty frames are enough for the spring to bring it back to within half a unit.
    Step(20);
    EXPECT_NEAR(content.AnchoredPosition().x, 0.f, 0.5f);
}

// The canvases the UI draws and hit-tests, named in order.
std::vector<std::string> DrawnCanvases(Engine& engine) {
    std::vector<std::string> names;
    for (UiCanvas* drawn : UiSystem::For(engine).RootCanvases()) names.push_back(drawn->Object().Name());
    return names;
}

TEST_F(UiLayoutTest, TheCanvasesFollowActivationDestructionAndSceneLoads) {
    using Names = std::vector<std::string>;
    SceneObject& holder = engine->CreateObject("Holder");
    // Its parent is no canvas, so this one counts as a root although it is not at the top of the
    // hierarchy. The nested one below is drawn by its parent and must not be listed.
    UiCanvas& late = engine->CreateObject("Late", &holder).AddComponent<UiCanvas>();
    UiCanvas& front = engine->CreateObject("Front").AddComponent<UiCanvas>();
    front.SetSortingOrder(5);
    engine->CreateObject("Nested", &canvas->Object()).AddComponent<UiCanvas>();
    // Equal sorting orders go in hierarchy order, whatever order they were enabled in.
    EXPECT_EQ(DrawnCanvases(*engine), (Names{"Canvas", "Late", "Front"}));

    // Enabling a canvas under an inactive parent must not list it. It appears once the parent
    // becomes active.
    late.SetEnabled(false);
    holder.SetActive(false);
    late.SetEnabled(true);
    EXPECT_EQ(DrawnCanvases(*engine), (Names{"Canvas", "Front"}));
    holder.SetActive(true);
    EXPECT_EQ(DrawnCanvases(*engine), (Names{"Canvas", "Late", "Front"}));

    // Under another canvas it draws as part of that one.
    late.Object().SetParent(&canvas->Object());
    EXPECT_EQ(DrawnCanvases(*engine), (Names{"Canvas", "Front"}));
    late.Object().SetParent(nullptr);
    EXPECT_EQ(DrawnCanvases(*engine), (Names{"Canvas", "Late", "Front"}));

    // Destroyed during a frame, it is gone at once, though it ends with the frame.
    bool drawnAfterDestroy = true;
    auto destroyFront = engine->FrameStarted.Subscribe([&] {
        front.Object().Destroy();
        // Two are left, Canvas and Late, when the destroyed one is dropped straight away.
        drawnAfterDestroy = DrawnCanvases(*engine).size() != 2;
    });
    Step();
    // The handler refers to an object that ended with that frame, so it must not run in a later
    // one.
    engine->FrameStarted.Unsubscribe(destroyFront);
    EXPECT_FALSE(drawnAfterDestroy);
    EXPECT_EQ(DrawnCanvases(*engine), (Names{"Canvas", "Late"}));

    // A scene load ends the canvases of the old scene; one that survives loads draws after the new scene's.
    engine->DontDestroyOnLoad(canvas->Object());
    engine->Scenes().Register("WithCanvas", [](TemplateBuild& build) {
        auto node = nlohmann::json::parse(R"({"name": "Loaded", "components": [{"type": "Canvas"}]})");
        // A null parent puts the built object at the top of the new scene.
        build.Build(ObjectTemplate{std::make_shared<const nlohmann::json>(std::move(node)), "test.json", ""},
                    nullptr);
    });
    engine->Scenes().LoadScene("WithCanvas");
    EXPECT_EQ(DrawnCanvases(*engine), (Names{"Loaded", "Canvas"}));
}

} // namespace
} // namespace platform
