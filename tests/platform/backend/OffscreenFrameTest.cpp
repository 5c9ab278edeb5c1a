/*
 * Renders small scenes off screen through SDL and checks the colours at chosen pixels: depth
 * order, camouflage, text, sprites, particles, letterboxing and the PNG written by Screenshot. The
 * fixture fixes an orthographic camera at a known scale, so a test can add objects to the engine's
 * scene, render one image and turn world points into pixels by simple arithmetic. Colours are
 * compared with a tolerance, except in the letterbox bars, which must match exactly. The scene has
 * to be complete before the render call, because the checks read only the returned image.
 */
#include "platform/backend/sdl/OffscreenFrame.h"

#include "platform/Camera.h"
#include "platform/FileSystem.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/ParticleEffect.h"
#include "platform/ParticleRenderer.h"
#include "platform/ShapeRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextRenderer.h"
#include "platform/backend/sdl/SdlImageServices.h"
#include "support/EngineFixture.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace platform {
namespace {

// A colour from 0..255 channels.
glm::vec4 Rgb(int r, int g, int b) { return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, 1.f}; }

// Compares red, green and blue and ignores alpha. The limit is inclusive for each channel: with
// the default of 6, an expected 200 accepts 194 to 206.
bool Near(glm::u8vec4 pixel, glm::vec4 color, int tolerance = 6) {
    const glm::ivec4 expected(glm::round(color * 255.f));
    for (int c = 0; c < 3; ++c)
        if (std::abs(static_cast<int>(pixel[c]) - expected[c]) > tolerance) return false;
    return true;
}

std::string Describe(glm::u8vec4 pixel) { return glm::to_string(glm::ivec4(pixel)); }

// AF_KEEP_FRAMES=folder keeps the frames for a person to look at.
void SaveForLooking(const Image& frame, const char* folder, const char* name) {
    // A failed ASSERT returns from this function only, so the calling test carries on after
    // marking the failure. ASSERT also needs a function returning void, so this one cannot hand
    // back a result.
    ASSERT_TRUE(RealFileSystem().WriteFileAtomic(std::filesystem::path(folder) / name, SdlImageServices().EncodePng(frame)));
}

// A 10 x 5.625 unit view: 128 pixels to the unit, the origin in the middle of the frame.
class OffscreenFrameTest : public EngineTest {
protected:
    OffscreenFrameTest() {
        SceneObject& camera = engine->CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        // The camera stands on the negative side of z, so a smaller z is nearer to it: a shape at
        // z = -1 is in front of one at z = 0.
        camera.Transform().SetPosition({0, 0, -10});
        // The orthographic size is half the view's height: 360 / 128 = 2.8125 units, which makes
        // 720 rows show 5.625 units.
        camera.AddComponent<Camera>().SetOrthographicSize(720.f / 2 / PixelsPerUnit);
        engine->Graphics().SetBackgroundColor(background);
    }

    // Makes a new material on every call, so giving one shape a colour cannot change another.
    static std::shared_ptr<Material> Flat(glm::vec4 color) {
        auto material = std::make_shared<Material>("Flat");
        material->SetColor(color);
        return material;
    }

    // The shape comes back with a place and a material but no outline; the caller sets the circle,
    // rectangle or polygon through the returned reference, which the scene object keeps alive.
    ShapeRenderer& Shape(const std::string& name, glm::vec3 position, std::shared_ptr<Material> material) {
        SceneObject& object = engine->CreateObject(name);
        object.Transform().SetPosition(position);
        auto& shape = object.AddComponent<ShapeRenderer>();
        shape.SetSharedMaterial(std::move(material));
        return shape;
    }

    // The frame pixel at a world point of the z = 0 plane.
    static glm::u8vec4 At(const Image& frame, glm::vec2 world) {
        // World y runs up and picture rows run down, hence the minus. The point (3, 2) becomes
        // column 640 + 384 = 1024 and row 360 - 256 = 104. Points must stay inside the view, less
        // than 5 units sideways and 2.8125 up or down.
        return frame.At(640 + static_cast<int>(world.x * PixelsPerUnit), 360 - static_cast<int>(world.y * PixelsPerUnit));
    }

