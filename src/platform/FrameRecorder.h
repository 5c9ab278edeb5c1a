#pragma once

#include "platform/Canvas.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

// Keeps what a frame draws, part by part, compares it with the frame before and draws onto the real
// canvas only what changed: nothing while the picture stays the same (a window need not be shown again),
// only the rectangles around the parts that changed when the canvas keeps its pixels (everything else
// there is already as this frame would draw it), else the whole frame.
//
// A frame's pixels depend on nothing but what is drawn, in which order: triangles, colours, texture
// coordinates, textures (by their serial numbers) and blending. A part that draws the same as in the
// frame before, in the same order among the others, has the same pixels outside the rectangles that are
// drawn again, and inside them it is drawn again like everything else there.
class FrameRecorder : public Canvas {
public:
    enum class Outcome {
        Unchanged, // the picture is the last frame's: nothing drawn
        Partial,   // only the rectangles in Redrawn()
        Full       // the whole frame
    };

    // Starts recording a frame for `target`, which must outlive the frame's Finish.
    void Begin(Canvas& target);
    // Draws onto the target what the frame changed. `redrawAll`: the target's pixels are not the last frame's
    // (a window exposed or resized), so all of it is drawn.
    Outcome Finish(bool redrawAll = false);
    // The next frame is drawn whole (the target was drawn on by someone else).
    void Forget() {
        _havePrevious = false;
        _layerParts = 0;
    }

    Outcome LastOutcome() const { return _outcome; }
    // The rectangles the last Partial frame drew (disjoint).
    const std::vector<PixelRect>& Redrawn() const { return _rects; }

    glm::ivec2 Size() const override;
    void Clear(glm::vec4 color) override;
    void DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture,
                       BlendMode blend) override;
    bool WantsParts() const override { return true; }
    void BeginPart(std::uint64_t id) override;

private:
    struct Batch {
        const Texture* texture = nullptr; // valid only in the frame being recorded
        std::uint64_t textureSerial = 0;
        BlendMode blend = BlendMode::Alpha;
        std::uint32_t firstVertex = 0;
        std::uint32_t vertexCount = 0;
        PixelRect bounds;
    };
    struct Part {
        std::uint64_t id = 0;
        std::uint32_t firstBatch = 0;
        std::uint32_t batchCount = 0;
        PixelRect bounds;
    };
    struct Frame {
        glm::ivec2 size{0};
        glm::vec4 clear{0.f};
        bool cleared = false;
        std::vector<CanvasVertex> vertices;
        std::vector<Batch> batches;
        std::vector<Part> parts;
        void Reset(glm::ivec2 canvasSize);
    };

    // Adds to _changes what differs between the two frames; false when it cannot tell (the order of the
    // parts changed), so that all of it is drawn.
    bool FindChanges(const Frame& before, const Frame& now);
    void PartChanged(const Frame& before, const Part& old, const Frame& now, const Part& part);
    void MergeChanges(glm::ivec2 size);
    void DrawAll(const Frame& frame);
    // Draws the frame's first `parts` parts into the target's layer.
    void DrawLayer(const Frame& frame, std::size_t parts);
    void DrawInside(const Frame& frame, const PixelRect& rect);

    Frame _frames[2];
    int _now = 0;
    bool _havePrevious = false;
    Canvas* _target = nullptr;
    Outcome _outcome = Outcome::Full;
    std::vector<PixelRect> _rects;
    std::size_t _leading = 0;         // parts from the first on unchanged since the frame before
    std::size_t _previousLeading = 0; // the same a frame earlier
    std::size_t _layerParts = 0;      // parts the target's layer holds, as they are now (0: no layer)
    std::unordered_map<std::uint64_t, std::uint32_t> _previousParts; // id -> index in the frame before
};

} // namespace platform
