#include "platform/SceneDrawer.h"

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Letterbox.h"
#include "platform/Painter.h"
#include "platform/ParticleEffect.h"
#include "platform/ParticleRenderer.h"
#include "platform/Renderer.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {
// Parts of the frame besides the renderers and effects (which go by their addresses); the background
// comes first, before any part begins.
constexpr std::uint64_t UiPart = 1;
constexpr std::uint64_t BarsPart = 2;

std::uint64_t PartOf(const void* drawn) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(drawn)); }

void FillRectangle(Canvas& canvas, glm::vec2 origin, glm::vec2 size, glm::vec4 color) {
    const CanvasVertex corners[4] = {{origin, color}, {origin + glm::vec2(size.x, 0), color}, {origin + size, color},
                                     {origin + glm::vec2(0, size.y), color}};
    const CanvasVertex triangles[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    canvas.DrawTriangles(triangles, nullptr, BlendMode::Alpha);
}

struct Collector {
    glm::vec3 cameraPosition;
    glm::vec3 cameraForward;
    float nearPlane;
    float farPlane;
    std::vector<DrawItem>& out;
    std::size_t sequence = 0;

    void Add(SceneObject& object, Renderer* renderer, const ParticleEffect* effect) {
        // This is the distance along the view direction, not the straight-line distance, so
        // objects in one plane facing the camera tie wherever they stand on screen.
        const float depth = glm::dot(object.Transform().Position() - cameraPosition, cameraForward);
        if (depth < nearPlane || depth > farPlane) return;
        DrawItem item;
        item.renderer = renderer;
        item.effect = effect;
        item.front = renderer && renderer->Front();
        // Rounding makes near-equal depths truly equal: 2.0004 and 1.9996 both become 2000, and
        // the sorting order then decides. Comparing with a tolerance instead would not give
        // std::sort a consistent ordering.
        item.depth = std::llround(static_cast<double>(depth) * 1000.0);
        item.sortingOrder = renderer ? renderer->SortingOrder() : 0;
        item.sequence = sequence++;
        out.push_back(item);
    }

    void Walk(SceneObject& object, bool evenIfInactive = false) {
        if ((!object.ActiveSelf() && !evenIfInactive) || object.IsDestroyed()) return;
        for (const auto& component : object.Components()) {
            if (!component->Enabled() || component->IsDestroyed()) continue;
            if (auto* renderer = dynamic_cast<Renderer*>(component.get()))
                Add(object, renderer, nullptr);
            else if (auto* effect = dynamic_cast<const ParticleEffect*>(component.get()); effect && !object.GetComponent<ParticleRenderer>())
                Add(object, nullptr, effect);
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) Walk(object.Child(i));
    }
};
} // namespace

namespace {
// Front items go last, and so on top; within each group the farther come first, such as depth 5000
// before 2000. The sequence number is unique within a collection, so no two items tie and the
// unstable sort still gives a fixed order.
void SortForDrawing(std::vector<DrawItem>& items) {
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.front != b.front) return b.front;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.sequence < b.sequence;
    });
}
} // namespace

void SceneDrawer::CollectDrawOrder(Engine& engine, const Camera& camera, std::vector<DrawItem>& out) {
    out.clear();
    Collector collector{camera.Transform().Position(), camera.Transform().Forward(), camera.NearClipPlane(),
                        camera.FarClipPlane(), out};
    // The active scene is walked first, so on a tie in depth and sorting order the surviving
    // scene's objects are painted over it.
    for (Scene* scene : {&engine.Scenes().ActiveScene(), &engine.Scenes().SurvivingScene()})
        for (SceneObject* root : scene->Roots()) collector.Walk(*root);
    SortForDrawing(out);
}

void SceneDrawer::CollectDrawOrder(SceneObject& root, const Camera& camera, std::vector<DrawItem>& out,
                                   bool evenIfRootInactive) {
    out.clear();
    // Depth along the camera's view orders the pieces; the near and far planes leave none out.
    Collector collector{camera.Transform().Position(), camera.Transform().Forward(),
                        -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), out};
    collector.Walk(root, evenIfRootInactive);
    SortForDrawing(out);
}

void SceneDrawer::Draw(Engine& engine, Canvas& canvas) {
    _stats = {};
    const glm::vec2 canvasSize(canvas.Size());
    const Letterbox letterbox(glm::vec2(engine.ScreenSize()), canvasSize);
    const glm::vec2 origin = letterbox.Origin();
    const glm::vec2 size = letterbox.Size();
    const glm::vec4 background = engine.Graphics().BackgroundColor();
    const bool bars = origin.x >= 0.5f || origin.y >= 0.5f;
    canvas.Clear(bars ? glm::vec4(0, 0, 0, 1) : background);
    if (bars) FillRectangle(canvas, origin, size, background);

    if (const Camera* camera = Camera::Main()) DrawThrough(*camera, engine, canvas, origin, size);
    // The screen-space UI goes over the world.
    canvas.BeginPart(UiPart);
    UiSystem::Draw(engine, canvas, origin, size);

    // The bars go on last, over whatever reached past the screen's edges.
    if (!bars) return;
    canvas.BeginPart(BarsPart);
    const glm::vec4 black(0, 0, 0, 1);
    // The fitted screen fills the canvas along one axis, so only the other needs bars. A 1600 by
    // 900 screen on a 1600 by 1000 canvas starts at y 50, giving bars from 0 to 50 and from 950 to
    // 1000.
    if (origin.y >= 0.5f) {
        FillRectangle(canvas, {0, 0}, {canvasSize.x, origin.y}, black);
        FillRectangle(canvas, {0, origin.y + size.y}, {canvasSize.x, canvasSize.y - origin.y - size.y}, black);
    } else {
        FillRectangle(canvas, {0, 0}, {origin.x, canvasSize.y}, black);
        FillRectangle(canvas, {origin.x + size.x, 0}, {canvasSize.x - origin.x - size.x, canvasSize.y}, black);
    }
}

void SceneDrawer::DrawThrough(const Camera& camera, Engine& engine, Canvas& canvas, glm::vec2 origin, glm::vec2 size) {
    CollectDrawOrder(engine, camera, _items);
    DrawContext context{engine.Graphics(), camera};
    Painter painter(canvas, camera.ProjectionMatrix() * camera.ViewMatrix(), origin, size);
    for (const DrawItem& item : _items) {
        painter.BeginPart(item.renderer ? PartOf(item.renderer) : PartOf(item.effect));
        if (item.renderer) {
            painter.SetTransform(item.renderer->Transform().LocalToWorld());
            item.renderer->Draw(painter, context);
        } else {
            ParticleRenderer::DrawParticles(*item.effect, painter, context, nullptr, BlendMode::Alpha, glm::vec4(1.f));
        }
    }
    // Whatever the painter still holds must reach the canvas before the UI goes over it. The
    // figures below cover the world only, and stay zero without a main camera.
    painter.Flush();
    _stats = {_items.size(), painter.TriangleCount(), painter.BatchCount()};
}

} // namespace platform