    static constexpr float PixelsPerUnit = 128;
    // Initialised before the constructor's body runs, which matters because the body passes it to
    // the engine's graphics.
    const glm::vec4 background = Rgb(30, 34, 40);
};

TEST_F(OffscreenFrameTest, AHeadlessScreenshotIsAPngOfTheScene) {
    engine->Instantiate(ObjectTemplate{std::make_shared<const nlohmann::json>(nlohmann::json::parse(R"({
        "name": "Rifle", "children": [
          {"name": "Stock", "transform": {"position": [-2.6, -0.2, 0]}, "components": [{"type": "ShapeRenderer",
            "shape": "polygon", "points": [[0, 0.35], [1.6, 0.3], [1.6, -0.2], [0, -0.8]], "material": "Walnut"}]},
          {"name": "Receiver", "components": [{"type": "ShapeRenderer", "shape": "roundedRectangle",
            "size": [2.2, 0.7], "cornerRadius": 0.08, "material": "GunMetal", "sortingOrder": 1}]},
          {"name": "Magazine", "transform": {"position": [0.3, -0.9, 0]}, "components": [{"type": "ShapeRenderer",
            "shape": "polygon", "points": [[-0.3, 0.6], [0.3, 0.6], [0.55, -0.6], [0.0, -0.7]],
            "material": "CamoWoodland"}]},
          {"name": "Label", "transform": {"position": [0, 1.4, 0]}, "components": [{"type": "TextRenderer",
            "text": "SAFE", "fontSize": 0.4, "color": "#f0f0f0"}]}]})")), "screenshot_test.json", ""});

    const std::filesystem::path file = dataFolder.Path() / "frame.png";
    // Goes through the file on purpose: the picture is written, read back and decoded, so the
    // checks cover the PNG as well as the drawing.
    Screenshot(*engine, file);
    auto bytes = RealFileSystem().ReadFile(file);
    ASSERT_TRUE(bytes) << bytes.Error().message;
    const Image frame = SdlImageServices().DecodePng(bytes.Value());
    ASSERT_EQ(frame.width, 1280);
    ASSERT_EQ(frame.height, 720);
    std::set<std::uint32_t> colors;
    // Looking at one pixel in three both ways gives 240 rows of 427 samples, enough to count
    // colours without visiting the whole picture.
    for (int y = 0; y < frame.height; y += 3)
        for (int x = 0; x < frame.width; x += 3) {
            const glm::u8vec4 p = frame.At(x, y);
            // Packs the three channels into one number, so the set counts distinct colours; alpha
            // is left out.
            colors.insert(static_cast<std::uint32_t>(p.r) << 16 | static_cast<std::uint32_t>(p.g) << 8 | p.b);
        }
    EXPECT_GT(colors.size(), 100u) << "the parts' shading, grain and pattern make many colours";
    // Pixel (5, 5) is about (-4.96, 2.77) in world units, beyond the reach of the rifle's parts
    // and its label.
    EXPECT_TRUE(Near(frame.At(5, 5), background)) << Describe(frame.At(5, 5));
    EXPECT_FALSE(Near(At(frame, {0, 0}), background)) << "the receiver covers the middle";
    if (const char* keep = std::getenv("AF_KEEP_FRAMES")) SaveForLooking(frame, keep, "offscreen_rifle.png");
}

TEST_F(OffscreenFrameTest, NearerShapesCoverFartherOnesAndTheFrontFlagCoversAll) {
    const glm::vec4 red = Rgb(200, 40, 40), green = Rgb(40, 180, 60), blue = Rgb(40, 60, 200);
    Shape("Red", {0, 0, 0}, Flat(red)).SetCircle(1);
    // The square spans x from 0.3 to 1.3, so it overlaps the circle at x = 0.6. Being at z = -1 it
    // must win there.
    Shape("Green", {0.8f, 0, -1}, Flat(green)).SetRoundedRectangle({1, 1});
    ShapeRenderer& blue_ = Shape("Blue", {-0.8f, 0, 3}, Flat(blue));
    blue_.SetRoundedRectangle({1, 1});
    // Without the flag the circle would hide this square where they overlap, since z = 3 is
    // farther from the camera than z = 0.
    blue_.SetFront(true);

    const Image frame = OffscreenFrame().Render(*engine);
    // At 0.8 up only the circle is present: the squares reach no higher than 0.5.
    EXPECT_TRUE(Near(At(frame, {0, 0.8f}), red)) << Describe(At(frame, {0, 0.8f}));
    EXPECT_TRUE(Near(At(frame, {0.6f, 0}), green)) << "nearer than the circle: " << Describe(At(frame, {0.6f, 0}));
    EXPECT_TRUE(Near(At(frame, {-0.6f, 0}), blue)) << "farther, but in front: " << Describe(At(frame, {-0.6f, 0}));
    EXPECT_TRUE(Near(At(frame, {3, 2}), background)) << Describe(At(frame, {3, 2}));
}

TEST_F(OffscreenFrameTest, ACamouflageShowsItsFourTintsWhereThePatternCallsThem) {
    auto camo = std::make_shared<Material>("Camo", MaterialShader::Camo);
    const glm::vec4 tints[4] = {Rgb(20, 20, 20), Rgb(120, 80, 40), Rgb(70, 110, 50), Rgb(190, 180, 130)};
    for (int i = 0; i < 4; ++i) camo->SetColor(Material::CamoTints[i], tints[i]);
    // A 4 x 1 pattern of the four channels, one unit each: black, red, green, blue from the left.
    Image pattern(4, 1);
    const glm::u8vec4 channels[4] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 4; ++i) pattern.Set(i, 0, channels[i]);
    camo->SetTexture("_DetailTex1", std::make_shared<Texture>("Stripes", pattern));
    // One repeat of the pattern spans 4 units, so its 4 pixels take one unit each.
    camo->SetFloat("_DetailScale", 4);
    ShapeRenderer& panel = Shape("Panel", {0, 0, 0}, camo);
    panel.SetPolygon({{0, 0}, {4, 0}, {4, 1}, {0, 1}});
    // Moves the polygon so that it is centred on the origin, from -2 to 2 across, without changing
    // the points themselves.
    panel.SetOffset({-2, -0.5f});

    const Image frame = OffscreenFrame().Render(*engine);
    // The pattern starts at the local origin: the panel's left edge sits at 2 units into a repeat.
    const float middles[4] = {-1.5f, -0.5f, 0.5f, 1.5f};
    // The tint expected in each unit, from the left. At x = -1.5 the pattern is 2.5 units into its
    // repeat, which is pixel 2, green, hence tint 2; at x = 0.5 it has wrapped to 0.5, pixel 0,
    // black, hence tint 0.
    const int tintAt[4] = {2, 3, 0, 1};
    for (int i = 0; i < 4; ++i) {
        const glm::u8vec4 pixel = At(frame, {middles[i], 0});
        EXPECT_TRUE(Near(pixel, tints[tintAt[i]], 8)) << "unit " << i << ": " << Describe(pixel);
    }
}

TEST_F(OffscreenFrameTest, TextSpritesAndParticlesAreDrawn) {
    auto& text = engine->CreateObject("Label").AddComponent<TextRenderer>();
    text.SetText("FIRE");
    text.SetFontSize(0.5f);
    text.SetColor(Rgb(255, 255, 255));
    text.Object().Transform().SetPosition({-2, 1, 0});

    // Red and blue quarters. (SDL's software renderer draws a picture only 2 pixels wide in one colour.)
    Image checker(4, 4);
    // The two tests agree in the top-left and bottom-right quarters, which become red, and differ
    // in the other two, which become blue.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) checker.Set(x, y, (x < 2) == (y < 2) ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 0, 255, 255));
    auto& sprite = engine->CreateObject("Sprite").AddComponent<SpriteRenderer>();
    sprite.SetSprite(std::make_shared<Texture>("Checker", checker));
    sprite.SetSize({1, 1});
    sprite.Object().Transform().SetPosition({2, 1, 0});

    SceneObject& flash = engine->CreateObject("Flash");
    flash.Transform().SetPosition({0, -1, 0});
    auto& effect = flash.AddComponent<ParticleEffect>();
    effect.Settings().burst = 30;
    // No speed and a single size keep the thirty particles stacked on one spot, so their light
    // adds up at one known pixel.
    effect.Settings().speed = {0, 0};
    effect.Settings().size = {0.6f, 0.6f};
    // Equal start and end colours make the result independent of a particle's age.
    effect.Settings().startColor = effect.Settings().endColor = {1.f, 0.5f, 0.f, 1.f};
    flash.AddComponent<ParticleRenderer>().SetBlend(BlendMode::Additive);
    effect.Play();

    const Image frame = OffscreenFrame().Render(*engine);
    int bright = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const glm::u8vec4 p = frame.At(x, y);
            // Only white passes on all three channels: the sprite's red and blue each lack two of
            // them, and the orange glow adds no blue.
            if (p.r > 200 && p.g > 200 && p.b > 200) {
                ++bright;
                // Only the letters are white: around (-2, 1), a unit or so wide.
                EXPECT_LT(std::abs(x - (640 - 256)), 128) << x << ", " << y;
                EXPECT_LT(std::abs(y - (360 - 128)), 40) << x << ", " << y;
            }
        }
    // The position checks above would pass with no white pixel at all, so this one proves that the
    // text was drawn.
    EXPECT_GT(bright, 100) << "the letters";
    // Top-left quarter of the sprite is red, top-right blue (v runs down the picture).
    EXPECT_TRUE(Near(At(frame, {1.75f, 1.25f}), Rgb(255, 0, 0), 40)) << Describe(At(frame, {1.75f, 1.25f}));
    EXPECT_TRUE(Near(At(frame, {2.25f, 1.25f}), Rgb(0, 0, 255), 40)) << Describe(At(frame, {2.25f, 1.25f}));
    // Thirty glowing dots on top of each other, added up.
    const glm::u8vec4 glow = At(frame, {0, -1});
    // The background's green is 34 and one orange particle adds at most about 128, giving 162.
    // Passing 200 therefore takes several particles blended additively.
    EXPECT_GT(glow.r, 240) << Describe(glow);
    EXPECT_GT(glow.g, 200) << Describe(glow);
    if (const char* keep = std::getenv("AF_KEEP_FRAMES")) SaveForLooking(frame, keep, "offscreen_parts.png");
}

