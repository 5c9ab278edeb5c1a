#include "platform/ObjectSnapshot.h"

#include "platform/Camera.h"
#include "platform/ImageCanvas.h"
#include "platform/Painter.h"
#include "platform/ParticleRenderer.h"
#include "platform/Renderer.h"
#include "platform/SceneDrawer.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <vector>

namespace platform {

namespace {

// Takes nothing but the corners of what is drawn: where the pieces fall.
class ExtentCanvas : public Canvas {
public:
    explicit ExtentCanvas(glm::ivec2 size) : _size(size) {}
    glm::ivec2 Size() const override { return _size; }
    void Clear(glm::vec4) override {}
    void DrawTriangles(std::span<const CanvasVertex> vertices, const Texture*, BlendMode) override {
        for (const CanvasVertex& vertex : vertices) {
            low = glm::min(low, vertex.position);
            high = glm::max(high, vertex.position);
        }
    }
    bool Empty() const { return high.x < low.x || high.y < low.y; }

    // The corners start inside out, so Empty holds until the first vertex arrives. A flat line has
    // equal corners on one axis and still counts as drawn.
    glm::vec2 low{std::numeric_limits<float>::max()};
    glm::vec2 high{std::numeric_limits<float>::lowest()};

private:
    glm::ivec2 _size;
};

void DrawItems(const std::vector<DrawItem>& items, Painter& painter, DrawContext& context) {
    for (const DrawItem& item : items) {
        if (item.renderer) {
            painter.SetTransform(item.renderer->Transform().LocalToWorld());
            item.renderer->Draw(painter, context);
        } else {
            ParticleRenderer::DrawParticles(*item.effect, painter, context, nullptr, BlendMode::Alpha,
                                            glm::vec4(1.f));
        }
    }
    // SnapshotObject takes the pixels while its second painter is still alive, so waiting for the
    // destructor's flush would lose the last batch.
    painter.Flush();
}

} // namespace

Image SnapshotObject(SceneObject& root, const Camera& camera, Graphics& graphics, glm::ivec2 size,
                     float margin, bool evenIfRootInactive) {
    size = glm::max(size, glm::ivec2(1));
    std::vector<DrawItem> items;
    SceneDrawer::CollectDrawOrder(root, camera, items, evenIfRootInactive);
    DrawContext context{graphics, camera};
    const glm::mat4 view = camera.ViewMatrix();

    // First where the pieces fall in the camera's frame, through a wide view around the object.
    const glm::vec3 centre = glm::vec3(view * glm::vec4(root.Transform().Position(), 1.f));
    constexpr float Reach = 1000.f;
    constexpr float Probe = 4096.f;
    ExtentCanvas extent({Probe, Probe});
    {
        const glm::mat4 wide =
            glm::ortho(centre.x - Reach, centre.x + Reach, centre.y - Reach, centre.y + Reach, -1.f, 1.f);
        Painter painter(extent, wide * view, {0, 0}, {Probe, Probe});
        DrawItems(items, painter, context);
    }
    ImageCanvas canvas(size);
    if (extent.Empty()) return canvas.TakePixels();
    const auto toFrame = [&](glm::vec2 pixel) {
        return glm::vec2(centre.x - Reach + pixel.x / Probe * 2 * Reach,
                         centre.y + Reach - pixel.y / Probe * 2 * Reach);
    };
    const glm::vec2 a = toFrame(extent.low), b = toFrame(extent.high);
    const glm::vec2 middle = (a + b) * 0.5f;
    glm::vec2 half = glm::max(glm::abs(b - a) * 0.5f, glm::vec2(1e-4f));
    // In proportion: the picture's shape decides which way there is room to spare.
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    half = glm::max(half, glm::vec2(half.y * aspect, half.x / aspect)) / std::max(1e-3f, 1.f - 2.f * margin);
    const glm::mat4 framed =
        glm::ortho(middle.x - half.x, middle.x + half.x, middle.y - half.y, middle.y + half.y, -1.f, 1.f);
    Painter painter(canvas, framed * view, {0, 0}, glm::vec2(size));
    DrawItems(items, painter, context);
    return canvas.TakePixels();
}

} // namespace platform
