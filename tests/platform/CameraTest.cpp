/*
 * Checks how a camera maps screen pixels to world points and back, which camera counts as the main
 * one, and how its fields are read from JSON content. Screen points hold pixels from the bottom
 * left in x and y, and the distance along the camera's forward axis in z. The expected numbers
 * rest on the fixture's 1280 by 720 screen unless a test changes it. The parameterised round trip
 * also compares the conversions with the view and projection matrices, so the two cannot drift
 * apart.
 */
#include "platform/Camera.h"

#include "platform/Error.h"
#include "support/EngineFixture.h"

#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform {
namespace {

// The tolerance bounds the distance between the points, so it covers the error of all three
// coordinates together.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& where) {
    EXPECT_LE(glm::distance(actual, expected), tolerance)
        << where << ": got " << glm::to_string(actual) << ", expected " << glm::to_string(expected);
}

ObjectTemplate TemplateOf(const nlohmann::json& node) {
    return {std::make_shared<const nlohmann::json>(node), "camera_test.json", ""};
}

class CameraTest : public EngineTest {
protected:
    // Position and rotation go on the object, since the camera takes its view from the transform.
    // The angles are in degrees.
    Camera& MakeCamera(bool orthographic, glm::vec3 position = {}, glm::vec3 euler = {}) {
        SceneObject& object = engine->CreateObject("Camera");
        object.Transform().SetPosition(position);
        object.Transform().SetEulerAngles(euler);
        Camera& camera = object.AddComponent<Camera>();
        camera.SetOrthographic(orthographic);
        return camera;
    }
};

TEST_F(CameraTest, OrthographicViewSpansItsSizeAboutTheCentre) {
    Camera& camera = MakeCamera(true, {1, 2, -10});
    camera.SetOrthographicSize(5);
    // The orthographic size is half the height of the view, and the width follows from the aspect:
    // 5 * 1280 / 720 is about 8.89. The top edge therefore lies at y = 2 + 5 = 7.
    const float halfWidth = 5.f * 1280.f / 720.f;
    ExpectNear(camera.ScreenToWorldPoint({640, 360, 10}), {1, 2, 0}, 1e-4f, "centre");
    ExpectNear(camera.ScreenToWorldPoint({1280, 720, 10}), {1 + halfWidth, 7, 0}, 1e-4f, "top right");
    // Depth moves the point along z only, from -10 to -7; in an orthographic view x and y do not
    // depend on it.
    ExpectNear(camera.ScreenToWorldPoint({0, 0, 3}), {1 - halfWidth, -3, -7}, 1e-4f, "bottom left");

    // The camera must follow a screen resized after it was made: the aspect becomes 600 / 800 =
    // 0.75 and the half width 5 * 0.75 = 3.75, while the height stays as it was.
    engine->SetScreenSize({600, 800});
    EXPECT_FLOAT_EQ(camera.Aspect(), 0.75f);
    ExpectNear(camera.ScreenToWorldPoint({600, 0, 10}), {1 + 3.75f, -3, 0}, 1e-4f, "portrait screen");
}

TEST_F(CameraTest, PerspectiveViewWidensWithDepth) {
    Camera& camera = MakeCamera(false);
    camera.SetFieldOfView(90);
    for (float depth : {1.f, 10.f, 250.f}) {
        const glm::vec3 top = camera.ScreenToWorldPoint({640, 720, depth});
        // The field of view is vertical, and the tangent of half of 90 degrees is 1, so the top
        // edge is as high as the point is deep. The tolerance grows with depth because float
        // rounding does: 0.0025 at depth 250.
        ExpectNear(top, {0, depth, depth}, depth * 1e-5f, "top at depth " + std::to_string(depth));
    }
}

TEST_F(CameraTest, ForwardFollowsTheCamerasRotation) {
    // Turned a quarter about y, the camera looks along +x and its right is -z.
    Camera& camera = MakeCamera(true, {0, 0, 0}, {0, 90, 0});
    ExpectNear(camera.ScreenToWorldPoint({640, 360, 5}), {5, 0, 0}, 1e-4f, "centre");
    // The size is left at its default of 5, so 720 pixels span 10 units and 72 pixels span one.
    ExpectNear(camera.ScreenToWorldPoint({640 + 72, 360, 5}), {5, 0, -1}, 1e-4f, "a little right");
    // The depth is 8, the distance along +x; the point's height of 1 adds nothing to it.
    EXPECT_NEAR(camera.WorldToScreenPoint({8, 1, 0}).z, 8.f, 1e-4f);
}