TEST_F(OffscreenFrameTest, AFrameOfAnotherShapeIsLetterboxed) {
    // Far larger than the view, so whatever is not yellow in the frame must be a bar.
    Shape("Wide", {0, 0, 0}, Flat(Rgb(200, 200, 0))).SetRoundedRectangle({100, 100});
    const Image frame = OffscreenFrame({500, 500}).Render(*engine);
    // The 16:9 screen is 500 x 281.25 in the middle: bars of about 109 pixels above and below.
    EXPECT_EQ(glm::ivec4(frame.At(250, 50)), glm::ivec4(0, 0, 0, 255));
    // The picture ends near row 390, so row 450 is in the lower bar. Bars are opaque black, not
    // the scene's background colour.
    EXPECT_EQ(glm::ivec4(frame.At(250, 450)), glm::ivec4(0, 0, 0, 255));
    EXPECT_TRUE(Near(frame.At(250, 250), Rgb(200, 200, 0))) << Describe(frame.At(250, 250));
    // Close to the picture's top-left corner: row 115 is just under the upper bar, and column 2
    // shows that there are no bars at the sides.
    EXPECT_TRUE(Near(frame.At(2, 115), Rgb(200, 200, 0))) << Describe(frame.At(2, 115));
}

} // namespace
} // namespace platform
