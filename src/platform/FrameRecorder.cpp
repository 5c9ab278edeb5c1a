#include "platform/FrameRecorder.h"

#include "platform/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform {

namespace {
// A part with more changed triangles than this counts as changed all over (its old and new bounds).
constexpr std::size_t MostChangedTriangles = 16;
// Rectangles that leave less than this many pixels between them are drawn as one.
constexpr long long MergeSlack = 64 * 64;
// More rectangles than this are merged until they fit.
constexpr std::size_t MostRectangles = 12;
// When more than this share of the canvas changed, all of it is drawn: cheaper than clipping.
constexpr double MostPartialShare = 0.6;
// Farther out than this a corner counts as lying here (canvas pixels), which keeps the integers sane.
constexpr float FarOut = 1e6f;

PixelRect Either(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    return a.United(b);
}

// Every pixel a triangle among `vertices` may touch, however the canvas rounds its corners.
PixelRect BoundsOf(const CanvasVertex* vertices, std::size_t count) {
    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i < count; ++i) {
        // Not a number stretches the bounds all the way, as nobody can tell where it lands.
        const glm::vec2 at = vertices[i].position;
        low = glm::min(low, glm::vec2(std::isnan(at.x) ? -FarOut : at.x, std::isnan(at.y) ? -FarOut : at.y));
        high = glm::max(high, glm::vec2(std::isnan(at.x) ? FarOut : at.x, std::isnan(at.y) ? FarOut : at.y));
    }
    low = glm::clamp(low, glm::vec2(-FarOut), glm::vec2(FarOut));
    high = glm::clamp(high, glm::vec2(-FarOut), glm::vec2(FarOut));
    return {glm::ivec2(glm::floor(low)) - 1, glm::ivec2(glm::ceil(high)) + 2};
}

bool SameVertices(const CanvasVertex* a, const CanvasVertex* b, std::size_t count) {
    return std::memcmp(a, b, count * sizeof(CanvasVertex)) == 0;
}
} // namespace

void FrameRecorder::Frame::Reset(glm::ivec2 canvasSize) {
    size = canvasSize;
    clear = glm::vec4(0.f);
    cleared = false;
    vertices.clear();
    batches.clear();
    parts.clear();
}

void FrameRecorder::Begin(Canvas& target) {
    _target = &target;
    _now = 1 - _now;
    _frames[_now].Reset(target.Size());
}

glm::ivec2 FrameRecorder::Size() const { return _frames[_now].size; }

void FrameRecorder::Clear(glm::vec4 color) {
    // Clearing wipes whatever was drawn before it.
    Frame& frame = _frames[_now];
    frame.Reset(frame.size);
    frame.clear = color;
    frame.cleared = true;
}

void FrameRecorder::BeginPart(std::uint64_t id) {
    Frame& frame = _frames[_now];
    frame.parts.push_back({id, static_cast<std::uint32_t>(frame.batches.size()), 0, {}});
}

void FrameRecorder::DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture,
                                  BlendMode blend) {
    const std::size_t count = vertices.size() - vertices.size() % 3;
    if (count == 0) return;
    Frame& frame = _frames[_now];
    if (frame.parts.empty()) BeginPart(0); // what is drawn before the first part: the background
    Batch batch;
    batch.texture = texture;
    batch.textureSerial = texture ? texture->Serial() : 0;
    batch.blend = blend;
    batch.firstVertex = static_cast<std::uint32_t>(frame.vertices.size());
    batch.vertexCount = static_cast<std::uint32_t>(count);
    batch.bounds = BoundsOf(vertices.data(), count);
    frame.vertices.insert(frame.vertices.end(), vertices.begin(),
                          vertices.begin() + static_cast<std::ptrdiff_t>(count));
    frame.batches.push_back(batch);
    Part& part = frame.parts.back();
    ++part.batchCount;
    part.bounds = Either(part.bounds, batch.bounds);
}

