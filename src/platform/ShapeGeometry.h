#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <vector>

namespace platform {

// The outlines and triangles the shape renderers draw, in a local plane. Outlines run counter-clockwise;
// triangle lists hold three corners per triangle.

std::vector<glm::vec2> RoundedRectangleOutline(glm::vec2 centre, glm::vec2 size, float cornerRadius, int segmentsPerCorner);
std::vector<glm::vec2> CircleOutline(glm::vec2 centre, float radius, int segments);

// The area inside a simple outline (convex or not, either winding) as triangles. Fails with an Error when
// the outline encloses no area or its edges cross.
std::vector<glm::vec2> Triangulate(std::span<const glm::vec2> outline);
// The same triangles as Triangulate, worked out once for each exact list of corners and shared after that:
// every copy of a template carries the same polygons. Fails like Triangulate (a failure is not kept).
std::shared_ptr<const std::vector<glm::vec2>> SharedTriangulation(std::span<const glm::vec2> outline);

// A convex counter-clockwise outline as a strip of triangles zig-zagging from its first corner to the far
// side. Unlike a fan from one corner, no triangle spans the whole shape (rasterisers that scan each
// triangle's bounding box thank it).
std::vector<glm::vec2> StripConvex(std::span<const glm::vec2> outline);

// Twice the enclosed area, positive for a counter-clockwise outline.
float TwiceSignedArea(std::span<const glm::vec2> outline);

// The parts of `triangles` between the heights `bottom` and `top`, appended to `out` as triangles.
void ClipToBand(std::span<const glm::vec2> triangles, float bottom, float top, std::vector<glm::vec2>& out);

// A band `width` wide along the inside of a counter-clockwise outline, appended to `out` as triangles.
// Corners are mitred, the mitre never longer than three widths.
void StrokeInside(std::span<const glm::vec2> outline, float width, std::vector<glm::vec2>& out);

} // namespace platform
