#pragma once

#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace platform {

// Splits a simple polygon outline (either winding, convex or not) into convex pieces of at most
// `maxVertices` corners each, counter-clockwise, covering exactly the outline's area. Repeated and collinear
// corners are dropped first. Fails with an Error when fewer than 3 corners remain, the outline encloses no
// area or its edges cross.
std::vector<std::vector<glm::vec2>> SplitIntoConvexPieces(std::span<const glm::vec2> outline,
                                                          int maxVertices);

} // namespace platform