FrameRecorder::Outcome FrameRecorder::Finish(bool redrawAll) {
    const Frame& now = _frames[_now];
    const Frame& before = _frames[1 - _now];
    _rects.clear();
    _leading = 0;
    bool changed = true;
    bool whole = true;
    if (_havePrevious && now.cleared && before.cleared && now.size == before.size &&
        now.clear == before.clear && FindChanges(before, now)) {
        MergeChanges(now.size);
        changed = !_rects.empty();
        whole = false;
    } else {
        _rects.clear();
        _leading = 0; // nothing can be told about what stayed
    }
    _havePrevious = true;
    // The layer holds the first parts as they were: still right while they are unchanged.
    if (_layerParts > _leading) _layerParts = 0;
    const std::size_t stable = std::min(_leading, _previousLeading);
    _previousLeading = _leading;
    if (!changed && !redrawAll) return _outcome = Outcome::Unchanged;

    const bool keeps = _target->KeepsPixels() && !whole && !redrawAll;
    // The parts that stayed the same for a few frames go into the layer, drawn once for all the frames after.
    if (keeps && _target->HasLayer() && stable > _layerParts) DrawLayer(now, stable);
    long long area = 0;
    for (const PixelRect& rect : _rects) area += rect.Area();
    const double canvasArea = static_cast<double>(now.size.x) * static_cast<double>(now.size.y);
    if (!keeps || static_cast<double>(area) > MostPartialShare * canvasArea) {
        _rects.clear();
        if (keeps && _layerParts > 0) {
            DrawInside(now, {{0, 0}, now.size});
            _target->ResetClip();
        } else {
            DrawAll(now);
        }
        return _outcome = Outcome::Full;
    }
    for (const PixelRect& rect : _rects) DrawInside(now, rect);
    _target->ResetClip();
    return _outcome = Outcome::Partial;
}

void FrameRecorder::DrawLayer(const Frame& frame, std::size_t parts) {
    _target->ResetClip();
    _target->BeginLayer();
    _target->Clear(frame.clear);
    const std::uint32_t end = parts < frame.parts.size() ? frame.parts[parts].firstBatch
                                                         : static_cast<std::uint32_t>(frame.batches.size());
    for (std::uint32_t i = 0; i < end; ++i) {
        const Batch& batch = frame.batches[i];
        _target->DrawTriangles({frame.vertices.data() + batch.firstVertex, batch.vertexCount}, batch.texture,
                               batch.blend);
    }
    _target->EndLayer();
    _layerParts = parts;
}

bool FrameRecorder::FindChanges(const Frame& before, const Frame& now) {
    _previousParts.clear();
    for (std::uint32_t i = 0; i < before.parts.size(); ++i)
        if (!_previousParts.emplace(before.parts[i].id, i).second) return false;
    std::vector<bool> matched(before.parts.size(), false);
    std::int64_t lastMatch = -1;
    for (const Part& part : now.parts) {
        const auto found = _previousParts.find(part.id);
        if (found == _previousParts.end()) {
            _rects.push_back(part.bounds);
            continue;
        }
        const std::uint32_t index = found->second;
        // A part drawn twice, or one that moved back in the order (a case handed from the magazine to the
        // chamber): changed wherever it was and is. The rest then stay in the same order.
        if (matched[index] || static_cast<std::int64_t>(index) < lastMatch) {
            _rects.push_back(part.bounds);
            if (!matched[index]) _rects.push_back(before.parts[index].bounds);
            matched[index] = true;
            continue;
        }
        matched[index] = true;
        lastMatch = index;
        const std::size_t rectsBefore = _rects.size();
        PartChanged(before, before.parts[index], now, part);
        // The parts from the first on that are the same as before, in the same places.
        if (_rects.size() == rectsBefore && index == _leading && &part == &now.parts[_leading]) ++_leading;
    }
    for (std::uint32_t i = 0; i < before.parts.size(); ++i)
        if (!matched[i]) _rects.push_back(before.parts[i].bounds);
    return true;
}

