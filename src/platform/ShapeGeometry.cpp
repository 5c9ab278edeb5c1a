/*
 * Builds outlines for simple shapes and turns outlines into flat lists of triangle corners.
 * Triangulate takes any simple outline by way of convex pieces, while StripConvex handles convex
 * ones directly. ClipToBand and StrokeInside append to a list the caller owns and do not clear it
 * first. The one thing kept between calls is the table inside SharedTriangulation, which has no
 * lock of its own.
 */
#include "platform/ShapeGeometry.h"

#include "platform/ConvexPieces.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace platform {

std::vector<glm::vec2> RoundedRectangleOutline(glm::vec2 centre, glm::vec2 size, float cornerRadius, int segmentsPerCorner) {
    const glm::vec2 half = glm::abs(size) * 0.5f;
    // A radius beyond half the shorter side is cut to it, so a size of (4, 2) with radius 5 gets
    // radius 1 and semicircular ends.
    const float radius = std::clamp(cornerRadius, 0.f, std::min(half.x, half.y));
    if (radius <= 0 || segmentsPerCorner < 1)
        return {centre + glm::vec2(-half.x, -half.y), centre + glm::vec2(half.x, -half.y), centre + glm::vec2(half.x, half.y),
                centre + glm::vec2(-half.x, half.y)};
    std::vector<glm::vec2> points;
    points.reserve(static_cast<std::size_t>(4 * (segmentsPerCorner + 1)));
    // Corner centres counter-clockwise from the bottom right, each arc a quarter turn further on.
    const glm::vec2 corners[4] = {{half.x - radius, -half.y + radius}, {half.x - radius, half.y - radius},
                                  {-half.x + radius, half.y - radius}, {-half.x + radius, -half.y + radius}};
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= segmentsPerCorner; ++step) {
            // Corner 0 sweeps from -90 to 0 degrees, corner 1 from 0 to 90 and so on, so the arcs
            // join up counter-clockwise.
            const float angle = (static_cast<float>(corner) - 1.f + static_cast<float>(step) / static_cast<float>(segmentsPerCorner)) *
                                glm::half_pi<float>();
            const glm::vec2 at = centre + corners[corner] + radius * glm::vec2(std::cos(angle), std::sin(angle));
            // A radius of half the side joins two arcs in one point.
            if (points.empty() || glm::distance(points.back(), at) > 1e-6f) points.push_back(at);
        }
    // The outline closes implicitly, so a last point equal to the first would add an edge of no
    // length.
    if (points.size() > 1 && glm::distance(points.back(), points.front()) <= 1e-6f) points.pop_back();
    return points;
}

std::vector<glm::vec2> CircleOutline(glm::vec2 centre, float radius, int segments) {
    segments = std::max(segments, 3);
    std::vector<glm::vec2> points(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        // Dividing by the segment count stops one step short of the full turn: 4 segments give 0,
        // 90, 180 and 270 degrees, with no repeat of the first point.
        const float angle = static_cast<float>(i) / static_cast<float>(segments) * glm::two_pi<float>();
        points[static_cast<std::size_t>(i)] = centre + std::abs(radius) * glm::vec2(std::cos(angle), std::sin(angle));
    }
    return points;
}

std::vector<glm::vec2> Triangulate(std::span<const glm::vec2> outline) {
    std::vector<glm::vec2> triangles;
    // The limit of 3 corners makes each piece a triangle, so the pieces can simply be joined end
    // to end.
    for (const auto& piece : SplitIntoConvexPieces(outline, 3)) triangles.insert(triangles.end(), piece.begin(), piece.end());
    return triangles;
}

namespace {
// Corners compared bit for bit, so that a shared answer is exactly the one Triangulate would give.
struct CornersHash {
    // Hashes the bit patterns in order, to agree with CornersEqual: 0 and -0 differ in both. If
    // equality compared floats by value, equal keys could hash differently.
    std::size_t operator()(const std::vector<glm::vec2>& corners) const {
        std::uint64_t hash = 1469598103934665603ull;
        for (glm::vec2 corner : corners)
            for (float value : {corner.x, corner.y}) hash = (hash ^ std::bit_cast<std::uint32_t>(value)) * 1099511628211ull;
        return static_cast<std::size_t>(hash);
    }
};
struct CornersEqual {
    bool operator()(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) const {
        // Empty lists are settled by size alone, as their data pointers may be null.
        return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec2)) == 0);
    }
};
// Content holds a few hundred distinct polygons; shapes made in code could make endless new ones.
constexpr std::size_t MaxSharedTriangulations = 4096;
} // namespace

// The key includes the starting corner and the winding, so the same polygon listed from another
// corner is worked out separately. Triangulate runs before the table is touched, so an Error
// leaves the table as it was.
std::shared_ptr<const std::vector<glm::vec2>> SharedTriangulation(std::span<const glm::vec2> outline) {
    static std::unordered_map<std::vector<glm::vec2>, std::shared_ptr<const std::vector<glm::vec2>>, CornersHash, CornersEqual> known;
    std::vector<glm::vec2> corners(outline.begin(), outline.end());
    if (auto found = known.find(corners); found != known.end()) return found->second;
    auto triangles = std::make_shared<const std::vector<glm::vec2>>(Triangulate(outline));
    // Emptying the table does not invalidate earlier results, because each holder shares ownership
    // of its list.
    if (known.size() >= MaxSharedTriangulations) known.clear();
    known.emplace(std::move(corners), triangles);
    return triangles;
}

