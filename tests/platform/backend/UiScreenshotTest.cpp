/*
 * Builds a pop-up panel from JSON, renders it to a PNG through Screenshot and checks the decoded
 * picture. Flat areas are compared at single points worked out from the layout, while the text is
 * judged by its number of shades and its green pixels, so no stored picture is needed. The sample
 * points rest on the numbers in PanelContent and on a 1280 x 720 frame: moving an element means
 * working them out again.
 */
#include "platform/FileSystem.h"
#include "platform/Graphics.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "platform/backend/sdl/SdlImageServices.h"
#include "platform/ui/UiText.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <set>

namespace platform {
namespace {

// A pop-up panel over an empty world: a dark frame with a title, a message with coloured words, two
// buttons, a slider and a toggle.
const char* PanelContent = R"({
  "name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Dim", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                   {"type": "Image", "color": "#00000080"}]},
    {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [640, 400]},
                                     {"type": "Image", "color": "#2a3140ff"}, {"type": "CanvasGroup", "alpha": 1}],
     "children": [
      {"name": "Title", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                        "sizeDelta": [-40, 60], "anchoredPosition": [0, -20]},
                                       {"type": "Text", "text": "Rate us on store?", "fontSize": 40}]},
      {"name": "Message", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                          "sizeDelta": [-60, 120], "anchoredPosition": [0, -90]},
                                         {"type": "Text", "fontSize": 26, "text": "If you enjoy using our game, please take a moment to rate it? <color=#008000ff>Thank you for your support!</color>"}]},
      {"name": "Slider", "components": [{"type": "RectTransform", "sizeDelta": [400, 16], "anchoredPosition": [0, -40]},
                                        {"type": "Image", "color": "#555a66ff"},
                                        {"type": "Slider", "value": 0.6, "fillRect": "@Panel/Slider/Fill", "handleRect": "@Panel/Slider/Handle"}],
       "children": [
        {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
                                        {"type": "Image", "color": "#f0a020ff"}]},
        {"name": "Handle", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [30, 30]},
                                          {"type": "Image", "color": "#ffffffff"}]}]},
      {"name": "No", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [220, 64],
                                     "anchoredPosition": [-130, 60]},
                                    {"type": "Image", "color": "#a03030ff"}, {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "No, Thank you", "fontSize": 26, "raycastTarget": false}]}]},
      {"name": "Yes", "components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [220, 64],
                                      "anchoredPosition": [130, 60]},
                                     {"type": "Image", "color": "#308040ff"}, {"type": "Button"}],
       "children": [{"name": "Label", "components": [{"type": "Text", "text": "Yes", "fontSize": 26, "raycastTarget": false}]}]},
      {"name": "Toggle", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [36, 36],
                                         "anchoredPosition": [-40, -40]},
                                        {"type": "Image", "color": "#dddddd"}, {"type": "Toggle", "isOn": true, "graphic": "@Panel/Toggle/Check"}],
       "children": [{"name": "Check", "components": [{"type": "RectTransform", "sizeDelta": [24, 24]}, {"type": "Image", "color": "#20a040ff"}]}]}
    ]}
  ]})";

using UiScreenshotTest = EngineTest;

TEST_F(UiScreenshotTest, APanelIsDrawnOverTheWorldWithItsColouredText) {
    // Set explicitly because the dimmed colour expected further down is worked out from it.
    const glm::vec4 background(0.16f, 0.17f, 0.19f, 1.f);
    engine->Graphics().SetBackgroundColor(background);
    SceneObject& canvas = engine->Instantiate(
        ObjectTemplate{std::make_shared<const nlohmann::json>(nlohmann::json::parse(PanelContent)), "ui_screenshot.json", ""});
    Step();

    // Written to the fixture's data folder and read back, so the test covers the saved file and
    // not just pixels in memory.
    const std::filesystem::path file = dataFolder.Path() / "panel.png";
    Screenshot(*engine, file);
    auto bytes = RealFileSystem().ReadFile(file);
    ASSERT_TRUE(bytes) << bytes.Error().message;
    const Image frame = SdlImageServices().DecodePng(bytes.Value());
    // The points below hold for this size alone, so any other size ends the test here.
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    // When AF_KEEP_FRAMES names a folder, the same PNG is also saved there to be looked at.
    if (const char* keep = std::getenv("AF_KEEP_FRAMES")) {
        ASSERT_TRUE(RealFileSystem().WriteFileAtomic(std::filesystem::path(keep) / "ui_panel.png", bytes.Value()));
    }
    // Screen points are y up, the image's rows go down.
    auto at = [&](int x, int y) { return glm::ivec4(frame.At(x, 719 - y)); };

    // The dimmed world around the panel, the panel's own colour in a quiet spot, the buttons' colours.
    const glm::ivec4 dimmed = at(20, 20), panel = at(340, 200);
    // Black at opacity 0x80 leaves about half of the background: 0.16 * 255 / 2 is 20.4. The
    // tolerance of 3 takes up rounding in the blending.
    EXPECT_NEAR(dimmed.r, 0.16 * 255 / 2, 3);
    // The 640 x 400 panel is centred, so it covers x 320 to 960 and y 160 to 560. Point (340, 200)
    // is inside its lower left corner, left of the No button, which starts at x 400.
    EXPECT_NEAR(panel.r, 0x2a, 3);
    EXPECT_NEAR(panel.b, 0x40, 3);
    // The button's centre is (510, 220): 130 left of the middle and 60 above the panel's bottom.
    // The sample at (410, 192) sits just inside its lower left corner, away from the label's
    // letters.
    EXPECT_NEAR(at(640 - 130 - 100, 160 + 60 - 28).r, 0xa0, 3) << "the No button";
    // The slider's fill reaches its value (60 % of 400, from x 440), the bar goes on behind it.
    EXPECT_NEAR(at(440 + 200, 320).r, 0xf0, 3);
    // At 60 % the fill ends at x 680, and a handle 30 wide centred there ends at 695, so x 740
    // shows the bare bar. The sample above, at x 640, lies where the JSON's own anchors put the
    // handle; it turns fill-coloured once the slider has applied its value.
    EXPECT_NEAR(at(440 + 300, 320).r, 0x55, 3);

    // The title and message are letters: many shades, and the green of the tag among them.
    std::set<std::uint32_t> shades;
    // The area is the panel's upper half, above the slider and the buttons, so the shades come
    // from the title, the message and the toggle.
    int green = 0;
    for (int y = 360; y < 560; ++y)
        for (int x = 340; x < 940; ++x) {
            const glm::ivec4 p = at(x, y);
            // Packs the three channels into one number so that the set counts distinct colours.
            // The flat areas add just a handful; the soft edges of letters supply the rest.
            shades.insert(static_cast<std::uint32_t>(p.r) << 16 | static_cast<std::uint32_t>(p.g) << 8 | static_cast<std::uint32_t>(p.b));
            // The limits fit #008000 letters on the dark panel. The toggle's check mark lies in
            // this area too and is green, but its blue is 0x40, or 64, so the limit of 60 keeps it
            // out of the count.
            if (p.g > 90 && p.r < 40 && p.b < 60) ++green;
        }
    EXPECT_GT(shades.size(), 20u);
    EXPECT_GT(green, 50) << "the thank-you words are green";
    // The long message broke into lines inside its rectangle.
    const auto* message = canvas.Find("Panel/Message")->GetComponent<UiText>();
    // GetComponent may find nothing, and the next line would then follow a null pointer.
    ASSERT_NE(message, nullptr);
    EXPECT_GE(message->DrawnLines().size(), 2u);
}

} // namespace
} // namespace platform
