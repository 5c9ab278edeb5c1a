/*
 * Checks how a recorder decides what of a frame must reach the real canvas: all of it, the changed
 * areas only, or nothing. Frames are recorded between Begin and Finish, and Finish compares them
 * with the one before and reports the outcome. The first tests draw two squares by hand on a
 * canvas that counts calls. The last fixture runs a small scene through the engine and SceneDrawer
 * to show that each visible change, and only that, causes a new drawing.
 */
#include "platform/FrameRecorder.h"

#include "platform/Camera.h"
#include "platform/Material.h"
#include "platform/ParticleEffect.h"
#include "platform/SceneDrawer.h"
#include "platform/ShapeRenderer.h"
#include "platform/TextRenderer.h"
#include "platform/Texture.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace platform {
namespace {

// Counts what reaches it; keeps its pixels or not, as asked.
class CountingCanvas : public Canvas {
public:
    explicit CountingCanvas(bool keepsPixels) : keeps(keepsPixels) {}
    // A canvas that keeps its pixels can be given a partial frame; one that does not needs the
    // whole picture whenever something changed.
    bool keeps;
    int clears = 0;
    int calls = 0;
    // Each area the recorder limits drawing to, in the order set.
    std::vector<PixelRect> clips;

    glm::ivec2 Size() const override { return {400, 300}; }
    void Clear(glm::vec4) override { ++clears; }
    void DrawTriangles(std::span<const CanvasVertex>, const Texture*, BlendMode) override { ++calls; }
    bool KeepsPixels() const override { return keeps; }
    void SetClip(const PixelRect& rect) override { clips.push_back(rect); }
};

// A square of `size` pixels with its corner at `at`.
void Square(Canvas& canvas, std::uint64_t part, glm::vec2 at, float size = 20, const Texture* texture = nullptr) {
    // The part number lets the recorder match this square with the same one in the frame before,
    // even after it has moved.
    canvas.BeginPart(part);
    const glm::vec4 white(1.f);
    const CanvasVertex a{at, white}, b{at + glm::vec2(size, 0), white}, c{at + glm::vec2(size), white}, d{at + glm::vec2(0, size), white};
    // Two triangles that share the diagonal from a to c.
    const CanvasVertex triangles[6] = {a, b, c, a, c, d};
    canvas.DrawTriangles(triangles, texture, BlendMode::Alpha);
}

struct Scene {
    glm::vec2 moving{100, 100};
    const Texture* picture = nullptr;
};

// Records one whole frame. Part 10 stays in its place and part 11 goes where the scene says, so a
// test can change one and watch the other.
FrameRecorder::Outcome Record(FrameRecorder& recorder, CountingCanvas& target, const Scene& scene, bool redrawAll = false) {
    recorder.Begin(target);
    recorder.Clear(glm::vec4(0, 0, 0, 1));
    Square(recorder, 10, {10, 10}, 20, scene.picture);
    Square(recorder, 11, scene.moving);
    return recorder.Finish(redrawAll);
}

// True if outer covers the whole box from low to high; it may be larger, so a margin around a
// redrawn area does not fail a test.
bool Inside(const PixelRect& outer, glm::ivec2 low, glm::ivec2 high) {
    return outer.min.x <= low.x && outer.min.y <= low.y && outer.max.x >= high.x && outer.max.y >= high.y;
}

TEST(FrameRecorderTest, DrawsTheFirstFrameWholeThenNothingWhileThePictureStaysTheSame) {
    FrameRecorder recorder;
    CountingCanvas target(true);
    EXPECT_EQ(Record(recorder, target, {}), FrameRecorder::Outcome::Full);
    EXPECT_EQ(target.clears, 1);
    // One call for each square.
    EXPECT_EQ(target.calls, 2);
    EXPECT_EQ(Record(recorder, target, {}), FrameRecorder::Outcome::Unchanged);
    EXPECT_EQ(target.clears, 1);
    EXPECT_EQ(target.calls, 2);
    // A window that lost its picture gets all of it again.
    EXPECT_EQ(Record(recorder, target, {}, true), FrameRecorder::Outcome::Full);
    EXPECT_EQ(target.clears, 2);
}

TEST(FrameRecorderTest, AMovedPartDrawsAgainOnlyWhereItWasAndIs) {
    FrameRecorder recorder;
    CountingCanvas target(true);
    Record(recorder, target, {});
    // Sets the counters back to zero while the canvas stays the same object, so the recorder still
    // meets the target it drew to before.
    target = CountingCanvas(true);
    EXPECT_EQ(Record(recorder, target, {{130, 100}}), FrameRecorder::Outcome::Partial);
    ASSERT_EQ(recorder.Redrawn().size(), 1u);
    const PixelRect& redrawn = recorder.Redrawn()[0];
    // The square was 20 wide at x = 100 and is now at 130, so old and new place together span 100
    // to 150 across and 100 to 120 down.
    EXPECT_TRUE(Inside(redrawn, {100, 100}, {150, 120}));
    EXPECT_FALSE(redrawn.Overlaps({{10, 10}, {30, 30}})) << "the part that stayed is not drawn again";
    // Clearing would wipe the part that stayed, which is not drawn again.
    EXPECT_EQ(target.clears, 0);
    ASSERT_EQ(target.clips.size(), 1u);
    EXPECT_EQ(target.clips[0].min, redrawn.min);
    EXPECT_EQ(target.calls, 2); // the background inside, then the moved part; not the one that stayed
}

TEST(FrameRecorderTest, NewPixelsInATextureCountAsAChange) {
    Texture picture("Picture", Image(2, 2, {255, 255, 255, 255}));
    FrameRecorder recorder;
    CountingCanvas target(true);
    Record(recorder, target, {{100, 100}, &picture});
    EXPECT_EQ(Record(recorder, target, {{100, 100}, &picture}), FrameRecorder::Outcome::Unchanged);
    // The texture object, the place and the size stay the same, so comparing positions and
    // pointers alone would miss this change.
    picture.SetPixels(Image(2, 2, {0, 0, 0, 255}));
    EXPECT_EQ(Record(recorder, target, {{100, 100}, &picture}), FrameRecorder::Outcome::Partial);
    ASSERT_EQ(recorder.Redrawn().size(), 1u);
    EXPECT_TRUE(Inside(recorder.Redrawn()[0], {10, 10}, {30, 30}));
}

TEST(FrameRecorderTest, ACanvasThatForgetsItsPixelsGetsEveryChangedFrameWhole) {
    FrameRecorder recorder;
    CountingCanvas target(false);
    Record(recorder, target, {});
    // The same move gave a partial frame on a canvas that keeps its pixels.
    EXPECT_EQ(Record(recorder, target, {{130, 100}}), FrameRecorder::Outcome::Full);
    EXPECT_EQ(target.clears, 2);
    EXPECT_TRUE(target.clips.empty());
    // Even here an unchanged frame draws nothing, so the canvas is not cleared without being
    // filled again.
    EXPECT_EQ(Record(recorder, target, {{130, 100}}), FrameRecorder::Outcome::Unchanged);
}

// What the window sees: a frame of a still scene is unchanged, and each kind of change on screen makes it
// draw again.
class StillSceneTest : public EngineTest {
protected:
    StillSceneTest() {
        SceneObject& camera = engine->CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.Transform().SetPosition({0, 0, -10});
        camera.AddComponent<Camera>();
        // The test keeps this pointer so that it can change the colour through the material and
        // not through the renderer.
        material = std::make_shared<Material>("Flat");
        material->SetColor({0.5f, 0.4f, 0.3f, 1});
        part = &engine->CreateObject("Part").AddComponent<ShapeRenderer>();
        part->SetSharedMaterial(material);
        label = &engine->CreateObject("Label").AddComponent<TextRenderer>();
        label->SetText("SAFE");
        effect = &engine->CreateObject("Smoke").AddComponent<ParticleEffect>();
        // Only sets the size of the burst; no smoke is on screen until a test calls Play.
        effect->Settings().burst = 5;
        UseSdlImageServices(*engine);
    }

