#include "platform/SceneDrawer.h"

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Material.h"
#include "platform/ObjectSnapshot.h"
#include "platform/Painter.h"
#include "platform/ParticleEffect.h"
#include "platform/ShapeRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/Texture.h"
#include "support/EngineFixture.h"

#include <glm/gtx/string_cast.hpp>
#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using ::testing::ElementsAre;

// Keeps what it is asked to draw.
class RecordingCanvas : public Canvas {
public:
    struct Call {
        std::vector<CanvasVertex> vertices;
        const Texture* texture;
        BlendMode blend;
    };
    glm::ivec2 size{1280, 720};
    std::vector<Call> calls;
    int clears = 0;

    glm::ivec2 Size() const override { return size; }
    void Clear(glm::vec4) override { ++clears; }
    void DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture, BlendMode blend) override {
        calls.push_back({{vertices.begin(), vertices.end()}, texture, blend});
    }
};

class SceneDrawerTest : public EngineTest {
protected:
    SceneDrawerTest() { flat->SetColor({0.5f, 0.5f, 0.5f, 1}); }

    Camera& MakeCamera(bool orthographic, glm::vec3 position = {0, 0, -10}) {
        SceneObject& object = engine->CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.Transform().SetPosition(position);
        Camera& camera = object.AddComponent<Camera>();
        camera.SetOrthographic(orthographic);
        return camera;
    }

    ShapeRenderer& Shape(const std::string& name, glm::vec3 position, int order = 0, bool front = false, SceneObject* parent = nullptr) {
        SceneObject& object = engine->CreateObject(name, parent);
        object.Transform().SetPosition(position);
        auto& shape = object.AddComponent<ShapeRenderer>();
        shape.SetRoundedRectangle({1, 1});
        shape.SetSharedMaterial(flat);
        shape.SetSortingOrder(order);
        shape.SetFront(front);
        return shape;
    }

    std::vector<std::string> Order(const Camera& camera) {
        std::vector<DrawItem> items;
        SceneDrawer::CollectDrawOrder(*engine, camera, items);
        std::vector<std::string> names;
        for (const DrawItem& item : items)
            names.push_back(item.renderer ? item.renderer->Object().Name() : "effect " + item.effect->Object().Name());
        return names;
    }

    std::shared_ptr<Material> flat = std::make_shared<Material>("Flat");
};

TEST_F(SceneDrawerTest, DrawsBackToFrontThenBySortingOrderWithFrontOnTop) {
    const Camera& camera = MakeCamera(true);
    ShapeRenderer& body = Shape("Body", {0, 0, 0});
    Shape("Bolt", {0, 0, 0}, 0, false, &body.Object());         // same depth and order: after its parent
    Shape("Magazine", {0, 0, 0}, 5);                            // same depth, higher order: on top
    Shape("Handguard", {0, 0, 0}, -2);                          // lower order: below
    Shape("Case", {0, 0, 2}, -10, true);                        // farther away, but in front of everything
    Shape("Sight", {0, 0, -1}, -20);                            // nearer: over everything without the flag
    Shape("Backdrop", {0, 0, 50}, 100);                         // far behind, whatever its order
    Shape("Hidden", {0, 0, 0}).Object().SetActive(false);
    Shape("Off", {0, 0, 0}).SetEnabled(false);
    Shape("Behind", {0, 0, -20});                               // behind the camera
    Shape("Spark", {0, 0, -3}, -30, true);                      // among the front ones: by depth again
    engine->CreateObject("Smoke").AddComponent<ParticleEffect>();             // an effect drawn by default

    EXPECT_THAT(Order(camera), ElementsAre("Backdrop", "Handguard", "Body", "Bolt", "effect Smoke", "Magazine", "Sight",
                                           "Case", "Spark"));
}

TEST_F(SceneDrawerTest, AShapeLandsWhereTheCameraPutsItsPointsInBothProjections) {
    for (bool orthographic : {true, false}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Restart();
        Camera& camera = MakeCamera(orthographic, {1, -0.5f, -8});
        camera.Object().Transform().SetEulerAngles({0, 0, 10});
        ShapeRenderer& part = Shape("Part", {2, 1, 3});
        part.Object().Transform().SetEulerAngles({0, 0, 30});
        part.Object().Transform().SetLocalScale({2, 0.5f, 1});
        part.SetPolygon({{0, 0}, {1, 0}, {0.5f, 1}});

        // A window of another shape: the game's screen sits letterboxed inside it.
        RecordingCanvas canvas;
        canvas.size = {1000, 1000};
        SceneDrawer drawer;
        drawer.Draw(*engine, canvas);
        ASSERT_GE(canvas.calls.size(), 2u); // the screen's background, then the part
        const std::vector<CanvasVertex>& drawn = canvas.calls[1].vertices;
        ASSERT_FALSE(drawn.empty());
        for (glm::vec2 corner : part.Triangles()) {
            const glm::vec3 screen = camera.WorldToScreenPoint(part.Transform().TransformPoint(glm::vec3(corner, 0)));
            // Game points (y up) into the 1000 x 1000 window: scaled by 1000 / 1280 below a 218.75 bar.
            const glm::vec2 expected(screen.x * 1000.f / 1280.f, 218.75f + (720.f - screen.y) * 1000.f / 1280.f);
            float nearest = 1e9f;
            for (const CanvasVertex& vertex : drawn) nearest = std::min(nearest, glm::distance(vertex.position, expected));
            EXPECT_LT(nearest, 0.01f) << glm::to_string(corner) << " expected at " << glm::to_string(expected);
        }
    }
}

