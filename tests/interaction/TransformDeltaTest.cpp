/*
 * Checks three records that map a value from 0 to 1 onto a part's local position, its local
 * rotation or both, and read the value back from the part's pose. The travel is given either as a
 * direction with an amount or as two marker objects. Tests settle the travel, hand over the part's
 * transform, then write a value and look at the part. The last tests read the same settings from
 * JSON through a component registered for the purpose, where bad fields must fail during the
 * build.
 */
#include "interaction/TransformDelta.h"

#include "interaction/MoveDelta.h"
#include "interaction/RotDelta.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

constexpr float Tolerance = 1e-4f;

// Compares by distance, so one check covers all three axes.
void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(glm::distance(actual, expected), 0, Tolerance)
        << actual.x << "," << actual.y << "," << actual.z;
}

// Degrees turned from `from` to `to`.
float Turned(const glm::quat& from, const glm::quat& to) {
    // Through the half-angle's sine and cosine: acos near 1 is too coarse for hundredths of a degree.
    const glm::quat between = glm::inverse(from) * to;
    // For a turn of 60 degrees the vector part is 0.5 long and w is 0.866; atan2 gives 30, doubled
    // to 60. The absolute value treats a quaternion and its negative as the same rotation.
    return glm::degrees(
        2.f * std::atan2(glm::length(glm::vec3(between.x, between.y, between.z)), std::abs(between.w)));
}

