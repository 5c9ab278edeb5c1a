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

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
struct Collector {
    glm::vec3 cameraPosition;
    glm::vec3 cameraForward;
    float nearPlane;
    float farPlane;
    std::vector<DrawItem>& out;
    std::size_t sequence = 0;

    void Add(SceneObject& object, Renderer* renderer, const ParticleEffect* effect) {
        const float depth = glm::dot(object.Transform().Position() - cameraPosition, cameraForward);
        if (depth < nearPlane || depth > farPlane) return;
        DrawItem item;
        item.renderer = renderer;
        item.effect = effect;
        item.front = renderer && renderer->Front();
        item.depth = std::llround(static_cast<double>(depth) * 1000.0);
        item.sortingOrder = renderer ? renderer->SortingOrder() : 0;
        item.sequence = sequence++;
        out.push_back(item);
    }

    void Walk(SceneObject& object) {
        if (!object.ActiveSelf() || object.IsDestroyed()) return;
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

void SceneDrawer::CollectDrawOrder(Engine& engine, const Camera& camera, std::vector<DrawItem>& out) {
    out.clear();
    Collector collector{camera.Transform().Position(), camera.Transform().Forward(), camera.NearClipPlane(),
                        camera.FarClipPlane(), out};
    for (Scene* scene : {&engine.Scenes().ActiveScene(), &engine.Scenes().SurvivingScene()})
        for (SceneObject* root : scene->Roots()) collector.Walk(*root);
    std::sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.front != b.front) return b.front;
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.sequence < b.sequence;
    });
}

void SceneDrawer::Draw(Engine& engine, Canvas& canvas) {
    _stats = {};
    Graphics& graphics = engine.Graphics();
    const glm::vec2 canvasSize(canvas.Size());
    const Letterbox letterbox(glm::vec2(engine.ScreenSize()), canvasSize);
    const glm::vec2 origin = letterbox.Origin();
    const glm::vec2 size = letterbox.Size();
    const glm::vec4 background = graphics.BackgroundColor();
    const bool bars = origin.x >= 0.5f || origin.y >= 0.5f;
    canvas.Clear(bars ? glm::vec4(0, 0, 0, 1) : background);
    if (bars) {
        const CanvasVertex corners[4] = {{origin, background}, {origin + glm::vec2(size.x, 0), background},
                                         {origin + size, background}, {origin + glm::vec2(0, size.y), background}};
        const CanvasVertex screen[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
        canvas.DrawTriangles(screen, nullptr, BlendMode::Alpha);
    }

    const Camera* camera = Camera::Main();
    if (!camera) return;
    CollectDrawOrder(engine, *camera, _items);
    DrawContext context{graphics, *camera};
    Painter painter(canvas, camera->ProjectionMatrix() * camera->ViewMatrix(), origin, size);
    for (const DrawItem& item : _items) {
        if (item.renderer) {
            painter.SetTransform(item.renderer->Transform().LocalToWorld());
            item.renderer->Draw(painter, context);
        } else {
            ParticleRenderer::DrawParticles(*item.effect, painter, context, nullptr, BlendMode::Alpha, glm::vec4(1.f));
        }
    }
    painter.Flush();
    _stats = {_items.size(), painter.TriangleCount(), painter.BatchCount()};
}

} // namespace platform
