/*
 * Renders coloured planes through a perspective camera and compares the pixels with positions
 * worked out by hand from the field of view. The checks cover size against distance, which plane
 * covers which, clipping at the near plane, a camera carried by a parent object, and shading from
 * one colour to another. The fixture keeps a pointer to the camera, and its helpers build planes
 * and convert between depth, screen points and image rows. The last test also feeds faulty plane
 * content to the engine and expects errors that point at the wrong field.
 */
#include "platform/Camera.h"
#include "platform/Error.h"
#include "platform/Graphics.h"
#include "platform/PlaneRenderer.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

glm::vec4 Rgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, 1.f};
}

// Alpha plays no part, and the limit is inclusive: a channel may be off by as much as the
// tolerance, 4 unless the caller gives another.
bool Near(glm::u8vec4 pixel, glm::vec4 color, int tolerance = 4) {
    const glm::ivec4 expected(glm::round(color * 255.f));
    for (int c = 0; c < 3; ++c)
        if (std::abs(static_cast<int>(pixel[c]) - expected[c]) > tolerance) return false;
    return true;
}

// The range's view: a perspective camera at the origin looking along +z, 60 degrees high, on a 1280 x 720
// screen. A unit at depth d spans 360 / (d tan 30) pixels.
class PerspectiveFrameTest : public EngineTest {
protected:
    PerspectiveFrameTest() {
        SceneObject& object = engine->CreateObject("Main Camera");
        object.SetTag("MainCamera");
        // The tests reach the camera through this pointer to project points and to give its object
        // a parent. The component belongs to its scene object, so the pointer is not to be
        // deleted.
        camera = &object.AddComponent<Camera>();
        camera->SetOrthographic(false);
        camera->SetFieldOfView(60);
        camera->SetNearClipPlane(0.3f);
        engine->Graphics().SetBackgroundColor(background);
    }

    PlaneRenderer& Plane(const std::string& name, glm::vec3 position, glm::vec2 size, glm::vec4 color,
                         SceneObject* parent = nullptr) {
        SceneObject& object = engine->CreateObject(name, parent);
        object.Transform().SetPosition(position);
        auto& plane = object.AddComponent<PlaneRenderer>();
        plane.SetSize(size);
        plane.SetColor(color);
        // The same colour at both ends leaves the plane unshaded, so a test can expect one colour
        // anywhere on it.
        plane.SetFarColor(color);
        return plane;
    }

    // Half the screen's height divided by half the height seen at that depth. At depth 10 a unit
    // is about 62.4 pixels, at 20 about 31.2 and at 100 about 6.2.
    static float PixelsPerUnitAt(float depth) { return 360.f / (depth * std::tan(glm::radians(30.f))); }

    // The frame's pixel at a screen point (pixels from the bottom-left).
    static glm::u8vec4 At(const Image& frame, glm::vec2 screen) {
        // Screen y counts from the bottom and image rows from the top. After rounding, y has to be
        // from 1 to 720 and x from 0 to 1279 to land inside the image.
        return frame.At(static_cast<int>(std::lround(screen.x)),
                        720 - static_cast<int>(std::lround(screen.y)));
    }
    static std::string Describe(glm::u8vec4 pixel) { return glm::to_string(glm::ivec4(pixel)); }

    Camera* camera = nullptr;
    const glm::vec4 background = Rgb(30, 34, 40);
    const glm::vec4 red = Rgb(200, 40, 40), blue = Rgb(40, 60, 200), green = Rgb(60, 150, 70);
};

