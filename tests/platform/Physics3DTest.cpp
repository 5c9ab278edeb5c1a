/*
 * Casts rays into the 3D physics world and checks which collider they meet, how far away, at which
 * point and with which normal. Most tests build colliders on scene objects, move or switch them,
 * and cast again without a step, since the world has to follow its objects at once. Two tests do
 * step the engine: one lets a body fall, the other removes colliders from inside a component's
 * Update(). The content tests at the end read the shapes from JSON and check which field a refusal
 * names.
 */
#include "platform/Physics3D.h"

#include "platform/Collider3D.h"
#include "platform/Error.h"
#include "platform/Rigidbody.h"
#include "support/EngineFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform {
namespace {

// The unnamed namespace keeps this helper local, so another test source may define one of the same
// name.
ObjectTemplate TemplateOf(const nlohmann::json& node) {
    return {std::make_shared<const nlohmann::json>(node), "physics3d_test.json", ""};
}

// Rays in these tests mostly run along +z, so the face they meet is the one with the lower z and
// its normal is (0, 0, -1).
constexpr glm::vec3 Forward{0, 0, 1};

class Physics3DTest : public EngineTest {
protected:
    Physics3D& Physics() { return engine->Physics3D(); }

    // The object hit by a ray along +z from (x, y, -50), or null.
    Collider3D* HitFrom(float x, float y, int mask = Physics3D::AllLayers) {
        // The start at z = -50 must lie in front of the shapes under test, as a ray that starts
        // inside a collider does not report it.
        auto hit = Physics().Raycast({x, y, -50}, Forward, Physics3D::Unlimited, mask);
        return hit ? hit->collider : nullptr;
    }
};

TEST_F(Physics3DTest, RaysMeetEachShapeWhereItIsPlaced) {
    struct Case {
        const char* name;
        std::function<Collider3D&(SceneObject&)> make;
        glm::vec3 origin, direction;
        float distance;
        glm::vec3 normal;
    };
    // The near face of a unit box turned 30 degrees about y, at 0.5 from its centre.
    const glm::vec3 turnedFace = QuatFromEuler({0, 30, 0}) * glm::vec3(0, 0, -1);
    // Each case places its own object through make, and its distance is measured from the ray's
    // origin. One loop then casts and compares.
    const std::vector<Case> cases = {
        {"box",
         [](SceneObject& o) -> Collider3D& { return o.AddComponent<BoxCollider>(); },
         {0.3f, 0.2f, -10},
         Forward,
         9.5f,
         {0, 0, -1}},
        {"box scaled and centred off",
         [](SceneObject& o) -> Collider3D& {
             // The z scale of 4 turns the depth of 0.5 into 2 and the centre at 1 into 4. The near
             // face is then at z = 3, which is 13 from the origin. In x and y the box reaches to
             // 1, so 0.9 still hits.
             o.Transform().SetLocalScale({2, 2, 4});
             auto& box = o.AddComponent<BoxCollider>();
             box.SetSize({1, 1, 0.5f});
             box.SetCenter({0, 0, 1}); // 4 units further in the world
             return box;
         },
         {0.9f, -0.9f, -10},
         Forward,
         10 + 4 - 1,
         {0, 0, -1}},
        {"box turned about y",
         [](SceneObject& o) -> Collider3D& {
             // The near face is the plane of points p with dot(turnedFace, p) = 0.5. Putting in x
             // = 0.1 and y = 0 and solving for z gives the expected distance; turnedFace.z is
             // negative, so it comes out below 10.
             o.Transform().SetEulerAngles({0, 30, 0});
             return o.AddComponent<BoxCollider>();
         },
         {0.1f, 0, -10},
         Forward,
         10 + (0.5f - 0.1f * turnedFace.x) / turnedFace.z,
         turnedFace},
        {"sphere takes the larger scale",
         [](SceneObject& o) -> Collider3D& {
             // A sphere cannot be stretched along one axis. The scale of 3 on y therefore applies
             // all round: radius 3, met at z = -3, which is 7 from the origin.
             o.Transform().SetLocalScale({1, 3, 1});
             auto& sphere = o.AddComponent<SphereCollider>();
             sphere.SetRadius(1);
             return sphere;
         },
         {0, 0, -10},
         Forward,
         7,
         {0, 0, -1}},
        {"capsule along z, hit on its cap",
         [](SceneObject& o) -> Collider3D& {
             auto& capsule = o.AddComponent<CapsuleCollider>();
             capsule.SetDirection(2);
             capsule.SetRadius(0.5f);
             // The height includes the round caps: 4 long means 2 to each side of the centre, so
             // the tip is at z = -2. Were the caps added on top, the distance would be 7.5.
             capsule.SetHeight(4);
             return capsule;
         },
         {0, 0, -10},
         Forward,
         8,
         {0, 0, -1}},
        {"capsule upright, hit on its side",
         [](SceneObject& o) -> Collider3D& {
             auto& capsule = o.AddComponent<CapsuleCollider>();
             capsule.SetRadius(0.5f);
             // No direction is set, so this also checks that a capsule stands along y by default.
             // The straight side reaches up to 2 - 0.5 = 1.5, and at y = 1.4 the ray still meets
             // it at the full radius.
             capsule.SetHeight(4);
             return capsule;
         },
         {0, 1.4f, -10},
         Forward,
         9.5f,
         {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SceneObject& object = engine->CreateObject(c.name);
        Collider3D& collider = c.make(object);
        // The distance must come back in world units, not in multiples of the direction's length:
        // for the plain box 9.5 and not a third of it.
        auto hit = Physics().Raycast(c.origin, c.direction * 3.f); // any length of direction
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->collider, &collider) << c.name;
        EXPECT_EQ(&hit->Object(), &object) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 0.01f) << c.name;
        const glm::vec3 expectedPoint = c.origin + c.direction * c.distance;
        EXPECT_LT(glm::distance(hit->point, expectedPoint), 0.01f) << c.name;
        // For unit vectors a dot product above 0.999 means they are less than about 2.6 degrees
        // apart.
        EXPECT_GT(glm::dot(hit->normal, c.normal), 0.999f) << c.name;
        // The cases share the space around the origin, so an object left behind could be hit in
        // place of the next.
        engine->Destroy(object);
    }
}

TEST_F(Physics3DTest, TheNearestHitWinsWithinTheReach) {
    auto& nearWall = engine->CreateObject("Near").AddComponent<BoxCollider>();
    nearWall.Transform().SetPosition({0, 0, 20});
    nearWall.Object().SetTag("ShootTraget");
    auto& farWall = engine->CreateObject("Far").AddComponent<BoxCollider>();
    // Wide enough for both rays: it lies behind the near box for the one and alone in the way of
    // the ray at x = 5.
    farWall.SetSize({100, 100, 1});
    farWall.Transform().SetPosition({0, 0, 3000});
    farWall.Object().SetTag("Wall");

    auto hit = Physics().Raycast({0, 0, 0}, Forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object().Tag(), "ShootTraget");
    EXPECT_NEAR(hit->distance, 19.5f, 1e-3f);

    hit = Physics().Raycast({5, 0, 0}, Forward); // past the near one, far beyond any fixed reach
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object().Tag(), "Wall");
    EXPECT_NEAR(hit->distance, 2999.5f, 0.05f);

