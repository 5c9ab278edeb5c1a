/*
 * Asks the 2D physics world which collider covers a point and compares the answers with geometry
 * worked out by hand or by the two outline helpers. Those helpers work in the part's local space,
 * so they judge placement without using the physics code. The queries follow changes to
 * transforms, shapes, layers and active states directly, with no engine step in between; the one
 * test that steps does so to query from inside a component's Update(). The content tests at the
 * end build colliders from JSON and check which field a refusal names.
 */
#include "platform/Physics2D.h"

#include "platform/Error.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform {
namespace {

using Outline = std::vector<glm::vec2>;

// Counts how often a ray from p towards +x crosses the outline; an odd count means inside. This
// holds for concave outlines and for either winding. An empty outline gives false, as the loop
// does not run.
bool InsideOutline(glm::vec2 p, const Outline& outline) {
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const glm::vec2 a = outline[i], b = outline[j];
        // An edge counts when its ends lie on different sides of p's height. That also skips level
        // edges, for which the division would be by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Neighbouring points must differ, as each edge's squared length is a divisor. An empty outline
// gives 1e9.
float DistanceToOutline(glm::vec2 p, const Outline& outline) {
    float nearest = 1e9f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
        // The clamp keeps the nearest point on the edge itself, so past an end the distance is
        // taken to the corner and not to the endless line.
        const float t = glm::clamp(glm::dot(p - a, b - a) / glm::dot(b - a, b - a), 0.f, 1.f);
        nearest = std::min(nearest, glm::distance(p, a + t * (b - a)));
    }
    return nearest;
}

// The node is copied into the template, so a temporary may be passed.
ObjectTemplate TemplateOf(const nlohmann::json& node) {
    return {std::make_shared<const nlohmann::json>(node), "physics_test.json", ""};
}

class Physics2DTest : public EngineTest {
protected:
    Physics2D& Physics() { return engine->Physics2D(); }

    // A gun-like setup: a tilted, unevenly scaled body with the part turned inside it.
    SceneObject& TiltedPart() {
        SceneObject& body = engine->CreateObject("Body");
        body.Transform().SetPosition({3, -1, 0});
        body.Transform().SetEulerAngles({0, 0, 30});
        // Uneven scale above a turned child shears it: a box in the part's space is a slanted
        // parallelogram in the world. A collider built from just a position, an angle and a size
        // would fail here.
        body.Transform().SetLocalScale({2, 0.5f, 1});
        SceneObject& part = engine->CreateObject("Part", &body);
        part.Transform().SetLocalPosition({0.5f, 1, 0});
        part.Transform().SetLocalEulerAngles({0, 0, -50});
        return part;
    }

