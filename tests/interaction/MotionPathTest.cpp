/*
 * Checks two kinds of path laid through marker objects: one finds the nearest place on a track for
 * a free point, the other turns a value from 0 to 1 into a position and rotation. The markers are
 * children of a gun, so tests give places in the gun's frame and convert them to the world before
 * comparing. The last part builds a path from JSON through a component registered for the purpose,
 * and checks that bad fields fail while the object is being built.
 */
#include "interaction/InteractionTestScene.h"
#include "interaction/SimpleTransformPath.h"
#include "interaction/WayPath.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr float Tolerance = 1e-4f;

// Compares by distance, so one check covers all three axes; the actual point is printed on
// failure.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0, Tolerance)
        << what << ": " << actual.x << "," << actual.y << "," << actual.z;
}

// Unsigned angle in degrees between two rotations, from 0 to 180. Taking the absolute value of w
// makes a quaternion and its negative, which are the same rotation, give the same answer.
float Turned(const glm::quat& from, const glm::quat& to) {
    // Through the half-angle's sine and cosine: acos near 1 is too coarse for hundredths of a degree.
    const glm::quat between = glm::inverse(from) * to;
    // For a quarter turn the vector part and w are both about 0.707, so atan2 gives 45 degrees,
    // doubled to 90.
    return glm::degrees(
        2.f * std::atan2(glm::length(glm::vec3(between.x, between.y, between.z)), std::abs(between.w)));
}

glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

// Markers inside a gun; positions are given in the gun's frame and compared in the world.
class PathTest : public EngineTest {
protected:
    // Markers become the gun's children in the order they are made, which is why tests can look
    // them up with gun.Child(index).
    platform::Transform& Marker(glm::vec3 local, float turnedAboutZ = 0) {
        platform::SceneObject& marker = engine->CreateObject("Marker" + std::to_string(++_markers), &gun);
        marker.Transform().SetLocalPosition(local);
        marker.Transform().SetLocalRotation(AboutZ(turnedAboutZ));
        return marker.Transform();
    }
    glm::vec3 World(glm::vec3 local) const { return gun.Transform().TransformPoint(local); }

    platform::SceneObject& gun = engine->CreateObject("Gun");

private:
    int _markers = 0;
};

// One point and its expected place on the track. Point, corrected and direction are in the gun's
// frame; normalized is the share of the track's whole length, from 0 to 1.
struct PlaceCase {
    const char* name;
    std::vector<glm::vec3> markers;
    glm::vec3 point;
    float normalized;
    glm::vec3 corrected;
    glm::vec3 direction;
};

class TrackPlaces : public PathTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(TrackPlaces, PlacesThePointOnTheTrack) {
    const PlaceCase& c = GetParam();
    // The gun is somewhere else and turned: the track follows it.
    gun.Transform().SetPosition({10, -4, 1});
    // After this quarter turn the gun's x axis points along world y, so a result left in the gun's
    // frame would not pass.
    gun.Transform().SetEulerAngles({0, 0, 90});
    SimpleTransformPath path;
    // The order of adding is the order along the track.
    for (glm::vec3 marker : c.markers) path.AddTransform(Marker(marker));

    const auto result = path.Calculate(World(c.point));
    EXPECT_NEAR(result.normalized, c.normalized, Tolerance);
    ExpectNear(result.correctedPosition, World(c.corrected), "corrected");
    ExpectNear(result.direction, gun.Transform().TransformDirection(c.direction), "direction");
    // The short form has to agree with the full calculation for the same point.
    ExpectNear(path.GetDirection(World(c.point)), result.direction, "GetDirection");
}

// Both tracks have two segments of 2 units, 4 in all; Bent turns a right angle at (2, 0, 0).
const std::vector<glm::vec3> Straight{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}};
const std::vector<glm::vec3> Bent{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};