// Gives n - 2 triangles, all wound like the outline. Six corners give (0, 1, 5), (1, 2, 5), (2, 4,
// 5) and (2, 3, 4). Fewer than three corners give an empty list.
std::vector<glm::vec2> StripConvex(std::span<const glm::vec2> outline) {
    std::vector<glm::vec2> triangles;
    const std::size_t n = outline.size();
    if (n < 3) return triangles;
    triangles.reserve((n - 2) * 3);
    triangles.insert(triangles.end(), {outline[0], outline[1], outline[n - 1]});
    // Two walkers leave the first corner, one each way round, and take turns stepping on until they meet.
    std::size_t left = 1, right = n - 1;
    for (bool leftTurn = true; right - left >= 2; leftTurn = !leftTurn) {
        if (leftTurn) {
            triangles.insert(triangles.end(), {outline[left], outline[left + 1], outline[right]});
            ++left;
        } else {
            triangles.insert(triangles.end(), {outline[left], outline[right - 1], outline[right]});
            --right;
        }
    }
    return triangles;
}

// Sums the cross products of neighbouring corners, the last paired with the first. A unit square
// gives 2 counter-clockwise and -2 clockwise; an empty outline gives 0.
float TwiceSignedArea(std::span<const glm::vec2> outline) {
    float twice = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2 a = outline[i];
        const glm::vec2 b = outline[(i + 1) % outline.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return twice;
}

namespace {
// Keeps the part of a convex polygon on one side of a horizontal line (y >= height when `above`).
void ClipAt(std::vector<glm::vec2>& polygon, float height, bool above, std::vector<glm::vec2>& scratch) {
    scratch.clear();
    auto inside = [&](glm::vec2 p) { return above ? p.y >= height : p.y <= height; };
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2 a = polygon[i];
        const glm::vec2 b = polygon[(i + 1) % polygon.size()];
        if (inside(a)) scratch.push_back(a);
        // The two ends lie on different sides here, so b.y - a.y cannot be 0. An edge from y = 0
        // to y = 4 cut at height 1 is split a quarter of the way along.
        if (inside(a) != inside(b)) scratch.push_back(glm::mix(a, b, (height - a.y) / (b.y - a.y)));
    }
    // The clipped polygon ends up in the caller's list, and the old storage becomes scratch for
    // the next cut.
    polygon.swap(scratch);
}
} // namespace

void ClipToBand(std::span<const glm::vec2> triangles, float bottom, float top, std::vector<glm::vec2>& out) {
    std::vector<glm::vec2> polygon;
    std::vector<glm::vec2> scratch;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        polygon.assign(triangles.begin() + static_cast<std::ptrdiff_t>(t), triangles.begin() + static_cast<std::ptrdiff_t>(t + 3));
        ClipAt(polygon, bottom, true, scratch);
        ClipAt(polygon, top, false, scratch);
        // Two cuts can leave a triangle with up to five corners. It stays convex, so a fan from
        // the first corner covers it; with fewer than three corners nothing is added.
        for (std::size_t i = 1; i + 1 < polygon.size(); ++i) out.insert(out.end(), {polygon[0], polygon[i], polygon[i + 1]});
    }
}

void StrokeInside(std::span<const glm::vec2> outline, float width, std::vector<glm::vec2>& out) {
    const std::size_t n = outline.size();
    if (n < 3 || width <= 0) return;
    auto inwardNormal = [&](std::size_t i) {
        const glm::vec2 along = outline[(i + 1) % n] - outline[i];
        // Turning the edge a quarter to the left points inwards only for a counter-clockwise
        // outline; a clockwise one would get its band outside. A repeated corner has no direction
        // and yields a zero normal.
        const float length = glm::length(along);
        return length > 0 ? glm::vec2(-along.y, along.x) / length : glm::vec2(0.f);
    };
    std::vector<glm::vec2> inner(n);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 before = inwardNormal((i + n - 1) % n);
        const glm::vec2 after = inwardNormal(i);
        const glm::vec2 sum = before + after;
        // Used as it is when the two normals cancel out, where the outline doubles back and the
        // mitre has no direction.
        glm::vec2 mitre = after * width;
        if (glm::length(sum) > 1e-4f) {
            const glm::vec2 direction = glm::normalize(sum);
            const float along = glm::dot(direction, after);
            // Dividing by the cosine keeps the band `width` wide along both edges. At a right
            // angle the cosine is about 0.707, so a width of 0.1 moves the corner by 0.141, which
            // is (0.1, 0.1). The cap takes over once the cosine falls below a third.
            mitre = direction * std::min(width / std::max(along, 1e-4f), 3.f * width);
        }
        inner[i] = outline[i] + mitre;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // Neighbouring edges share their inner corner, so the band has no gap where they meet.
        out.insert(out.end(), {outline[i], outline[j], inner[j], outline[i], inner[j], inner[i]});
    }
}

} // namespace platform