void FrameRecorder::PartChanged(const Frame& before, const Part& old, const Frame& now, const Part& part) {
    bool sameRuns = old.batchCount == part.batchCount;
    for (std::uint32_t i = 0; sameRuns && i < part.batchCount; ++i) {
        const Batch& a = before.batches[old.firstBatch + i];
        const Batch& b = now.batches[part.firstBatch + i];
        sameRuns = a.vertexCount == b.vertexCount && a.blend == b.blend;
    }
    if (!sameRuns) {
        _rects.push_back(old.bounds);
        _rects.push_back(part.bounds);
        return;
    }
    const std::size_t firstRect = _rects.size();
    std::size_t changedTriangles = 0;
    for (std::uint32_t i = 0; i < part.batchCount; ++i) {
        const Batch& a = before.batches[old.firstBatch + i];
        const Batch& b = now.batches[part.firstBatch + i];
        const CanvasVertex* was = before.vertices.data() + a.firstVertex;
        const CanvasVertex* is = now.vertices.data() + b.firstVertex;
        if (a.textureSerial != b.textureSerial) {
            // Another picture (a text that changed): wherever the run was or is.
            _rects.push_back(Either(a.bounds, b.bounds));
            continue;
        }
        if (SameVertices(was, is, b.vertexCount)) continue;
        for (std::uint32_t corner = 0; corner < b.vertexCount; corner += 3) {
            if (SameVertices(was + corner, is + corner, 3)) continue;
            if (++changedTriangles > MostChangedTriangles) {
                _rects.resize(firstRect);
                _rects.push_back(old.bounds);
                _rects.push_back(part.bounds);
                return;
            }
            _rects.push_back(Either(BoundsOf(was + corner, 3), BoundsOf(is + corner, 3)));
        }
    }
}

void FrameRecorder::MergeChanges(glm::ivec2 size) {
    const PixelRect canvas{{0, 0}, size};
    std::erase_if(_rects, [&](PixelRect& rect) {
        rect = rect.Intersected(canvas);
        return rect.Empty();
    });
    // Overlapping rectangles become one (a pixel drawn twice would be blended twice), and so do near ones.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < _rects.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < _rects.size(); ++j) {
                const PixelRect both = _rects[i].United(_rects[j]);
                if (_rects[i].Overlaps(_rects[j]) ||
                    both.Area() <= _rects[i].Area() + _rects[j].Area() + MergeSlack) {
                    _rects[i] = both;
                    _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
            }
    }
    // Too many: the pair that grows least merges, until they are few enough (still without overlaps).
    while (_rects.size() > MostRectangles) {
        std::size_t bestI = 0, bestJ = 1;
        long long bestGrowth = std::numeric_limits<long long>::max();
        for (std::size_t i = 0; i < _rects.size(); ++i)
            for (std::size_t j = i + 1; j < _rects.size(); ++j) {
                const long long growth =
                    _rects[i].United(_rects[j]).Area() - _rects[i].Area() - _rects[j].Area();
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                }
            }
        _rects[bestI] = _rects[bestI].United(_rects[bestJ]);
        _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(bestJ));
        // The grown one may now overlap others: fold them in.
        for (std::size_t j = 0; j < _rects.size();) {
            if (j != bestI && _rects[bestI].Overlaps(_rects[j])) {
                _rects[bestI] = _rects[bestI].United(_rects[j]);
                _rects.erase(_rects.begin() + static_cast<std::ptrdiff_t>(j));
                if (j < bestI) --bestI;
                j = 0;
            } else {
                ++j;
            }
        }
    }
}

void FrameRecorder::DrawAll(const Frame& frame) {
    _target->ResetClip();
    if (frame.cleared) _target->Clear(frame.clear);
    for (const Batch& batch : frame.batches)
        _target->DrawTriangles({frame.vertices.data() + batch.firstVertex, batch.vertexCount}, batch.texture,
                               batch.blend);
}

void FrameRecorder::DrawInside(const Frame& frame, const PixelRect& rect) {
    _target->SetClip(rect);
    // What lies behind (the layer, or the background as clearing leaves it), then everything else that
    // reaches into the rectangle.
    if (_layerParts > 0) {
        _target->CopyLayer(rect);
    } else {
        const glm::vec2 low(rect.min), high(rect.max);
        const CanvasVertex corners[4] = {{low, frame.clear},
                                         {{high.x, low.y}, frame.clear},
                                         {high, frame.clear},
                                         {{low.x, high.y}, frame.clear}};
        const CanvasVertex fill[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
        _target->DrawTriangles(fill, nullptr, BlendMode::Opaque);
    }
    const std::size_t first =
        _layerParts < frame.parts.size() ? frame.parts[_layerParts].firstBatch : frame.batches.size();
    for (std::size_t i = first; i < frame.batches.size(); ++i) {
        const Batch& batch = frame.batches[i];
        if (batch.bounds.Overlaps(rect))
            _target->DrawTriangles({frame.vertices.data() + batch.firstVertex, batch.vertexCount},
                                   batch.texture, batch.blend);
    }
}

} // namespace platform