// Up the bend, 2 units of the first segment and 0.5 of the second give 2.5 / 4 = 0.625. The folded
// case lies sqrt(0.5² + 0.3²) = sqrt(0.34), about 0.583, from the bend. That distance is laid back
// along the first segment, giving x = 1.417 and a share of about 0.354. Points past either end
// stop at the end marker, and a single marker has no direction.
INSTANTIATE_TEST_SUITE_P(
    SimpleTransformPath, TrackPlaces,
    ::testing::Values(
        PlaceCase{"HalfwayAlongTheFirstOfTwo", Straight, {1, 0, 0}, 0.25f, {1, 0, 0}, {1, 0, 0}},
        PlaceCase{"BesideTheTrack", Straight, {3, 0.7f, 0}, 0.75f, {3, 0, 0}, {1, 0, 0}},
        PlaceCase{"BeyondTheLastMarker", Straight, {6, 1, 0}, 1, {4, 0, 0}, {1, 0, 0}},
        PlaceCase{"BehindTheFirstMarker", Straight, {-1, -1, 0}, 0, {0, 0, 0}, {1, 0, 0}},
        PlaceCase{"UpTheBend", Bent, {1.8f, 0.5f, 0}, 0.625f, {2, 0.5f, 0}, {0, 1, 0}},
        // Nearest to the bend but behind the second segment's start: folded back onto the first.
        PlaceCase{"BehindTheBendFoldedBack",
                  Bent,
                  {1.5f, -0.3f, 0},
                  (2 - std::sqrt(0.34f)) / 4,
                  {2 - std::sqrt(0.34f), 0, 0},
                  {1, 0, 0}},
        PlaceCase{"PastTheEndOfTheBentTrack", Bent, {2.5f, 3, 0}, 1, {2, 2, 0}, {0, 1, 0}},
        PlaceCase{"SingleMarker", {{1, 1, 0}}, {5, 5, 0}, 0, {1, 1, 0}, {0, 0, 0}}),
    CaseName());

TEST_F(PathTest, SimpleTransformPathBlendsTheMarkerRotations) {
    SimpleTransformPath path;
    path.AddTransform(Marker({0, 0, 0}, 0));
    path.AddTransform(Marker({2, 0, 0}, 90));
    path.AddTransform(Marker({2, 2, 0}, 90));
    // The gun stays at the origin here, so local and world places agree. The point projects to
    // halfway along the first segment, hence halfway between 0 and 90 degrees; the next two fall
    // between or beyond markers that both stand at 90.
    EXPECT_NEAR(Turned(path.Calculate({1, 0.3f, 0}).rotation, AboutZ(45)), 0, 0.01f);
    EXPECT_NEAR(Turned(path.Calculate({2, 1, 0}).rotation, AboutZ(90)), 0, 0.01f);
    EXPECT_NEAR(Turned(path.Calculate({9, 9, 0}).rotation, AboutZ(90)), 0, 0.01f);

    EXPECT_NEAR(path.TotalLength(), 4, Tolerance);
    const auto segments = path.GetAllSegments();
    ASSERT_EQ(segments.size(), 2u);
    // Segments refer to the markers' own transforms, so their addresses can be compared.
    EXPECT_EQ(segments[1].StartPoint, &gun.Child(1).Transform());
    EXPECT_EQ(segments[1].EndPoint, &gun.Child(2).Transform());
    std::size_t index = 0;
    for (platform::Transform& marker : path) EXPECT_EQ(&marker, &gun.Child(index++).Transform());
    EXPECT_EQ(index, 3u);

    // A path with no markers has no place to give and throws, unlike a path with one.
    EXPECT_THROW(SimpleTransformPath().Calculate({0, 0, 0}), platform::Error);
}

struct WayCase {
    float normalized;
    glm::vec3 position;
    float turned; // degrees about z
};

TEST_F(PathTest, WayPathSpendsEachStretchsShareOfTheRange) {
    gun.Transform().SetPosition({0, 0, 5});
    WayPath path;
    path.SetStartPoint(&Marker({0, 0, 0}, 0));
    // The number is the share of the stretch that ends at this point. With 1 and 3, the first
    // stretch takes 0 to 0.25 of the range and the second 0.25 to 1, whatever their lengths.
    path.AddPoint({&Marker({1, 0, 0}, 40), 1});
    path.AddPoint({&Marker({1, 3, 0}, 40), 3});
    EXPECT_EQ(path.TotalFactor(), 4);
    EXPECT_EQ(path.EndPoint(), &gun.Child(2).Transform());

    // At 0.125 the first stretch is half done: x = 0.5 and 20 of 40 degrees. At 0.5 the second is
    // (0.5 - 0.25) / 0.75 = 1/3 done, which is 1 of its 3 units. Values below 0 and above 1 stay
    // at the ends.
    const WayCase cases[] = {{0, {0, 0, 0}, 0},     {0.125f, {0.5f, 0, 0}, 20}, {0.25f, {1, 0, 0}, 40},
                             {0.5f, {1, 1, 0}, 40}, {1, {1, 3, 0}, 40},         {2, {1, 3, 0}, 40},
                             {-1, {0, 0, 0}, 0}};
    for (const WayCase& c : cases) {
        const auto pose = path.CalculateValues(c.normalized);
        ExpectNear(pose.position, World(c.position), "at " + std::to_string(c.normalized));
        EXPECT_NEAR(Turned(pose.rotation, AboutZ(c.turned)), 0, 0.01f) << c.normalized;
    }
}