    FrameRecorder::Outcome Frame() {
        // The engine steps first so that the drawing shows the scene as it is after this frame's
        // updates.
        engine->Step();
        recorder.Begin(window);
        drawer.Draw(*engine, recorder);
        return recorder.Finish();
    }

    std::shared_ptr<Material> material;
    ShapeRenderer* part = nullptr;
    TextRenderer* label = nullptr;
    ParticleEffect* effect = nullptr;
    // This canvas does not keep its pixels, so every change, however small, gives Full and the
    // loop below can expect one outcome.
    CountingCanvas window{false};
    SceneDrawer drawer;
    FrameRecorder recorder;
};

TEST_F(StillSceneTest, OnlyAChangeOnScreenDrawsAgain) {
    // The changes build on each other and their order matters: the part has to be hidden before
    // showing it counts as a change, and the text must change while its renderer is still on.
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a part moved", [&] { part->Transform().SetPosition({0.5f, 0, 0}); }},
        {"a part turned", [&] { part->Transform().SetEulerAngles({0, 0, 10}); }},
        {"a colour", [&] { material->SetColor({0.2f, 0.4f, 0.3f, 1}); }},
        {"a new shape", [&] { part->SetCircle(0.3f); }},
        {"a text", [&] { label->SetText("AUTO"); }},
        {"a part hidden", [&] { part->Object().SetActive(false); }},
        {"a part shown", [&] { part->Object().SetActive(true); }},
        {"a renderer off", [&] { label->SetEnabled(false); }},
        {"puffs of smoke", [&] { effect->Play(); }},
    };
    EXPECT_EQ(Frame(), FrameRecorder::Outcome::Full);
    // Stepping the engine is no change by itself: game time moves on, but the picture does not.
    EXPECT_EQ(Frame(), FrameRecorder::Outcome::Unchanged);
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        change();
        // One frame follows each change, so a change that was missed cannot be covered by the next
        // one.
        EXPECT_EQ(Frame(), FrameRecorder::Outcome::Full);
    }
    // The smoke has cleared: still again.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(Frame(), FrameRecorder::Outcome::Unchanged);
}

} // namespace
} // namespace platform