    // The near face is at 19.5, so a reach of 19.4 ends just before it and 19.6 just behind it.
    // The far wall is out of reach for both.
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, Forward, 19.4f)) << "short of the near one";
    EXPECT_TRUE(Physics().Raycast({0, 0, 0}, Forward, 19.6f));
    EXPECT_FALSE(Physics().Raycast({5, 0, 0}, -Forward)) << "nothing behind";
    // A zero vector cannot be normalized. It has to come back as no hit, as do a reach of zero and
    // a negative one below.
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {0, 0, 0})) << "no direction";
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, Forward, 0));
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, Forward, -5));
}

TEST_F(Physics3DTest, ARayStartingInsideAColliderPassesThroughIt) {
    auto& around = engine->CreateObject("Around").AddComponent<SphereCollider>();
    // The origin is inside this sphere. Its far side at z = 2 is nearer than the box at 9.5, and
    // still it must not be reported.
    around.SetRadius(2);
    auto& ahead = engine->CreateObject("Ahead").AddComponent<BoxCollider>();
    ahead.Transform().SetPosition({0, 0, 10});
    auto hit = Physics().Raycast({0, 0, 0}, Forward);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &ahead);
}

TEST_F(Physics3DTest, LayerMasksPickTheObjectsLayers) {
    SceneObject& target = engine->CreateObject("Target");
    target.SetLayer(8);
    auto& box = target.AddComponent<BoxCollider>();
    auto& wall = engine->CreateObject("Wall").AddComponent<BoxCollider>();
    wall.SetSize({10, 10, 1});
    // The wall stands behind the box and keeps its default layer, which mask 1 picks. A mask
    // without layer 8 must let the ray through the box and on to the wall instead of ending the
    // search at the first shape.
    wall.Transform().SetPosition({0, 0, 5});
    const std::vector<std::pair<int, Collider3D*>> masks = {
        {Physics3D::AllLayers, &box},
        {1 << 8, &box},
        {(1 << 3) | (1 << 8), &box},
        {1, &wall},
        {0, nullptr},
        {1 << 3, nullptr},
    };
    for (const auto& [mask, expected] : masks) EXPECT_EQ(HitFrom(0, 0, mask), expected) << std::hex << mask;
    target.SetLayer(40); // no bit of a mask names it
    // The box still stands in front, but no mask can reach it now, not even the one for all
    // layers, so the wall is hit.
    EXPECT_EQ(HitFrom(0, 0), &wall);
}

