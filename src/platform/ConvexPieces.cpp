/*
 * Splits a polygon outline into convex pieces in stages: clean up the corners, reject outlines
 * that cross themselves or enclose no area, make the order counter-clockwise, cut triangles off by
 * ear clipping, then merge pieces across shared edges. Triangles and pieces hold indices into one
 * cleaned point list, so TryMerge can find a shared edge by exact comparison, and coordinates are
 * copied out only for the result. The convexity and ear tests depend on the counter-clockwise
 * order, so it must be settled before triangulation.
 */
#include "platform/ConvexPieces.h"

#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

namespace {

using Indices = std::vector<std::size_t>;

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }
// Positive when the path a, b, c bends left at b, negative when it bends right, zero when it runs
// straight. For (0,0), (1,0), (1,1) the two steps are (1,0) and (0,1), which gives 1*1 - 0*0 = 1.
float Turn(glm::vec2 a, glm::vec2 b, glm::vec2 c) { return Cross(b - a, c - b); }

// Shoelace sum: positive for counter-clockwise corners, negative for clockwise. The unit square
// from (0,0) counter-clockwise adds 0 + 1 + 1 + 0 = 2, halved to 1.
float SignedArea(const std::vector<glm::vec2>& points) {
    float twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        twice += Cross(points[i], points[(i + 1) % points.size()]);
    return twice * 0.5f;
}

// Drops repeated corners and corners lying on the line through their neighbours.
std::vector<glm::vec2> Simplify(std::span<const glm::vec2> outline, float tolerance) {
    std::vector<glm::vec2> points;
    for (glm::vec2 point : outline)
        if (points.empty() || glm::distance(points.back(), point) > tolerance) points.push_back(point);
    while (points.size() > 1 && glm::distance(points.back(), points.front()) <= tolerance) points.pop_back();
    // Removing a corner gives its neighbours a new line to be measured against, and the corner
    // that slides into its index is skipped in this pass. Passes therefore repeat until one
    // removes nothing.
    bool removed = true;
    while (removed && points.size() >= 3) {
        removed = false;
        for (std::size_t i = 0; i < points.size() && points.size() >= 3; ++i) {
            const glm::vec2 previous = points[(i + points.size() - 1) % points.size()];
            const glm::vec2 next = points[(i + 1) % points.size()];
            const glm::vec2 along = next - previous;
            // Zero when both neighbours coincide, as at the tip of a spike; the corner is then
            // dropped without dividing by the length.
            const float length = glm::length(along);
            // Distance of the corner from the line through its neighbours.
            if (length > 0 && std::abs(Cross(along, points[i] - previous)) / length > tolerance) continue;
            points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return points;
}

bool SegmentsTouch(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    const float d1 = Turn(c, d, a), d2 = Turn(c, d, b), d3 = Turn(a, b, c), d4 = Turn(a, b, d);
    // A proper crossing: the ends of each segment lie strictly on opposite sides of the other.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    // A zero turn puts r on the line through p and q, and the box test then tells whether it lies
    // between them. This makes a mere touch count, such as a corner resting on a distant edge.
    auto onSegment = [](glm::vec2 p, glm::vec2 q, glm::vec2 r, float turn) {
        return turn == 0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return onSegment(c, d, a, d1) || onSegment(c, d, b, d2) || onSegment(a, b, c, d3) ||
           onSegment(a, b, d, d4);
}

bool CrossesItself(const std::vector<glm::vec2>& points) {
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner by design.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (SegmentsTouch(points[i], points[(i + 1) % n], points[j], points[(j + 1) % n])) return true;
        }
    return false;
}

// Expects counter-clockwise order. A straight corner has turn 0 and passes, so merged pieces may
// keep corners in the middle of a side.
bool IsConvex(const std::vector<glm::vec2>& points, const Indices& polygon) {
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Turn(points[polygon[i]], points[polygon[(i + 1) % n]], points[polygon[(i + 2) % n]]) < 0)
            return false;
    return true;
}

// For a counter-clockwise triangle; points on its border count as inside, so a corner lying on the
// edge of a possible ear blocks that ear.
bool InsideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

// Ear clipping of a counter-clockwise simple polygon.
std::vector<Indices> Triangulate(const std::vector<glm::vec2>& points) {
    // Holds the corners not cut off yet, in outline order. Each round removes one, so n corners
    // end as n - 2 triangles.
    Indices remaining(points.size());
    for (std::size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
    std::vector<Indices> triangles;
    while (remaining.size() > 3) {
        const std::size_t n = remaining.size();
        std::size_t ear = n;
        for (std::size_t i = 0; i < n && ear == n; ++i) {
            const std::size_t a = remaining[(i + n - 1) % n], b = remaining[i], c = remaining[(i + 1) % n];
            // A corner that bends right or runs straight cannot be an ear: its triangle would lie
            // outside the polygon or have no area.
            if (Turn(points[a], points[b], points[c]) <= 0) continue;
            bool empty = true;
            for (std::size_t other : remaining)
                if (other != a && other != b && other != c &&
                    InsideTriangle(points[other], points[a], points[b], points[c])) {
                    empty = false;
                    break;
                }
            if (empty) ear = i;
        }
        // Rounding can hide every ear of a nearly degenerate outline; the sharpest convex corner is then cut.
        if (ear == n) {
            float best = -1;
            for (std::size_t i = 0; i < n; ++i) {
                const float turn = Turn(points[remaining[(i + n - 1) % n]], points[remaining[i]],
                                        points[remaining[(i + 1) % n]]);
                if (turn > best) {
                    best = turn;
                    ear = i;
                }
            }
        }
        // Previous, ear, next keeps the outline's order, so an ear that bends left gives a
        // counter-clockwise triangle.
        triangles.push_back({remaining[(ear + n - 1) % n], remaining[ear], remaining[(ear + 1) % n]});
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(ear));
    }
    triangles.push_back(remaining);
    return triangles;
}

// Joins two pieces across the edge they share when the result stays convex and small enough.
bool TryMerge(const std::vector<glm::vec2>& points, const Indices& first, const Indices& second,
              std::size_t maxVertices, Indices& merged) {
    // The two corners of the shared edge are in both pieces but count once in the result: two
    // triangles give 3 + 3 - 2 = 4 corners.
    if (first.size() + second.size() - 2 > maxVertices) return false;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::size_t a = first[i], b = first[(i + 1) % first.size()];
        for (std::size_t j = 0; j < second.size(); ++j) {
            // Both pieces run the same way round, so an edge that goes from a to b in the first
            // goes from b to a in the second.
            if (second[j] != b || second[(j + 1) % second.size()] != a) continue;
            merged.clear();
            // All of the first piece from b round to a, then the second piece's corners between a and b.
            for (std::size_t k = 0; k < first.size(); ++k)
                merged.push_back(first[(i + 1 + k) % first.size()]);
            // Starts at 2 because the second piece's b and a are already in. With {0,1,2} and
            // {0,2,3} the shared edge has a = 2 and b = 0; the first loop gives 0, 1, 2 and this
            // one adds 3.
            for (std::size_t k = 2; k < second.size(); ++k) merged.push_back(second[(j + k) % second.size()]);
            // The output is filled in even when the answer is false, so callers may use it only on
            // true.
            return IsConvex(points, merged);
        }
    }
    return false;
}

} // namespace