// The axis must have length 1, as glm::angleAxis does not normalise it.
glm::quat About(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// A bolt at local (1, 2, 0) inside a gun that is itself turned and moved: the deltas work in the
// parent's frame, whatever the gun's pose.
class DeltaTest : public EngineTest {
protected:
    // The gun is created first because the bolt is its child; members are initialised in the order
    // they are declared below.
    DeltaTest() : gun(engine->CreateObject("Gun")), bolt(engine->CreateObject("Bolt", &gun)) {
        gun.Transform().SetPosition({5, -3, 2});
        gun.Transform().SetEulerAngles({0, 0, 40});
        bolt.Transform().SetLocalPosition({1, 2, 0});
        bolt.Transform().SetLocalRotation(About(30, {0, 0, 1}));
    }

    // The default rotation is the identity: glm's constructor takes w first.
    platform::Transform& Marker(const char* name, glm::vec3 position, glm::quat rotation = {1, 0, 0, 0}) {
        platform::SceneObject& marker = engine->CreateObject(name, &gun);
        marker.Transform().SetLocalPosition(position);
        marker.Transform().SetLocalRotation(rotation);
        return marker.Transform();
    }

    platform::SceneObject& gun;
    platform::SceneObject& bolt;
};

TEST_F(DeltaTest, MoveDeltaMapsNormalizedToPositionAndBack) {
    MoveDelta delta;
    delta.SetMoveDirection(TransformDirection::Backward);
    delta.SetDeltaPos(3);
    delta.SetTransform(&bolt.Transform());
    ExpectNear(delta.StartPosition(), {1, 2, 0});
    // Backward is -z, so a travel of 3 ends at z = -3 while x and y keep the start's values.
    ExpectNear(delta.EndPosition(), {1, 2, -3});

    // Values outside 0 to 1 are clamped when written: 1.5 puts the bolt at the end and reads back
    // as 1. In between, 0.25 of 3 units is 0.75.
    struct Case {
        float written, read;
        glm::vec3 position;
    } cases[] = {{0, 0, {1, 2, 0}},
                 {0.25f, 0.25f, {1, 2, -0.75f}},
                 {1, 1, {1, 2, -3}},
                 {-0.5f, 0, {1, 2, 0}},
                 {1.5f, 1, {1, 2, -3}}};
    for (const Case& c : cases) {
        delta.SetNormalized(c.written);
        ExpectNear(bolt.Transform().LocalPosition(), c.position);
        EXPECT_NEAR(delta.Normalized(), c.read, Tolerance) << c.written;
    }

    // Shares of the travel: signed by the displacement's direction, perpendicular counts forward.
    EXPECT_NEAR(delta.GetDeltaNormalizedOfDistance(1.5f), 0.5f, Tolerance);
    EXPECT_NEAR(delta.GetDeltaNormalizedOfDistance(glm::vec3(0, 0, -1.5f)), 0.5f, Tolerance);
    // The whole length of the displacement counts, not its part along the travel: sqrt(0.1² +
    // 1.5²) = sqrt(2.26), about 1.503, over 3. It points against the travel, hence the minus.
    EXPECT_NEAR(delta.GetDeltaNormalizedOfDistance(glm::vec3(0, 0.1f, 1.5f)), -std::sqrt(2.26f) / 3,
                Tolerance);
    // Square to the travel there is no sign to take, so 3 / 3 counts as +1.
    EXPECT_NEAR(delta.GetDeltaNormalizedOfDistance(glm::vec3(3, 0, 0)), 1, Tolerance);
    // A zero displacement has no direction, yet must give exactly 0 and not NaN.
    EXPECT_EQ(delta.GetDeltaNormalizedOfDistance(glm::vec3(0.f)), 0);
}

TEST_F(DeltaTest, MoveDeltaWithPointsTakesTheMarkersLocalPositions) {
    MoveDelta delta;
    delta.SetUsePoints(true);
    delta.SetMinPoint(&Marker("Closed", {0, 0, 0}));
    delta.SetMaxPoint(&Marker("Open", {0, 4, 0}));
    delta.SetTransform(&bolt.Transform());
    // Handing over the transform does not move the bolt, so it is still at (1, 2, 0), off the line
    // between the markers. Its distance from Closed is sqrt(5), about 2.236, over 4 units of
    // travel: 0.559, where a projection onto the line would give 0.5.
    EXPECT_NEAR(delta.Normalized(), std::sqrt(5.f) / 4, Tolerance) << "the distance from the start, unsigned";
    delta.SetNormalized(0.25f);
    ExpectNear(bolt.Transform().LocalPosition(), {0, 1, 0});
    EXPECT_NEAR(delta.Normalized(), 0.25f, Tolerance);
}

TEST_F(DeltaTest, RotDeltaTurnsAboutItsAxisAfterTheStartRotation) {
    RotDelta delta;
    delta.SetRotDirection(TransformDirection::Up);
    delta.SetDeltaRot(90);
    delta.SetTransform(&bolt.Transform());
    const glm::quat start = About(30, {0, 0, 1});
    // The turn is multiplied on the left of the start rotation, so its axis is the parent's y and
    // not the bolt's own. The other order would give a different end, as the bolt starts turned by
    // 30 degrees.
    EXPECT_NEAR(Turned(delta.EndRotation(), About(90, {0, 1, 0}) * start), 0, 0.01f);

    for (float n : {0.f, 0.5f, 1.f}) {
        delta.SetNormalized(n);
        EXPECT_NEAR(Turned(start, bolt.Transform().LocalRotation()), 90 * n, 0.01f) << n;
        EXPECT_NEAR(delta.Normalized(), n, Tolerance) << n;
    }
    // A rotation record leaves the position alone.
    ExpectNear(bolt.Transform().LocalPosition(), {1, 2, 0});
    EXPECT_NEAR(delta.GetDeltaNormalizedOfAngle(45), 0.5f, Tolerance);
    // Shares of an angle keep their sign and are not clamped: -9 / 90 = -0.1.
    EXPECT_NEAR(delta.GetDeltaNormalizedOfAngle(-9), -0.1f, Tolerance);
}

TEST_F(DeltaTest, TransformDeltaMovesBothAndReadsItsMainDriver) {
    TransformDelta delta;
    delta.SetUsePoints(true);
    delta.SetMinPoint(&Marker("Rest", {0, 0, 0}, About(0, {1, 0, 0})));
    delta.SetMaxPoint(&Marker("Pulled", {0, 0, 2}, About(60, {1, 0, 0})));
    delta.SetTransform(&bolt.Transform());

    // One value drives both halves: half of 2 units along z, and half of 60 degrees about x.
    delta.SetNormalized(0.5f);
    ExpectNear(bolt.Transform().LocalPosition(), {0, 0, 1});
    EXPECT_NEAR(Turned(bolt.Transform().LocalRotation(), About(30, {1, 0, 0})), 0, 0.01f);

    // Moved by hand: the position says one thing, the rotation another.
    bolt.Transform().SetLocalPosition({0, 0, 1.5f});
    // Position reads 1.5 / 2 = 0.75, while the rotation is still at 30 / 60 = 0.5. The flag
    // chooses which one Normalized() reports, and can be changed at any time.
    for (bool positionDrives : {true, false}) {
        delta.SetIsPositionMainDriver(positionDrives);
        EXPECT_NEAR(delta.Normalized(), positionDrives ? 0.75f : 0.5f, Tolerance) << positionDrives;
    }
    EXPECT_NEAR(delta.GetDeltaNormalizedOfAngle(15), 0.25f, Tolerance);
    EXPECT_NEAR(delta.GetDeltaNormalizedOfDistance(0.5f), 0.25f, Tolerance);
}

TEST_F(DeltaTest, DeltaWithoutTravelGivesNoUsableRatio) {
    MoveDelta delta;
    delta.SetTransform(&bolt.Transform());
    // With no travel there is nothing to divide by, so the results are not finite. A caller has to
    // test for that before using them.
    EXPECT_FALSE(std::isfinite(delta.Normalized()));
    EXPECT_FALSE(std::isfinite(delta.GetDeltaNormalizedOfDistance(1.f)));
    RotDelta turn;
    turn.SetTransform(&bolt.Transform());
    EXPECT_FALSE(std::isfinite(turn.GetDeltaNormalizedOfAngle(10)));

    MoveDelta unset;
    // A transform must be set before a value is written; without one the call throws.
    EXPECT_THROW(unset.SetNormalized(0.5f), platform::Error);
}

// A gun part as content would configure one: its delta record is read with the part's fields.
struct DeltaHolder : platform::Component {
    TransformDelta delta;
};

// Instantiates a gun whose delta record is read from JSON, as loaded content would be.
class DeltaContentTest : public EngineTest {
protected:
    // The type has to be registered before Build, which names it in the object's JSON.
    DeltaContentTest() {
        engine->Registry().Register<DeltaHolder>(
            "DeltaHolder",
            [](DeltaHolder& holder, platform::FieldReader& fields) { holder.delta.ReadFields(fields); });
    }

    // The children Rest and Pulled are the targets for "@" references; Pulled is 2 units along z
    // and turned 90 degrees about y.
    platform::SceneObject& Build(nlohmann::json fields) {
        fields["type"] = "DeltaHolder";
        nlohmann::json gun = {
            {"name", "Gun"},
            {"components", {fields}},
            {"children",
             {{{"name", "Rest"}, {"transform", {{"position", {0, 0, 0}}}}},
              {{"name", "Pulled"}, {"transform", {{"position", {0, 0, 2}}, {"rotation", {0, 90, 0}}}}}}}};
        return engine->Instantiate(
            platform::ObjectTemplate{std::make_shared<const nlohmann::json>(gun), "gun.json", ""});
    }
};

TEST_F(DeltaContentTest, ReadsMarkersDirectionsAndTravel) {
    platform::SceneObject& gun = Build({{"usePoints", true},
                                        {"minPoint", "@Rest"},
                                        {"maxPoint", "@Pulled"},
                                        {"isPositionMainDriver", true}});
    const TransformDelta& delta = Need(gun.GetComponent<DeltaHolder>()).delta;
    EXPECT_TRUE(delta.UsePoints());
    EXPECT_TRUE(delta.IsPositionMainDriver());
    EXPECT_EQ(delta.MinPoint(), &gun.Find("Rest")->Transform());
    EXPECT_EQ(delta.MaxPoint(), &gun.Find("Pulled")->Transform());
    // The 90 degrees come from the Pulled marker's own rotation, so the references were resolved
    // to live objects.
    EXPECT_NEAR(Turned(delta.StartRotation(), delta.EndRotation()), 90, 0.01f);

    // Without "usePoints" the record goes by directions and amounts. Directions are read by name,
    // and a negative angle is accepted.
    platform::SceneObject& other =
        Build({{"moveDirection", "Left"}, {"deltaPos", 0.5}, {"rotDirection", "Forward"}, {"deltaRot", -20}});
    const TransformDelta& travel = Need(other.GetComponent<DeltaHolder>()).delta;
    EXPECT_FALSE(travel.UsePoints());
    EXPECT_EQ(travel.MoveDirection(), TransformDirection::Left);
    EXPECT_EQ(travel.DeltaPos(), 0.5f);
    EXPECT_EQ(travel.RotDirection(), TransformDirection::Forward);
    EXPECT_EQ(travel.DeltaRot(), -20);
}

TEST_F(DeltaContentTest, BadFieldsFailAtLoad) {
    // In turn: an unknown direction name, a number in place of a name, points in use with the
    // second one missing, a reference to no child, and text in place of a number. The bad
    // reference fails even though "usePoints" is not set.
    const nlohmann::json bad[] = {{{"moveDirection", "Sideways"}},
                                  {{"rotDirection", 3}},
                                  {{"usePoints", true}, {"minPoint", "@Rest"}},
                                  {{"minPoint", "@Nowhere"}},
                                  {{"deltaPos", "far"}}};
    for (const auto& fields : bad) EXPECT_THROW(Build(fields), platform::ContentError) << fields.dump();
}

} // namespace