    // Every point of a grid around the part is found exactly when it lies inside `localOutline` as the
    // part is placed in the world; points close to the edge (in local units) are left out.
    void ExpectMatchesOutline(SceneObject& part, Collider2D& collider, const Outline& localOutline) {
        // Both kinds of point are counted, so that a grid lying wholly inside or wholly outside
        // the shape cannot pass for a match.
        int inside = 0, outside = 0;
        const glm::vec3 centre = part.Transform().Position();
        // The grid runs 4 units to each side in steps of 0.13, about 62 by 62 points, so the shape
        // has to fit into that square around the part.
        for (float dx = -4.f; dx <= 4.f; dx += 0.13f)
            for (float dy = -4.f; dy <= 4.f; dy += 0.13f) {
                const glm::vec2 world(centre.x + dx, centre.y + dy);
                // The world point is taken back into the part's space, where the outline is known.
                // The transform is thus the one source of truth for where the shape should be.
                const glm::vec2 local(part.Transform().InverseTransformPoint({world, 0}));
                // Rounding may put a point this near an edge on either side, so it proves nothing.
                if (DistanceToOutline(local, localOutline) < 0.02f) continue;
                const bool expected = InsideOutline(local, localOutline);
                (expected ? inside : outside)++;
                // The world query and the collider's own test must agree with the outline. No
                // other collider may lie under the grid, or the world query could return that one.
                EXPECT_EQ(Physics().OverlapPoint(world) == &collider, expected) << world.x << ", " << world.y;
                EXPECT_EQ(collider.OverlapPoint(world), expected) << world.x << ", " << world.y;
            }
        EXPECT_GT(inside, 20) << "the grid missed the shape";
        EXPECT_GT(outside, 20);
    }
};

TEST_F(Physics2DTest, BoxFollowsATiltedScaledParent) {
    SceneObject& part = TiltedPart();
    auto& box = part.AddComponent<BoxCollider2D>();
    box.SetSize({1.5f, 2});
    box.SetOffset({0.25f, 0});
    // 1.5 wide around x = 0.25 runs from -0.5 to 1, and 2 high around 0 from -1 to 1.
    ExpectMatchesOutline(part, box, {{-0.5f, -1}, {1, -1}, {1, 1}, {-0.5f, 1}});
}

TEST_F(Physics2DTest, ConcavePolygonFollowsATiltedScaledParent) {
    SceneObject& part = TiltedPart();
    // A U open at the top. Its gap must stay empty, so the hull around the points will not do as
    // the shape.
    const Outline u = {{-2, -2}, {2, -2}, {2, 2}, {1, 2}, {1, -1}, {-1, -1}, {-1, 2}, {-2, 2}};
    auto& polygon = part.AddComponent<PolygonCollider2D>();
    polygon.SetPoints(u);
    ExpectMatchesOutline(part, polygon, u);
}

TEST_F(Physics2DTest, MirroredPolygonStillMatches) {
    SceneObject& part = engine->CreateObject("Part");
    // A negative scale on one axis reverses the winding: points listed anticlockwise run clockwise
    // in the world.
    part.Transform().SetLocalScale({-1.5f, 1, 1});
    const Outline l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    auto& polygon = part.AddComponent<PolygonCollider2D>();
    polygon.SetPoints(l);
    ExpectMatchesOutline(part, polygon, l);
}

TEST_F(Physics2DTest, CircleTakesTheParentsScaleAndPlace) {
    SceneObject& parent = engine->CreateObject("Parent");
    parent.Transform().SetPosition({-2, 4, 7}); // the depth plays no part
    parent.Transform().SetEulerAngles({0, 0, 90});
    parent.Transform().SetLocalScale(glm::vec3(2));
    SceneObject& part = engine->CreateObject("Part", &parent);
    auto& circle = part.AddComponent<CircleCollider2D>();
    circle.SetRadius(0.5f);
    circle.SetOffset({1, 0}); // turned a quarter and doubled: 2 units up from the parent

    // The offset (1, 0) turned by 90 degrees is (0, 1), doubled (0, 2), and from the parent at
    // (-2, 4) that is (-2, 6). The radius doubles from 0.5 to 1.
    const glm::vec2 centre(-2, 6);
    // The diagonal pair brackets the round edge: (0.7, 0.7) is 0.99 from the centre and (0.75,
    // 0.75) is 1.06. A square of the same width would take in both.
    for (glm::vec2 offset : {glm::vec2(0, 0), glm::vec2(0.9f, 0), glm::vec2(0, -0.9f), glm::vec2(0.7f, 0.7f)})
        EXPECT_EQ(Physics().OverlapPoint(centre + offset), &circle) << offset.x << ", " << offset.y;
    // The last offset lands on (0, 4), where the centre would be if the parent's turn were left
    // out.
    for (glm::vec2 offset :
         {glm::vec2(1.1f, 0), glm::vec2(0, 1.1f), glm::vec2(0.75f, 0.75f), glm::vec2(2, -2)})
        EXPECT_EQ(Physics().OverlapPoint(centre + offset), nullptr) << offset.x << ", " << offset.y;
}

TEST_F(Physics2DTest, QueriesSeeTheObjectWhereItIsNow) {
    SceneObject& parent = engine->CreateObject("Parent");
    SceneObject& part = engine->CreateObject("Part", &parent);
    auto& box = part.AddComponent<BoxCollider2D>();
    EXPECT_EQ(Physics().OverlapPoint({0, 0}), &box);

    part.Transform().SetPosition({5, 0, 0});
    EXPECT_EQ(Physics().OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics().OverlapPoint({5.4f, 0.4f}), &box);

    parent.Transform().SetEulerAngles({0, 0, 90}); // the part swings round to (0, 5)
    EXPECT_EQ(Physics().OverlapPoint({5, 0}), nullptr);
    EXPECT_EQ(Physics().OverlapPoint({0, 5}), &box);

    parent.Transform().SetLocalScale({3, 3, 1}); // and out to (0, 15), three times bigger
    // The unit box is now 3 wide, so its edge is at x = 1.5, between the two points.
    EXPECT_EQ(Physics().OverlapPoint({1.4f, 15}), &box);
    EXPECT_EQ(Physics().OverlapPoint({1.6f, 15}), nullptr);

    box.SetSize({2, 2});
    // Size 2 times scale 3 is 6 wide, so the edge moves out to x = 3.
    EXPECT_EQ(Physics().OverlapPoint({2.9f, 15}), &box);
    box.SetOffset({1, 0}); // local x points up now
    // One local unit is 3 world units upwards, which puts the box between y = 15 and y = 21. The
    // point at 11.5 would be inside had the offset gone down instead.
    EXPECT_EQ(Physics().OverlapPoint({0, 18.5f}), &box);
    EXPECT_EQ(Physics().OverlapPoint({0, 11.5f}), nullptr);
}

TEST_F(Physics2DTest, OnlyEnabledCollidersOfActiveObjectsAreInTheWorld) {
    SceneObject& parent = engine->CreateObject("Parent");
    SceneObject& part = engine->CreateObject("Part", &parent);
    auto& box = part.AddComponent<BoxCollider2D>();
    const std::vector<std::pair<const char*, std::function<void()>>> switches = {
        {"component disabled", [&] { box.SetEnabled(false); }},
        {"object inactive", [&] { part.SetActive(false); }},
        {"parent inactive", [&] { parent.SetActive(false); }},
    };
    for (const auto& [name, switchOff] : switches) {
        switchOff();
        EXPECT_EQ(Physics().OverlapPoint({0, 0}), nullptr) << name;
        EXPECT_FALSE(box.OverlapPoint({0, 0})) << name;
        EXPECT_FALSE(box.InWorld()) << name;
        EXPECT_EQ(Physics().ColliderCount(), 0u) << name;
        // The three switches are set back together, whichever was thrown, so each round starts
        // with the collider in the world.
        box.SetEnabled(true);
        part.SetActive(true);
        parent.SetActive(true);
        EXPECT_EQ(Physics().OverlapPoint({0, 0}), &box) << name << ", back on";
    }

    // An inactive object's collider moved meanwhile comes back where the object is now.
    part.SetActive(false);
    part.Transform().SetPosition({8, 8, 0});
    part.SetActive(true);
    EXPECT_EQ(Physics().OverlapPoint({8, 8}), &box);

    engine->Destroy(part);
    EXPECT_EQ(Physics().OverlapPoint({8, 8}), nullptr);
    EXPECT_EQ(Physics().ColliderCount(), 0u);
}

// The query runs in the same Update() as the Destroy() call, before the frame has ended. Code that
// runs later in a frame must not be handed a collider whose object is already given up.
TEST_F(Physics2DTest, ObjectsDestroyedInThisFrameAreNoLongerFound) {
    class DestroyAndQuery : public Component {
    public:
        Ref<SceneObject> target;
        // found is null both before the query and after one that finds nothing; this flag tells
        // the two apart.
        bool queried = false;
        Collider2D* found = nullptr;

    protected:
        void Update() override {
            target->Destroy();
            found = Engine().Physics2D().OverlapPoint({0, 0});
            queried = true;
        }
    };
    SceneObject& part = engine->CreateObject("Part");
    part.AddComponent<BoxCollider2D>();
    auto& probe = engine->CreateObject("Probe").AddComponent<DestroyAndQuery>();
    probe.target = part;
    Step();
    EXPECT_TRUE(probe.queried);
    EXPECT_EQ(probe.found, nullptr);
}

TEST_F(Physics2DTest, LayerMasksPickTheObjectsLayers) {
    SceneObject& part = engine->CreateObject("Part");
    part.SetLayer(8);
    auto& box = part.AddComponent<BoxCollider2D>();
    // The mask has one bit for each layer, with layer n at bit n. The list covers the right bit
    // alone, the right bit among others, other bits, no bits and everything but the right one.
    const std::vector<std::pair<int, bool>> masks = {
        {Physics2D::AllLayers, true},
        {1 << 8, true},
        {(1 << 3) | (1 << 8), true},
        {1 << 3, false},
        {0, false},
        {~(1 << 8), false},
    };
    for (const auto& [mask, found] : masks)
        EXPECT_EQ(Physics().OverlapPoint({0, 0}, mask) == &box, found) << std::hex << mask;

    // Layer 31 is the top bit of a 32-bit int, so that mask is a negative number and must be
    // handled as bits, not as an amount.
    part.SetLayer(31);
    EXPECT_EQ(Physics().OverlapPoint({0, 0}, 1 << 31), &box);
    part.SetLayer(40); // no bit of a mask names it
    EXPECT_EQ(Physics().OverlapPoint({0, 0}), nullptr);
}

// The point lies in the left arm of the concave U, at its foot, and about 2.12 from the centre of
// the circle of radius 3. Both are reported, once each, and the box 10 units away is not.
TEST_F(Physics2DTest, OverlapPointAllReportsEachColliderOnce) {
    auto& polygon = engine->CreateObject("U").AddComponent<PolygonCollider2D>();
    polygon.SetPoints({{-2, -2}, {2, -2}, {2, 2}, {1, 2}, {1, -1}, {-1, -1}, {-1, 2}, {-2, 2}});
    auto& circle = engine->CreateObject("Circle").AddComponent<CircleCollider2D>();
    circle.SetRadius(3);
    auto& far = engine->CreateObject("Far").AddComponent<BoxCollider2D>();
    far.Transform().SetPosition({10, 0, 0});

    std::vector<Collider2D*> found = Physics().OverlapPointAll({-1.5f, -1.5f});
    // Both lists are sorted, so the order in which the query reports colliders is left open.
    std::sort(found.begin(), found.end());
    std::vector<Collider2D*> expected{&polygon, &circle};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(Physics().OverlapPointAll({0, 1}), (std::vector<Collider2D*>{&circle})) << "inside the U's gap";
}

// The shape is what the xy plane sees of the object. With no width left there is nothing to find,
// and the collider must come back once the object has width again.
TEST_F(Physics2DTest, FlattenedObjectsHaveNoShape) {
    SceneObject& part = engine->CreateObject("Part");
    auto& box = part.AddComponent<BoxCollider2D>();
    part.Transform().SetLocalScale({0, 1, 1});
    EXPECT_EQ(Physics().OverlapPoint({0, 0}), nullptr);
    part.Transform().SetLocalScale({1, 1, 1});
    part.Transform().SetEulerAngles({0, 90, 0}); // seen edge on
    EXPECT_EQ(Physics().OverlapPoint({0, 0.2f}), nullptr);
    // cos 60 is 0.5, so the unit box is seen 0.5 wide with its edge at x = 0.25, between the two
    // points.
    part.Transform().SetEulerAngles({0, 60, 0}); // seen at a slant: half as wide
    EXPECT_EQ(Physics().OverlapPoint({0.2f, 0}), &box);
    EXPECT_EQ(Physics().OverlapPoint({0.3f, 0}), nullptr);
}

TEST_F(Physics2DTest, BadOutlinesAreRefusedAndTheOldOneKept) {
    auto& polygon = engine->CreateObject("Part").AddComponent<PolygonCollider2D>();
    polygon.SetPoints({{0, 0}, {1, 0}, {0, 1}});
    // The edge from (0, 0) to (2, 2) crosses the one from (2, 0) to (0, 2) at (1, 1), so the
    // outline cuts itself.
    EXPECT_THROW(polygon.SetPoints({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), Error);
    EXPECT_EQ(polygon.Points().size(), 3u);
    EXPECT_EQ(Physics().OverlapPoint({0.2f, 0.2f}), &polygon);
    // Unlike a crossed outline, an empty one is accepted; it takes the shape away.
    polygon.SetPoints({});
    EXPECT_EQ(Physics().OverlapPoint({0.2f, 0.2f}), nullptr);
}

TEST_F(Physics2DTest, ContentDescribesTheShapes) {
    SceneObject& root = engine->Instantiate(
        TemplateOf({{"name", "Gun"},
                    {"children",
                     {{{"name", "Bolt"},
                       {"layer", 9},
                       {"components", {{{"type", "BoxCollider2D"}, {"size", {2, 1}}, {"offset", {1, 0}}}}}},
                      {{"name", "Knob"},
                       {"transform", {{"position", {0, 5, 0}}}},
                       {"components", {{{"type", "CircleCollider2D"}, {"radius", 0.25}}}}},
                      {{"name", "Trigger"},
                       {"transform", {{"position", {0, -5, 0}}}},
                       {"components",
                        {{{"type", "PolygonCollider2D"},
                          {"points", {{0, 0}, {1, 0}, {1, 1}, {0.5, 0.2}, {0, 1}}}}}}}}}}));
    // The box is 2 wide around x = 1, so it runs from 0 to 2: 1.9 is inside and -0.1 outside. The
    // mask also shows that the layer was read from the content.
    EXPECT_EQ(Physics().OverlapPoint({1.9f, 0.4f}, 1 << 9), root.Find("Bolt")->GetComponent<BoxCollider2D>());
    EXPECT_EQ(Physics().OverlapPoint({-0.1f, 0}), nullptr);
    EXPECT_EQ(Physics().OverlapPoint({0.2f, 5}), root.Find("Knob")->GetComponent<CircleCollider2D>());
    // Seen from the trigger at y = -5 this is (0.9, 0.7). The notch's edge from (0.5, 0.2) to (1,
    // 1) is at 0.84 there, so the point is inside. The next one, (0.5, 0.5), lies above the
    // notch's lowest point at 0.2.
    EXPECT_EQ(Physics().OverlapPoint({0.9f, -4.3f}), root.Find("Trigger")->GetComponent<PolygonCollider2D>());
    EXPECT_EQ(Physics().OverlapPoint({0.5f, -4.5f}), nullptr) << "in the notch";
}

TEST_F(Physics2DTest, BadContentNamesTheField) {
    // The pointer leads from the node to the faulty field, with 0 for the first component. The
    // cases are negative amounts, wrong counts or kinds of values, outlines that are too short or
    // cross themselves, and a key that is not known, which is named as it was written.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {{{"type", "BoxCollider2D"}, {"size", {-1, 1}}}, "/components/0/size"},
        {{{"type", "BoxCollider2D"}, {"size", 3}}, "/components/0/size"},
        {{{"type", "CircleCollider2D"}, {"radius", -0.5}}, "/components/0/radius"},
        {{{"type", "CircleCollider2D"}, {"offset", {1, 2, 3}}}, "/components/0/offset"},
        {{{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {1, 1}}}}, "/components/0/points"},
        {{{"type", "PolygonCollider2D"}, {"points", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}}},
         "/components/0/points"},
        {{{"type", "PolygonCollider2D"}, {"point", {{0, 0}, {1, 0}, {0, 1}}}}, "/components/0/point"},
    };
    for (const auto& [component, pointer] : cases) {
        // Caught by hand rather than with EXPECT_THROW, because the pointer inside the error is
        // what is checked.
        try {
            engine->Instantiate(TemplateOf({{"name", "Part"}, {"components", {component}}}));
            ADD_FAILURE() << "accepted " << component.dump();
        } catch (const ContentError& error) {
            EXPECT_EQ(error.Pointer(), pointer) << error.what();
        }
    }
    EXPECT_EQ(Physics().ColliderCount(), 0u) << "a refused template leaves nothing in the world";
}

} // namespace
} // namespace platform
