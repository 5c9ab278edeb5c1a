/*
 * Turns triangles from an object's plane into canvas pixels and gathers them until the texture,
 * the blending or the part changes. SetTransform and Use set the state that the following Triangle
 * calls read. Triangle works in clip space, cuts there if the view is a perspective one, and
 * passes whole triangles to Emit, which divides by w and appends to the batch. Flush hands the
 * batch to the canvas.
 */
#include "platform/Painter.h"

#include <algorithm>

namespace platform {

namespace {
// Closer than this to the camera's plane a perspective point has no sensible place on the screen.
constexpr float MinimumW = 1e-4f;
} // namespace

Painter::Painter(Canvas& canvas, const glm::mat4& worldToClip, glm::vec2 viewportOrigin,
                 glm::vec2 viewportSize)
    : _canvas(canvas),
      _worldToClip(worldToClip),
      _localToClip(worldToClip),
      _viewportOrigin(viewportOrigin),
      _viewportSize(viewportSize),
      // An orthographic projection keeps w at 1; a perspective one makes it the depth.
      _perspective(worldToClip[0][3] != 0 || worldToClip[1][3] != 0 || worldToClip[2][3] != 0) {
    _batch.reserve(3 * 1024);
}

// No flush is needed here: gathered vertices are already in canvas pixels and no longer depend on
// the transform.
void Painter::SetTransform(const glm::mat4& localToWorld) { _localToClip = _worldToClip * localToWorld; }

void Painter::BeginPart(std::uint64_t id) {
    if (!_canvas.WantsParts()) return;
    // Earlier triangles must reach the canvas before the new id does, or they would count as part
    // of it.
    Flush();
    _canvas.BeginPart(id);
}

void Painter::Use(const Texture* texture, BlendMode blend) {
    if (texture == _texture && blend == _blend) return;
    // Flush draws with the stored texture and blending, so it has to run before they are replaced.
    Flush();
    _texture = texture;
    _blend = blend;
}

bool Painter::Project(glm::vec2 local, glm::vec2& canvas) const {
    const glm::vec4 clip = _localToClip * glm::vec4(local, 0.f, 1.f);
    if (clip.w < MinimumW) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Clip y points up and canvas y down, hence the flip: in an 800 by 600 viewport at the origin,
    // (0.5, 0.5) lands on (600, 150). The output is left untouched when the point is rejected.
    canvas = _viewportOrigin + glm::vec2(ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f) * _viewportSize;
    return true;
}

float Painter::PixelsPerUnit(glm::vec2 local) const {
    glm::vec2 at, right, up;
    if (!Project(local, at) || !Project(local + glm::vec2(1, 0), right) ||
        !Project(local + glm::vec2(0, 1), up))
        return 0;
    return std::max(glm::distance(at, right), glm::distance(at, up));
}

// Divides by w unchecked; Triangle lets through only corners with w of at least MinimumW.
CanvasVertex Painter::ToCanvas(const ClipVertex& vertex) const {
    const glm::vec2 ndc = glm::vec2(vertex.clip) / vertex.clip.w;
    CanvasVertex out;
    out.position = _viewportOrigin + glm::vec2(ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f) * _viewportSize;
    out.color = glm::clamp(vertex.color, glm::vec4(0.f), glm::vec4(1.f));
    out.uv = vertex.uv;
    return out;
}

void Painter::Emit(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) {
    const CanvasVertex corners[3] = {ToCanvas(a), ToCanvas(b), ToCanvas(c)};
    _batch.insert(_batch.end(), corners, corners + 3);
    // Counts what is left after cutting, so one triangle passed in may add two or none.
    ++_triangles;
}

void Painter::Triangle(const LocalVertex& a, const LocalVertex& b, const LocalVertex& c) {
    ClipVertex corners[3];
    const LocalVertex* locals[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
        corners[i] = {_localToClip * glm::vec4(locals[i]->position, 0.f, 1.f), locals[i]->color,
                      locals[i]->uv};
    if (!_perspective) {
        for (const ClipVertex& corner : corners)
            if (corner.clip.w < MinimumW) return;
        Emit(corners[0], corners[1], corners[2]);
        return;
    }
    // How far in front of the near plane each corner is (the plane is z = -w in clip space).
    float ahead[3];
    int inFront = 0;
    for (int i = 0; i < 3; ++i) {
        ahead[i] = corners[i].clip.z + corners[i].clip.w;
        inFront += ahead[i] >= 0;
    }
    if (inFront == 3) {
        Emit(corners[0], corners[1], corners[2]);
        return;
    }
    if (inFront == 0) return;
    // Cut off what lies behind the plane: a triangle or a four-cornered piece remains.
    ClipVertex kept[4];
    int count = 0;
    // Walks the edges, keeping corners in front and adding a point where an edge crosses the
    // plane. Distances 3 and -1 cross at t = 3/4. One corner in front leaves three points, two
    // leave four, so kept cannot overflow. Mixing before the divide by w keeps colour and uv right
    // in perspective.
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (ahead[i] >= 0) kept[count++] = corners[i];
        if ((ahead[i] >= 0) != (ahead[j] >= 0)) {
            const float t = ahead[i] / (ahead[i] - ahead[j]);
            kept[count++] = {glm::mix(corners[i].clip, corners[j].clip, t),
                             glm::mix(corners[i].color, corners[j].color, t),
                             glm::mix(corners[i].uv, corners[j].uv, t)};
        }
    }
    // A fan around the first point: four points give triangles 0, 1, 2 and 0, 2, 3.
    for (int i = 1; i + 1 < count; ++i)
        if (kept[0].clip.w >= MinimumW && kept[i].clip.w >= MinimumW && kept[i + 1].clip.w >= MinimumW)
            Emit(kept[0], kept[i], kept[i + 1]);
}

void Painter::Flush() {
    if (_batch.empty()) return;
    _canvas.DrawTriangles(_batch, _texture, _blend);
    _batch.clear();
    ++_batches;
}

} // namespace platform