std::vector<std::vector<glm::vec2>> SplitIntoConvexPieces(std::span<const glm::vec2> outline,
                                                          int maxVertices) {
    if (maxVertices < 3) throw Error("Convex pieces need at least 3 corners");
    float extent = 0;
    for (glm::vec2 point : outline) extent = std::max({extent, std::abs(point.x), std::abs(point.y)});
    // Grows with the largest coordinate, since float rounding does too, but not below 1e-6: an
    // extent of 100 gives about 1e-4.
    const float tolerance = std::max(extent, 1.f) * 1e-6f;

    std::vector<glm::vec2> points = Simplify(outline, tolerance);
    if (points.size() < 3)
        throw Error("A polygon needs at least 3 distinct corners that are not in one line");
    if (CrossesItself(points)) throw Error("The polygon's edges cross each other");
    const float area = SignedArea(points);
    // An area is a length squared, hence the squared tolerance.
    if (std::abs(area) <= tolerance * tolerance) throw Error("The polygon encloses no area");
    // From here on a left turn has to mean a convex corner, so clockwise outlines are turned
    // round.
    if (area < 0) std::reverse(points.begin(), points.end());

    std::vector<Indices> pieces = Triangulate(points);
    const auto limit = static_cast<std::size_t>(maxVertices);
    Indices merged;
    // Greedy joining: the first pair that fits is merged and the scan starts over, because the
    // grown piece has new edges to offer and the erase has shifted the indices. Each join leaves
    // one piece fewer, so the loop ends. The result need not have the fewest possible pieces.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < pieces.size() && !joined; ++i)
            for (std::size_t j = i + 1; j < pieces.size() && !joined; ++j)
                if (TryMerge(points, pieces[i], pieces[j], limit, merged)) {
                    pieces[i] = merged;
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }

    std::vector<std::vector<glm::vec2>> result;
    for (const Indices& piece : pieces) {
        std::vector<glm::vec2>& corners = result.emplace_back();
        for (std::size_t index : piece) corners.push_back(points[index]);
    }
    return result;
}

} // namespace platform