TEST_F(PerspectiveFrameTest, FartherThingsAreSmallerInProportionToTheirDistance) {
    struct Case {
        glm::vec3 position;
        glm::vec4 color;
    };
    // Equal squares at depths 10 and 20, so the second must come out half as large. They lie far
    // enough apart on the screen for the background to show around both.
    const Case cases[] = {{{-3, 1, 10}, red}, {{4, -1, 20}, blue}};
    for (const Case& c : cases) Plane("Square", c.position, {2, 2}, c.color);
    const Image frame = OffscreenFrame().Render(*engine);
    for (const Case& c : cases) {
        const float pixels = PixelsPerUnitAt(c.position.z);
        // The first square's centre lands at about (453, 422): 640 - 3 * 62.4 across and 360 +
        // 62.4 up.
        const glm::vec2 centre = glm::vec2(640, 360) + glm::vec2(c.position) * pixels;
        EXPECT_TRUE(Near(At(frame, centre), c.color))
            << glm::to_string(c.position) << Describe(At(frame, centre));
        // The edges one unit out from the centre, to within two pixels.
        for (const glm::vec2 direction :
             {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)}) {
            const glm::vec2 edge = centre + direction * pixels;
            // Two pixels inside the edge must be the square and two outside must be background,
            // which pins the size down from both sides.
            EXPECT_TRUE(Near(At(frame, edge - direction * 2.f), c.color)) << glm::to_string(c.position);
            EXPECT_TRUE(Near(At(frame, edge + direction * 2.f), background)) << glm::to_string(c.position);
        }
    }
    // The camera's own projection puts world points on the same pixels.
    const glm::vec3 screen = camera->WorldToScreenPoint({4 - 1, -1 + 1, 20});
    // The point is (3, 0, 20), the blue square's upper-left corner: 640 + 3 * 31.2 is about 733.5,
    // and height 0 stays on the middle line at 360.
    EXPECT_NEAR(screen.x, 640 + 3 * PixelsPerUnitAt(20), 0.5f);
    EXPECT_NEAR(screen.y, 360, 0.5f);
}

TEST_F(PerspectiveFrameTest, NearerThingsCoverFartherOnesWhateverTheOrderTheyWereMade) {
    // Made nearest first: the drawing order comes from the distance, not from the hierarchy.
    Plane("Near", {0, 0, 10}, {2, 2}, red);
    Plane("Middle", {0.9f, 0, 15}, {3, 3}, green);
    Plane("Far", {-1.5f, 0, 30}, {8, 8}, blue);
    const Image frame = OffscreenFrame().Render(*engine);
    // The three planes overlap in the middle of the screen, so the nearest one has to win.
    EXPECT_TRUE(Near(At(frame, {640, 360}), red)) << Describe(At(frame, {640, 360}));
    const float middle = PixelsPerUnitAt(15);
    // About x = 719. The red plane ends near 702 and the blue one near 692, while the green one
    // reaches about 740, so only green is left here.
    const glm::vec2 pastNear(640 + 1.2f * PixelsPerUnitAt(10) + 4, 360);
    EXPECT_TRUE(Near(At(frame, pastNear), green)) << Describe(At(frame, pastNear));
    // About (611, 435): four pixels left of the green plane and above the red one, whose top is
    // near 422. The blue plane's top is near 443, so it still shows.
    const glm::vec2 leftOfMiddle(640 + (0.9f - 1.5f) * middle - 4, 360 + 1.2f * PixelsPerUnitAt(10));
    EXPECT_TRUE(Near(At(frame, leftOfMiddle), blue)) << Describe(At(frame, leftOfMiddle));
}

TEST_F(PerspectiveFrameTest, AGroundRunningUnderTheCameraIsCutAtTheNearPlane) {
    // Lying flat 1.5 below the eye, from 5 behind the camera to 100 ahead, as one big cell: its near
    // corners lie behind the camera.
    PlaneRenderer& ground = Plane("Ground", {0, -1.5f, 47.5f}, {40, 105}, green);
    ground.Transform().SetEulerAngles({90, 0, 0}); // local up runs away from the viewer
    const Image frame = OffscreenFrame().Render(*engine);
    // Five pixels from the bottom the view meets the ground about 2.6 units ahead. Corners behind
    // the eye have a negative depth, and dividing by it would throw them to the wrong side of the
    // screen, so the plane must be cut before it is projected.
    EXPECT_TRUE(Near(At(frame, {640, 5}), green))
        << "the ground at the bottom: " << Describe(At(frame, {640, 5}));
    // The horizon: the far edge at depth 100 lies 1.5 units below the eye.
    const float horizon = 360 - 1.5f * PixelsPerUnitAt(100);
    EXPECT_TRUE(Near(At(frame, {640, horizon - 3}), green));
    EXPECT_TRUE(Near(At(frame, {640, horizon + 3}), background));
}