TEST_F(Physics3DTest, CollidersFollowTheirObjectsAndLeaveWhenOff) {
    SceneObject& parent = engine->CreateObject("Parent");
    SceneObject& part = engine->CreateObject("Part", &parent);
    auto& box = part.AddComponent<BoxCollider>();
    EXPECT_EQ(HitFrom(0, 0), &box);
    parent.Transform().SetPosition({6, 0, 0});
    EXPECT_EQ(HitFrom(0, 0), nullptr);
    EXPECT_EQ(HitFrom(6, 0), &box) << "moved with its parent";
    part.Transform().SetLocalScale({4, 1, 1});
    // Scaled by 4 the unit box reaches 2 to each side of x = 6, so 7.9 is inside; before, it ended
    // at 6.5.
    EXPECT_EQ(HitFrom(7.9f, 0), &box) << "grew with its scale";

    const std::vector<std::pair<const char*, std::function<void()>>> switches = {
        {"component disabled", [&] { box.SetEnabled(false); }},
        {"object inactive", [&] { part.SetActive(false); }},
        {"parent inactive", [&] { parent.SetActive(false); }},
    };
    for (const auto& [name, switchOff] : switches) {
        switchOff();
        EXPECT_EQ(HitFrom(6, 0), nullptr) << name;
        EXPECT_FALSE(box.InWorld()) << name;
        EXPECT_EQ(Physics().ColliderCount(), 0u) << name;
        // Everything is switched back on, whichever switch was thrown, so that the next round
        // starts from a collider in the world.
        box.SetEnabled(true);
        part.SetActive(true);
        parent.SetActive(true);
        EXPECT_EQ(HitFrom(6, 0), &box) << name << ", back on";
    }

    // Moved while out of the world, it comes back where its object is now.
    part.SetActive(false);
    parent.Transform().SetPosition({-20, 3, 0});
    part.SetActive(true);
    EXPECT_EQ(HitFrom(-20, 3), &box);

    // Flattened to nothing, it has no shape to hit.
    part.Transform().SetLocalScale({1, 0, 1});
    EXPECT_EQ(HitFrom(-20, 3), nullptr);
    // Being flat must not lose the collider for good: with its height back it can be hit again
    // without being added anew.
    part.Transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(HitFrom(-20, 3), &box);

    engine->Destroy(part);
    EXPECT_EQ(HitFrom(-20, 3), nullptr);
    EXPECT_EQ(Physics().ColliderCount(), 0u);
}

TEST_F(Physics3DTest, AFallingBodyCarriesItsCollider) {
    SceneObject& ball = engine->CreateObject("Ball");
    ball.Transform().SetPosition({0, 10, 0});
    auto& sphere = ball.AddComponent<SphereCollider>();
    ball.AddComponent<Rigidbody>();
    EXPECT_EQ(HitFrom(0, 10), &sphere);
    StepSeconds(1);
    const float y = ball.Transform().Position().y;
    // The ball has to fall more than 4 units in the second, far enough to leave the ray at its old
    // height. The last check then uses the height it really reached, so no exact fall is assumed.
    EXPECT_LT(y, 6);
    EXPECT_EQ(HitFrom(0, 10), nullptr);
    EXPECT_EQ(HitFrom(0, y), &sphere);
}

// Colliders destroyed, disabled or deactivated during a frame are gone from ray casts at once and leave
// nothing behind in the world (the sanitizer builds check the second).
TEST_F(Physics3DTest, CollidersGoneDuringAFrameAreNoLongerHit) {
    class ChangeAndCast : public Component {
    public:
        std::function<void()> change;
        std::optional<RaycastHit> hit;

    protected:
        void Update() override {
            // Update() runs in every frame, but a change is made once: it is cleared after use,
            // and later frames leave hit as it was.
            if (!change) return;
            change();
            change = nullptr;
            // Cast in the same Update() right after the change, while the frame that destroys or
            // disables the target is still under way.
            hit = Engine().Physics3D().Raycast({0, 0, -50}, Forward);
        }
    };
    auto& probe = engine->CreateObject("Probe").AddComponent<ChangeAndCast>();
    const std::vector<std::pair<const char*, std::function<void(SceneObject&)>>> changes = {
        {"object destroyed", [](SceneObject& o) { o.Destroy(); }},
        {"collider destroyed", [](SceneObject& o) { o.GetComponent<Collider3D>()->Destroy(); }},
        {"collider disabled", [](SceneObject& o) { o.GetComponent<Collider3D>()->SetEnabled(false); }},
        {"object deactivated", [](SceneObject& o) { o.SetActive(false); }},
    };
    for (const auto& [name, change] : changes) {
        SceneObject& target = engine->CreateObject(name);
        target.AddComponent<CapsuleCollider>();
        // The reference can be asked later whether its object still exists, which a plain C++
        // reference could not tell once the object is destroyed.
        Ref<SceneObject> targetRef(target);
        // The lambda borrows change from the loop but holds its own copy of targetRef. It is used
        // up by the first Step(), well before the round ends.
        probe.change = [&, targetRef] { change(*targetRef); };
        Step();
        EXPECT_FALSE(probe.hit) << name;
        Step();
        EXPECT_FALSE(Physics().Raycast({0, 0, -50}, Forward)) << name;
        // The first case has destroyed its target already. In the others the object is still there
        // and has to go, or the next round would not start from an empty world.
        if (targetRef) engine->Destroy(*targetRef);
        Step();
    }
    EXPECT_EQ(Physics().ColliderCount(), 0u);

    // An engine that ends with colliders in its world takes them out first.
    engine->CreateObject("Left").AddComponent<BoxCollider>();
    // Scene objects end with the engine, probe among them, so nothing that refers to them may be
    // used after this.
    engine.reset();
}

