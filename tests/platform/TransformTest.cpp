/*
 * Checks the arithmetic of transforms and the parent-child tree they depend on. The fixture builds
 * a small stand-and-rifle pair whose parent is moved, turned and scaled, so each conversion
 * between world and local values has a result that can be worked out by hand. Tests set local or
 * world values on one side and read the other, or change the parent and check what stayed put. The
 * last two tests leave the arithmetic and follow activation and path lookup through the same tree.
 */
#include "PlatformFixture.h"

#include "platform/Error.h"
#include "platform/Transform.h"

#include <glm/gtc/epsilon.hpp>
#include <gmock/gmock.h>

using namespace platform_test;
using platform::SceneObject;

namespace {

// Applies to each component separately, in whatever unit is compared: positions, scales and
// degrees alike.
constexpr float Tolerance = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& got, const glm::vec3& want) {
    if (glm::all(glm::epsilonEqual(got, want, Tolerance))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

// Two rotations are the same when they turn every axis the same way.
::testing::AssertionResult SameRotation(const glm::quat& got, const glm::quat& want) {
    // Comparing turned axes instead of the four components accepts both q and -q, which are the
    // same rotation. The three base axes are enough, since a rotation is fixed by where it takes
    // them.
    for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
        if (auto result = Near(got * axis, want * axis); !result) return result;
    return ::testing::AssertionSuccess();
}

class TransformTest : public PlatformTest {
protected:
    // A parent at (10, 0, 0), turned 90 degrees about z and scaled by 2, holding a child.
    TransformTest() {
        parent.Transform().SetLocalPosition({10, 0, 0});
        parent.Transform().SetLocalEulerAngles({0, 0, 90});
        parent.Transform().SetLocalScale(glm::vec3(2));
        child.Transform().SetLocalPosition({1, 0, 0});
    }

    // Both members are initialized before the constructor's body uses them, in the order declared,
    // so the parent must stay above the child that takes its address.
    SceneObject& parent = engine->CreateObject("Stand");
    SceneObject& child = engine->CreateObject("Rifle", &parent);
};

TEST_F(TransformTest, WorldAndLocalConvertThroughARotatedScaledParent) {
    platform::Transform& t = child.Transform();
    // The child's (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and moved by the parent's
    // 10 along x.
    EXPECT_TRUE(Near(t.Position(), {10, 2, 0}));
    EXPECT_TRUE(Near(t.LossyScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(t.Right(), {0, 1, 0}));
    // The point (0, 1, 0) becomes (1, 1, 0) in the parent, (2, 2, 0) after scaling, (-2, 2, 0)
    // after the turn, and then moves by 10 to (8, 2, 0).
    EXPECT_TRUE(Near(t.TransformPoint({0, 1, 0}), {8, 2, 0}));
    EXPECT_TRUE(Near(t.InverseTransformPoint({8, 2, 0}), {0, 1, 0}));
    // A direction takes only the rotation and keeps its length; a vector also takes the scale, so
    // the same input comes out twice as long. Neither is moved by the position.
    EXPECT_TRUE(Near(t.TransformDirection({1, 0, 0}), {0, 1, 0}));
    EXPECT_TRUE(Near(t.TransformVector({1, 0, 0}), {0, 2, 0}));
    EXPECT_TRUE(Near(t.InverseTransformVector({0, 2, 0}), {1, 0, 0}));
    EXPECT_TRUE(Near(t.InverseTransformDirection({0, 1, 0}), {1, 0, 0}));

    // Relative to the parent this is (0, 0, 4); the turn about z leaves it alone, and halving it
    // for the scale gives (0, 0, 2).
    t.SetPosition({10, 0, 4});
    EXPECT_TRUE(Near(t.LocalPosition(), {0, 0, 2}));
    EXPECT_TRUE(Near(t.Position(), {10, 0, 4}));

    t.SetRotation(platform::QuatFromEuler({0, 0, 30}));
    // The parent already turns by 90, so the child needs 30 - 90 = -60, which reads as 300.
    EXPECT_TRUE(Near(t.LocalEulerAngles(), {0, 0, 300}));
    EXPECT_TRUE(Near(t.EulerAngles(), {0, 0, 30}));

    const glm::mat4 roundTrip = t.LocalToWorld() * t.WorldToLocal();
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(glm::all(glm::epsilonEqual(roundTrip[column], glm::mat4(1.f)[column], Tolerance)));
}

TEST_F(TransformTest, PointsAndVectorsAgreeWithTheMatricesUnderUnevenScale) {
    // Uneven scale above a turned child shears the space, which no single position, rotation and
    // scale can express. Conversions that merged the chain into such a triple would pass the test
    // above and fail here.
    parent.Transform().SetLocalScale({1, 2, 3});
    child.Transform().SetLocalEulerAngles({20, 40, 60});
    child.Transform().SetLocalScale({0.5f, 1, 4});
    SceneObject& tip = engine->CreateObject("Tip", &child);
    tip.Transform().SetLocalPosition({0, 3, -1});
    tip.Transform().SetLocalEulerAngles({0, 0, 15});
    const platform::Transform& t = tip.Transform();
    const glm::vec3 sample(1.5f, -2, 0.25f);
    // A fourth component of 1 lets the matrix add its translation, as a point needs; the 0 used
    // for vectors below leaves it out.
    EXPECT_TRUE(Near(t.TransformPoint(sample), glm::vec3(t.LocalToWorld() * glm::vec4(sample, 1))));
    EXPECT_TRUE(Near(t.InverseTransformPoint(sample), glm::vec3(t.WorldToLocal() * glm::vec4(sample, 1))));
    EXPECT_TRUE(Near(t.TransformVector(sample), glm::vec3(t.LocalToWorld() * glm::vec4(sample, 0))));
    EXPECT_TRUE(Near(t.InverseTransformVector(sample), glm::vec3(t.WorldToLocal() * glm::vec4(sample, 0))));
    EXPECT_TRUE(Near(t.Position(), glm::vec3(t.LocalToWorld()[3])));
    EXPECT_TRUE(Near(t.InverseTransformPoint(t.TransformPoint(sample)), sample));
}

// Written as a product this is y * x * z, since the rightmost factor acts on the vector first.
TEST_F(TransformTest, EulerAnglesTurnAboutZThenXThenY) {
    // x 90 takes y up to z, then y 90 takes z to x; the other way round y would stay up, then go to z.
    EXPECT_TRUE(Near(platform::QuatFromEuler({90, 90, 0}) * glm::vec3(0, 1, 0), {1, 0, 0}));
    // z 90 takes x to y first, which y then leaves alone.
    EXPECT_TRUE(Near(platform::QuatFromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0}));
    // Positive angles turn counter-clockwise seen from the axis' positive end (x towards y about z).
    EXPECT_TRUE(Near(platform::QuatFromEuler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0}));
}

TEST_F(TransformTest, EulerReadingsAreInZeroTo360AndGiveTheSameRotationBack) {
    // At x = 90, -90 or 270, y and z turn about the same line, so their split is not unique. The
    // tiny -1e-5 tests the upper bound: added to 360 in float it rounds to exactly 360, which is
    // out of range.
    const glm::vec3 cases[] = {{0, 0, 0},      {-30, 370, -90}, {30, 45, 60},  {89, 10, 20},   {90, 30, 0},
                               {-90, 0, 40},   {120, 10, 10},   {180, 0, 0},   {0, 180, 0},    {0, 0, 359.99f},
                               {45, -45, 135}, {270, 90, 180},  {1e-5f, 0, 0}, {-1e-5f, 0, 0}, {360, 720, -360}, {89.9f, 30, 40}};
    for (const glm::vec3& angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << ", " << angles.y << ", " << angles.z);
        child.Transform().SetLocalEulerAngles(angles);
        const glm::vec3 reading = child.Transform().LocalEulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(reading[axis], 0.f);
            EXPECT_LT(reading[axis], 360.f);
        }
        // The angles themselves may differ from those set: (120, 10, 10) and (60, 190, 190) are
        // the same rotation, for example.
        EXPECT_TRUE(SameRotation(platform::QuatFromEuler(reading), platform::QuatFromEuler(angles)));
    }
    // Angles within range come back as they went in.
    child.Transform().SetLocalEulerAngles({30, 45, 60});
    EXPECT_TRUE(Near(child.Transform().LocalEulerAngles(), {30, 45, 60}));
    // Here x is short of a quarter turn, so the reading is only wrapped: -30 + 360 = 330, 370 -
    // 360 = 10 and -90 + 360 = 270.
    child.Transform().SetLocalEulerAngles({-30, 370, -90});
    EXPECT_TRUE(Near(child.Transform().LocalEulerAngles(), {330, 10, 270}));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlaceOrTheLocalValues) {
    SceneObject& loose = engine->CreateObject("Loose");
    loose.Transform().SetLocalPosition({10, 2, 0});
    loose.Transform().SetLocalEulerAngles({0, 0, 120});
    loose.Transform().SetLocalScale(glm::vec3(4));

    // By default the world place is kept, so the local values are recomputed: (10, 2, 0) is (0, 2,
    // 0) from the parent, turned back and halved to (1, 0, 0). The angle becomes 120 - 90 = 30 and
    // the scale 4 / 2 = 2.
    loose.SetParent(&parent);
    EXPECT_TRUE(Near(loose.Transform().Position(), {10, 2, 0}));
    EXPECT_TRUE(Near(loose.Transform().LocalPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(loose.Transform().EulerAngles(), {0, 0, 120}));
    EXPECT_TRUE(Near(loose.Transform().LocalEulerAngles(), {0, 0, 30}));
    EXPECT_TRUE(Near(loose.Transform().LocalScale(), glm::vec3(2)));
    EXPECT_TRUE(Near(loose.Transform().LossyScale(), glm::vec3(4)));

    loose.SetParent(nullptr);
    EXPECT_TRUE(Near(loose.Transform().LocalPosition(), {10, 2, 0}));
    EXPECT_TRUE(Near(loose.Transform().LocalScale(), glm::vec3(4)));

    // With false the local values stay and the object jumps: (10, 2, 0) is scaled to (20, 4, 0),
    // turned to (-4, 20, 0) and moved to (6, 20, 0).
    loose.SetParent(&parent, false);
    EXPECT_TRUE(Near(loose.Transform().LocalPosition(), {10, 2, 0}));
    EXPECT_TRUE(Near(loose.Transform().Position(), {6, 20, 0}));
    EXPECT_TRUE(Near(loose.Transform().LocalEulerAngles(), {0, 0, 120}));
    EXPECT_EQ(loose.Parent(), &parent);
    EXPECT_EQ(parent.ChildCount(), 2u);

    // The loose object is now a child of the parent, so this would close a loop, as would making
    // an object its own parent. Both are refused with the tree unchanged.
    EXPECT_THROW(parent.SetParent(&loose), platform::Error);
    EXPECT_THROW(parent.SetParent(&parent), platform::Error);
    EXPECT_EQ(parent.Parent(), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesAndBackEnables) {
    Recorder& recorder = Recorded("Loose");
    // Drops the calls logged while the recorder was set up, leaving only those caused by the
    // moves.
    TakeCalls();
    parent.SetActive(false);
    recorder.Object().SetParent(&parent);
    // Becoming a root again frees the object from the inactive parent. It is enabled without a
    // second Awake.
    recorder.Object().SetParent(nullptr);
    EXPECT_THAT(TakeCalls(), ::testing::ElementsAre("Loose.OnDisable", "Loose.OnEnable"));
}

TEST_F(TransformTest, PathsNameTheChainOfObjects) {
    SceneObject& scope = engine->CreateObject("Scope", &child);
    engine->CreateObject("Lens", &scope);
    EXPECT_EQ(scope.Path(), "Stand/Rifle/Scope");
    EXPECT_EQ(parent.Find("Rifle/Scope"), &scope);
    // A ".." step goes back up to the parent, so the path ends at Scope rather than Lens.
    EXPECT_EQ(parent.Find("Rifle/Scope/Lens/.."), &scope);
    EXPECT_EQ(parent.Find(""), &parent);
    // A path that leads nowhere gives null rather than an error, so callers must check the result.
    EXPECT_EQ(parent.Find("Rifle/Nothing"), nullptr);
    // FindInChildren takes a bare name and reaches deeper levels, here three below the stand,
    // whereas Find follows a path step by step.
    EXPECT_EQ(parent.FindInChildren("Lens"), scope.Find("Lens"));
    // A search from the engine starts with the root's own name, which a search from the root
    // object leaves out.
    EXPECT_EQ(engine->Find("Stand/Rifle/Scope"), &scope);
    EXPECT_TRUE(scope.IsDescendantOf(parent));
    EXPECT_FALSE(parent.IsDescendantOf(scope));
}

} // namespace