TEST_F(PerspectiveFrameTest, ACameraParentedToTheRifleTurnsWithIt) {
    SceneObject& rifle = engine->CreateObject("Rifle");
    camera->Object().SetParent(&rifle, false);
    Plane("Target", {5, 2, 20}, {1, 1}, red);
    // From the origin the target appears about 156 pixels right of the middle and 62 above it, and
    // is only 31 pixels wide, so the middle pixel misses it. A new OffscreenFrame for each check
    // keeps one picture from affecting the next.
    EXPECT_FALSE(Near(OffscreenFrame().Render(*engine).At(640, 360), red));
    rifle.Transform().SetPosition({5, 2, 0}); // the aim moves over the target
    EXPECT_TRUE(Near(OffscreenFrame().Render(*engine).At(640, 360), red));
    // A quarter turn about the vertical axis points the camera along x, leaving the target out of
    // view.
    rifle.Transform().SetEulerAngles({0, 90, 0}); // turned away
    EXPECT_FALSE(Near(OffscreenFrame().Render(*engine).At(640, 360), red));
}

TEST_F(PerspectiveFrameTest, APlaneShadesFromItsNearColourToItsFarOneAndContentIsChecked) {
    ObjectTemplate wall{std::make_shared<const nlohmann::json>(nlohmann::json::parse(R"({
        "name": "Wall", "transform": {"position": [0, 0, 10]}, "components": [{"type": "PlaneRenderer",
          "size": [20, 10], "cells": [2, 4], "color": "#c82828ff", "farColor": "#2828c8ff"}]})")),
                        "plane_test.json", ""};
    engine->Instantiate(wall);
    const Image frame = OffscreenFrame().Render(*engine);
    const float half = 5 * PixelsPerUnitAt(10);
    // The two ends mix to (120, 40, 120) in the middle, where a plane of one flat colour would
    // fail.
    const glm::vec4 halfway = glm::mix(Rgb(200, 40, 40), Rgb(40, 40, 200), 0.5f);
    EXPECT_TRUE(Near(At(frame, {640, 360}), halfway)) << Describe(At(frame, {640, 360}));
    // The plane is about 624 pixels high, so three pixels in from an edge the colour has moved by
    // less than one step from 200; 180 leaves ample room.
    EXPECT_GT(At(frame, {640, 360 - half + 3}).r, 180) << "the bottom edge is the near colour";
    EXPECT_GT(At(frame, {640, 360 + half - 3}).b, 180) << "the top edge is the far colour";

    // Each pair is a faulty component and the place the error must name: a zero width, a count of
    // cells that is zero, fractional or too large, and an unknown texture.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {{{"type", "PlaneRenderer"}, {"size", {0, 1}}}, "/components/0/size"},
        {{{"type", "PlaneRenderer"}, {"cells", {0, 4}}}, "/components/0/cells"},
        {{{"type", "PlaneRenderer"}, {"cells", {2.5, 4}}}, "/components/0/cells"},
        {{{"type", "PlaneRenderer"}, {"cells", {1, 1000}}}, "/components/0/cells"},
        {{{"type", "PlaneRenderer"}, {"texture", "NoSuchPicture"}}, "/components/0/texture"},
    };
    for (const auto& [component, pointer] : cases) {
        try {
            // The component is the only entry of the object's list, which is why the expected
            // pointers start with /components/0.
            engine->Instantiate(ObjectTemplate{std::make_shared<const nlohmann::json>(nlohmann::json{
                                                   {"name", "Plane"}, {"components", {component}}}),
                                               "plane_test.json", ""});
            // Reached only if nothing was thrown. It marks the test as failed but lets the
            // remaining cases run.
            ADD_FAILURE() << "accepted " << component.dump();
        } catch (const ContentError& error) {
            EXPECT_EQ(error.Pointer(), pointer) << error.what();
        }
    }
}

} // namespace
} // namespace platform