struct RoundTripCase {
    const char* name;
    bool orthographic;
    glm::vec3 position;
    glm::vec3 euler;
};

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, ScreenToWorldAndBack) {
    const RoundTripCase& c = GetParam();
    Camera& camera = MakeCamera(c.orthographic, c.position, c.euler);
    // Sets both the size and the field of view, so one test body serves either projection.
    camera.SetOrthographicSize(3.5f);
    camera.SetFieldOfView(40);
    // The centre, two opposite corners and a point between whole pixels.
    for (glm::vec2 pixel :
         {glm::vec2(640, 360), glm::vec2(0, 0), glm::vec2(1280, 720), glm::vec2(13.5f, 701.25f)})
        for (float depth : {0.5f, 7.f, 120.f}) {
            const glm::vec3 screen(pixel, depth);
            const glm::vec3 world = camera.ScreenToWorldPoint(screen);
            // Compares pixels and depth at once, to within a hundredth of a unit.
            ExpectNear(camera.WorldToScreenPoint(world), screen, 0.01f, glm::to_string(screen));
            // The depth is the distance along the camera's forward axis.
            EXPECT_NEAR(glm::dot(world - c.position, camera.Transform().Forward()), depth, 1e-3f);
            // The renderer's matrices put the point at the same place.
            const glm::vec4 clip = camera.ProjectionMatrix() * camera.ViewMatrix() * glm::vec4(world, 1.f);
            // Dividing by w gives coordinates from -1 to 1, which the next line maps to pixels: 0
            // becomes 640 across a width of 1280. The depth is filled in from the case, so only x
            // and y are compared here.
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            ExpectNear(glm::vec3((ndc + 1.f) * 0.5f * camera.PixelSize(), depth), screen, 0.01f,
                       "through the matrices");
        }
}

// The function at the end turns each case's name into the test's name, so names must be unique and
// contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraRoundTrip,
    ::testing::Values(RoundTripCase{"OrthographicAtRest", true, {0, 0, -10}, {0, 0, 0}},
                      RoundTripCase{"OrthographicMovedAndRotated", true, {3, -2, -15}, {20, 35, 10}},
                      RoundTripCase{"PerspectiveAtRest", false, {0, 1, -5}, {0, 0, 0}},
                      RoundTripCase{"PerspectiveMovedAndRotated", false, {-4, 7, 12}, {-30, 200, 45}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CameraTest, MainIsTheFirstLiveCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& scope = MakeCamera(false);
    EXPECT_EQ(Camera::Main(), nullptr) << "an untagged camera is never the main one";

    Camera& first = MakeCamera(true);
    first.Object().SetTag("MainCamera");
    Camera& second = MakeCamera(true);
    second.Object().SetTag("MainCamera");
    // Both cameras carry the tag and are live; the one made first wins.
    EXPECT_EQ(Camera::Main(), &first);

    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    // An inactive object takes its camera out of the choice just as disabling the component does.
    second.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // The second camera's object is still inactive, so the first is the only candidate again.
    first.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &first);
    (void)scope;
}

TEST_F(CameraTest, ContentSetsItsFields) {
    SceneObject& object = engine->Instantiate(TemplateOf({{"name", "Main Camera"},
                                                          {"tag", "MainCamera"},
                                                          {"components",
                                                           {{{"type", "Camera"},
                                                             {"orthographic", false},
                                                             {"orthographicSize", 2.5},
                                                             {"fieldOfView", 35},
                                                             {"nearClipPlane", 0.5},
                                                             {"farClipPlane", 300}}}}}));
    Camera* camera = object.GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    // The tag in the content must reach the object, or Main would not find this camera.
    EXPECT_EQ(Camera::Main(), camera);
    EXPECT_FALSE(camera->Orthographic());
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 2.5f);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 35.f);
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 300.f);
}

TEST_F(CameraTest, BadContentNamesTheField) {
    // Pairs bad fields with the JSON pointer the error must carry. The limits depend on the
    // projection and on each other: at 180 degrees the tangent of the half angle has no finite
    // value, a perspective view cannot start at depth 0, and a far plane at 5 lies before a near
    // plane at 10. A field of the wrong type or an unknown one is refused too.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {{{"orthographicSize", 0}}, "/components/0/orthographicSize"},
        {{{"fieldOfView", 180}}, "/components/0/fieldOfView"},
        {{{"orthographic", false}, {"nearClipPlane", 0}}, "/components/0/nearClipPlane"},
        {{{"nearClipPlane", 10}, {"farClipPlane", 5}}, "/components/0/farClipPlane"},
        {{{"fieldOfView", "wide"}}, "/components/0/fieldOfView"},
        {{{"zoom", 2}}, "/components/0/zoom"},
    };
    for (const auto& [fields, pointer] : cases) {
        nlohmann::json component = fields;
        component["type"] = "Camera";
        try {
            engine->Instantiate(TemplateOf({{"name", "Camera"}, {"components", {component}}}));
            // Reached only when the content was accepted, as a refusal leaves the block by the
            // exception.
            ADD_FAILURE() << "accepted " << fields.dump();
        } catch (const ContentError& error) {
            EXPECT_EQ(error.Pointer(), pointer) << error.what();
        }
    }
}

} // namespace
} // namespace platform
