#pragma once

#include "platform/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform {

class Texture;

// A corner of a triangle in an object's local plane (x, y; z = 0).
struct LocalVertex {
    glm::vec2 position{0.f};
    glm::vec4 color{1.f};
    glm::vec2 uv{0.f};
};

// Takes triangles in each object's local plane, projects them through the camera onto the game's screen
// inside the canvas, and hands them to the canvas in as few calls as the changes of texture and blending
// allow. Through a perspective camera, triangles are cut at the near plane: a ground that runs from under
// the camera to the horizon keeps the part in front of it.
class Painter {
public:
    // `worldToClip`: the camera's projection times its view. `viewport`: where the game's screen lies on
    // the canvas (top-left corner and size, canvas pixels).
    Painter(Canvas& canvas, const glm::mat4& worldToClip, glm::vec2 viewportOrigin, glm::vec2 viewportSize);
    ~Painter() { Flush(); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // The object whose local plane the next triangles lie in.
    void SetTransform(const glm::mat4& localToWorld);
    // The next triangles are a new part of the frame (see Canvas::WantsParts).
    void BeginPart(std::uint64_t id);
    // What the next triangles are drawn with; the texture must have its pixels.
    void Use(const Texture* texture, BlendMode blend = BlendMode::Alpha);

    void Triangle(const LocalVertex& a, const LocalVertex& b, const LocalVertex& c);

    // A local point on the canvas, and whether it lies in front of the camera.
    bool Project(glm::vec2 local, glm::vec2& canvas) const;
    // Canvas pixels that one local unit spans at `local` (the longer of the x and y directions); 0 behind a
    // perspective camera.
    float PixelsPerUnit(glm::vec2 local = glm::vec2(0.f)) const;

    // Sends the triangles gathered so far to the canvas.
    void Flush();

    std::size_t TriangleCount() const { return _triangles; }
    std::size_t BatchCount() const { return _batches; }

private:
    struct ClipVertex {
        glm::vec4 clip;
        glm::vec4 color;
        glm::vec2 uv;
    };
    void Emit(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
    CanvasVertex ToCanvas(const ClipVertex& vertex) const;

    Canvas& _canvas;
    glm::mat4 _worldToClip;
    glm::mat4 _localToClip;
    glm::vec2 _viewportOrigin;
    glm::vec2 _viewportSize;
    bool _perspective;
    const Texture* _texture = nullptr;
    BlendMode _blend = BlendMode::Alpha;
    std::vector<CanvasVertex> _batch;
    std::size_t _triangles = 0;
    std::size_t _batches = 0;
};

} // namespace platform