TEST_F(SceneDrawerTest, TrianglesGoToTheCanvasInOneCallPerRunOfTheSameTexture) {
    MakeCamera(true);
    flat->SetFinish(Finish::Flat);
    auto picture = std::make_shared<Texture>("Picture", Image(2, 2, {255, 255, 255, 255}));
    Shape("A", {0, 0, 0}, 0).SetOutlineWidth(0);
    Shape("B", {0, 0, 0}, 1).SetOutlineWidth(0);
    auto& sprite = engine->CreateObject("Sprite").AddComponent<SpriteRenderer>();
    sprite.SetSprite(picture);
    sprite.SetSortingOrder(2);
    Shape("C", {0, 0, 0}, 3).SetOutlineWidth(0);

    RecordingCanvas canvas;
    SceneDrawer drawer;
    drawer.Draw(*engine, canvas);
    EXPECT_EQ(canvas.clears, 1);
    // No bars: the screen is the whole canvas. A and B share a call, the sprite has its own, then C.
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[0].texture, nullptr);
    EXPECT_EQ(canvas.calls[1].texture, picture.get());
    EXPECT_EQ(canvas.calls[1].vertices.size(), 6u);
    EXPECT_EQ(canvas.calls[2].texture, nullptr);
    EXPECT_EQ(canvas.calls[0].vertices.size(), 2 * canvas.calls[2].vertices.size());
    EXPECT_EQ(drawer.LastFrame().items, 4u);
    EXPECT_EQ(drawer.LastFrame().batches, 3u);
}

TEST_F(SceneDrawerTest, WithoutAMainCameraOnlyTheBackgroundIsDrawn) {
    Shape("Part", {0, 0, 0});
    RecordingCanvas canvas;
    SceneDrawer().Draw(*engine, canvas);
    EXPECT_EQ(canvas.clears, 1);
    EXPECT_TRUE(canvas.calls.empty());
}

} // namespace
} // namespace platform

namespace platform {
namespace {

// One object and its children on their own, framed and in proportion: a 4 x 1 bar with a square on its
// right end, and a square elsewhere in the scene that stays out of the picture.
TEST_F(SceneDrawerTest, ASnapshotFramesOneObjectInProportionOnAClearBackground) {
    const Camera& camera = MakeCamera(true);
    ShapeRenderer& bar = Shape("Bar", {30, 0, 0});
    bar.SetRoundedRectangle({4, 1});
    const auto red = std::make_shared<Material>("Red");
    red->SetColor({1, 0, 0, 1});
    ShapeRenderer& end = Shape("End", {31.5f, 0, -0.1f}, 0, false, &bar.Object());
    end.SetSharedMaterial(red);
    Shape("Elsewhere", {0, 0, 0});

    const Image picture = SnapshotObject(bar.Object(), camera, engine->Graphics(), {200, 100}, 0);
    ASSERT_EQ(glm::ivec2(picture.width, picture.height), glm::ivec2(200, 100));
    // 4 x 1 in a 2 : 1 picture: the full width, the middle half of the height.
    const auto covered = [&](int x, int y) { return picture.At(x, y).a > 0; };
    EXPECT_TRUE(covered(2, 50));
    EXPECT_TRUE(covered(197, 50));
    EXPECT_TRUE(covered(100, 28));
    EXPECT_TRUE(covered(100, 72));
    EXPECT_FALSE(covered(100, 22));
    EXPECT_FALSE(covered(100, 78));
    EXPECT_FALSE(covered(0, 0));
    EXPECT_EQ(picture.At(10, 50), glm::u8vec4(128, 128, 128, 255)) << "the bar's own grey";
    EXPECT_EQ(picture.At(185, 50), glm::u8vec4(255, 0, 0, 255)) << "the square nearer the camera, on top";

    ShapeRenderer& nothing = Shape("Nothing", {0, 5, 0});
    nothing.SetEnabled(false);
    const Image empty = SnapshotObject(nothing.Object(), camera, engine->Graphics(), {8, 8});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(empty.At(x, y).a, 0);
}

} // namespace
} // namespace platform
