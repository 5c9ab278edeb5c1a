#include "platform/Painter.h"

#include <algorithm>

namespace platform {

namespace {
// Closer than this to the camera's plane a perspective point has no sensible place on the screen.
constexpr float MinimumW = 1e-4f;
} // namespace

Painter::Painter(Canvas& canvas, const glm::mat4& worldToClip, glm::vec2 viewportOrigin, glm::vec2 viewportSize)
    : _canvas(canvas), _worldToClip(worldToClip), _localToClip(worldToClip), _viewportOrigin(viewportOrigin),
      _viewportSize(viewportSize) {
    _batch.reserve(3 * 1024);
}

void Painter::SetTransform(const glm::mat4& localToWorld) { _localToClip = _worldToClip * localToWorld; }

void Painter::BeginPart(std::uint64_t id) {
    if (!_canvas.WantsParts()) return;
    Flush();
    _canvas.BeginPart(id);
}

void Painter::Use(const Texture* texture, BlendMode blend) {
    if (texture == _texture && blend == _blend) return;
    Flush();
    _texture = texture;
    _blend = blend;
}

bool Painter::Project(glm::vec2 local, glm::vec2& canvas) const {
    const glm::vec4 clip = _localToClip * glm::vec4(local, 0.f, 1.f);
    if (clip.w < MinimumW) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    canvas = _viewportOrigin + glm::vec2(ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f) * _viewportSize;
    return true;
}

float Painter::PixelsPerUnit(glm::vec2 local) const {
    glm::vec2 at, right, up;
    if (!Project(local, at) || !Project(local + glm::vec2(1, 0), right) || !Project(local + glm::vec2(0, 1), up)) return 0;
    return std::max(glm::distance(at, right), glm::distance(at, up));
}

void Painter::Triangle(const LocalVertex& a, const LocalVertex& b, const LocalVertex& c) {
    CanvasVertex corners[3];
    const LocalVertex* locals[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        if (!Project(locals[i]->position, corners[i].position)) return;
        corners[i].color = glm::clamp(locals[i]->color, glm::vec4(0.f), glm::vec4(1.f));
        corners[i].uv = locals[i]->uv;
    }
    _batch.insert(_batch.end(), corners, corners + 3);
    ++_triangles;
}

void Painter::Flush() {
    if (_batch.empty()) return;
    _canvas.DrawTriangles(_batch, _texture, _blend);
    _batch.clear();
    ++_batches;
}

} // namespace platform