TEST_F(PathTest, WayPathEdges) {
    WayPath empty;
    empty.SetStartPoint(&Marker({0, 1, 0}));
    // With no points added, the start serves as the end too, and any value gives the start's pose.
    EXPECT_EQ(empty.EndPoint(), empty.StartPoint());
    EXPECT_EQ(empty.TotalFactor(), 0);
    ExpectNear(empty.CalculateValues(0.5f).position, {0, 1, 0}, "empty path");

    // A stretch without a share is jumped.
    WayPath jump;
    jump.SetStartPoint(&Marker({0, 0, 0}));
    jump.AddPoint({&Marker({5, 0, 0}), 0});
    jump.AddPoint({&Marker({5, 2, 0}), 1});
    // The first stretch has share 0, so even the value 0 is already at its far end and the start
    // marker's place is never given.
    ExpectNear(jump.CalculateValues(0).position, {5, 0, 0}, "jumped");
    // The second stretch owns the whole range, so 0.5 is half of its 2 units.
    ExpectNear(jump.CalculateValues(0.5f).position, {5, 1, 0}, "half the second");
}

// A bolt carrier's feed as content describes it.
struct FeedHolder : platform::Component {
    WayPath wayPath;
};

// Instantiates a gun whose path is read from JSON, as loaded content would be.
class FeedContentTest : public EngineTest {
protected:
    // The type has to be registered before Build, which names it in the object's JSON.
    FeedContentTest() {
        engine->Registry().Register<FeedHolder>(
            "FeedHolder",
            [](FeedHolder& holder, platform::FieldReader& fields) { holder.wayPath.ReadFields(fields); });
    }
    // Takes the fields by value so that adding the type leaves the caller's copy alone. The three
    // children are what "@Top", "@Ramp" and "@Chamber" refer to.
    platform::SceneObject& Build(nlohmann::json fields) {
        fields["type"] = "FeedHolder";
        nlohmann::json node = {{"name", "Gun"},
                               {"components", {fields}},
                               {"children", {{{"name", "Top"}}, {{"name", "Ramp"}}, {{"name", "Chamber"}}}}};
        return engine->Instantiate(
            platform::ObjectTemplate{std::make_shared<const nlohmann::json>(node), "gun.json", ""});
    }
};

TEST_F(FeedContentTest, ReadsTheStopsAndTheirShares) {
    platform::SceneObject& gun =
        Build({{"startPoint", "@Top"}, {"pathPoints", {"@Ramp", "@Chamber"}}, {"speedFactors", {1, 3}}});
    const WayPath& path = gun.GetComponent<FeedHolder>()->wayPath;
    EXPECT_EQ(path.StartPoint(), &gun.Find("Top")->Transform());
    ASSERT_EQ(path.PointCount(), 2u);
    EXPECT_EQ(path.PathPoint(0).point, &gun.Find("Ramp")->Transform());
    // Shares pair with points by index: Chamber is second in both lists and gets 3.
    EXPECT_EQ(path.PathPoint(1).speedFactor, 3);
    EXPECT_EQ(path.EndPoint(), &gun.Find("Chamber")->Transform());

    // In turn: a point without a share, a negative share, and a reference to a child that does not
    // exist.
    const nlohmann::json bad[] = {{{"startPoint", "@Top"}, {"pathPoints", {"@Ramp"}}},
                                  {{"pathPoints", {"@Ramp"}}, {"speedFactors", {-1}}},
                                  {{"pathPoints", {"@Nowhere"}}, {"speedFactors", {1}}}};
    for (const auto& fields : bad) EXPECT_THROW(Build(fields), platform::ContentError) << fields.dump();
}

} // namespace