TEST_F(Physics3DTest, ContentDescribesTheShapes) {
    SceneObject& root = engine->Instantiate(TemplateOf(
        {{"name", "Range"},
         {"children",
          {{{"name", "Wall"},
            {"tag", "Wall"},
            {"layer", 9},
            {"components", {{{"type", "BoxCollider"}, {"size", {20, 10, 0.2}}, {"center", {0, 0, 30}}}}}},
           {{"name", "Head"},
            {"transform", {{"position", {0, 3, 0}}}},
            {"components", {{{"type", "SphereCollider"}, {"radius", 0.25}}}}},
           {{"name", "Body"},
            {"transform", {{"position", {0, 1.5, 0}}}},
            {"components",
             {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.6}, {"direction", 1}}}}}}}}));
    EXPECT_EQ(HitFrom(5, -4, 1 << 9), root.Find("Wall")->GetComponent<BoxCollider>());
    // The wall is 0.2 thick around z = 30, so its near face is at 29.9. This ray starts at z = 0,
    // and the distance is the coordinate itself.
    EXPECT_NEAR(Physics().Raycast({5, -4, 0}, Forward)->distance, 29.9f, 1e-3f);
    EXPECT_EQ(HitFrom(0.2f, 3), root.Find("Head")->GetComponent<SphereCollider>());
    // The capsule spans y from 0.7 to 2.3, and its upper cap is centred at 1.9. The point is 0.2
    // across and 0.3 up from there, 0.36 away and inside the radius of 0.4.
    EXPECT_EQ(HitFrom(0.2f, 2.2f), root.Find("Body")->GetComponent<CapsuleCollider>());
    // Here it is 0.39 across and 0.39 up, 0.55 from the cap's centre, so the ray passes and goes
    // on to the wall. A box of the same measures would have stopped it.
    EXPECT_EQ(HitFrom(0.39f, 2.29f)->Object().Tag(), "Wall") << "beside the round top";
}

TEST_F(Physics3DTest, BadContentNamesTheField) {
    // The cases cover negative amounts, a vector with too few numbers, text in place of a vector,
    // an axis beyond 2 and a key that is not known. The pointer must name the field as the content
    // wrote it.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {{{"type", "BoxCollider"}, {"size", {-1, 1, 1}}}, "/components/0/size"},
        {{{"type", "BoxCollider"}, {"size", {1, 1}}}, "/components/0/size"},
        {{{"type", "SphereCollider"}, {"radius", -0.5}}, "/components/0/radius"},
        {{{"type", "SphereCollider"}, {"center", "middle"}}, "/components/0/center"},
        {{{"type", "CapsuleCollider"}, {"height", -1}}, "/components/0/height"},
        {{{"type", "CapsuleCollider"}, {"direction", 3}}, "/components/0/direction"},
        {{{"type", "CapsuleCollider"}, {"diameter", 1}}, "/components/0/diameter"},
    };
    for (const auto& [component, pointer] : cases) {
        // The error is caught by hand because its pointer is compared, which EXPECT_THROW alone
        // cannot do.
        try {
            engine->Instantiate(TemplateOf({{"name", "Part"}, {"components", {component}}}));
            ADD_FAILURE() << "accepted " << component.dump();
        } catch (const ContentError& error) {
            EXPECT_EQ(error.Pointer(), pointer) << error.what();
        }
    }
    // The cases share one engine, so this also shows that none of the refused templates left a
    // collider behind.
    EXPECT_EQ(Physics().ColliderCount(), 0u);
}

} // namespace
} // namespace platform
