/*
 * Checks the splitting of an outline into convex pieces with a limited number of corners. Area and
 * InsideOutline measure the shape independently of the splitter: the pieces must add up to the
 * outline's area, and each point of a grid must lie in one piece if it is inside the outline and
 * in none otherwise. Outlines that enclose no proper shape must be refused with an error that
 * tells why.
 */
#include "platform/ConvexPieces.h"

#include "platform/Error.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace platform {
namespace {

using Outline = std::vector<glm::vec2>;

// Shoelace formula: the result is positive for counterclockwise corners and negative for clockwise
// ones. The triangle (0,0), (2,0), (0,2) sums to 4 and gives 2.
float Area(const Outline& points) {
    float twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 a = points[i], b = points[(i + 1) % points.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return twice * 0.5f;
}

bool InsideOutline(glm::vec2 p, const Outline& outline) {
    bool inside = false;
    // j trails i by one corner and starts at the last, so the closing edge is tested too.
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const glm::vec2 a = outline[i], b = outline[j];
        // Counts the edges crossed by a ray towards +x; an odd number means inside. The uneven
        // comparison counts a corner shared by two edges once, and skips horizontal edges, which
        // would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Corners alternate between the two radii, counterclockwise. An inner radius of outer * cos(pi /
// tips) puts the inner corners on the straight edges between the tips, which makes a convex
// polygon with 2 * tips corners.
Outline Star(int tips, float outer, float inner) {
    Outline points;
    for (int i = 0; i < tips * 2; ++i) {
        const float angle = static_cast<float>(i) * 3.14159265f / static_cast<float>(tips);
        const float radius = i % 2 == 0 ? outer : inner;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

struct OutlineCase {
    const char* name;
    Outline outline;
};

class ConvexPieces : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(ConvexPieces, CoverTheOutlineExactly) {
    const Outline& outline = GetParam().outline;
    constexpr int MaxCorners = 8;
    const auto pieces = SplitIntoConvexPieces(outline, MaxCorners);

    float area = 0;
    for (const Outline& piece : pieces) {
        ASSERT_GE(piece.size(), 3u);
        ASSERT_LE(piece.size(), static_cast<std::size_t>(MaxCorners));
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const glm::vec2 a = piece[i], b = piece[(i + 1) % piece.size()],
                            c = piece[(i + 2) % piece.size()];
            // The cross product of two successive edges is positive for a left turn. Pieces must
            // be counterclockwise even when the outline is clockwise; the small allowance admits
            // straight corners and rounding.
            EXPECT_GE((b - a).x * (c - b).y - (b - a).y * (c - b).x, -1e-6f) << "a piece turns the wrong way";
        }
        area += Area(piece);
    }
    EXPECT_NEAR(area, std::abs(Area(outline)), 1e-4f) << "the pieces overlap or leave gaps";

    // Each point of a grid lies in a piece exactly when it lies in the outline.
    for (float x = -3.03f; x < 3.f; x += 0.1f)
        for (float y = -3.07f; y < 3.f; y += 0.1f) {
            // A count of 2 means overlapping pieces, and 0 inside the outline means a gap. The odd
            // starting offsets of the grid keep its points off edges at whole coordinates, where
            // the ray test could go either way.
            int containing = 0;
            for (const Outline& piece : pieces) containing += InsideOutline({x, y}, piece) ? 1 : 0;
            EXPECT_EQ(containing, InsideOutline({x, y}, outline) ? 1 : 0) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, ConvexPieces,
    ::testing::Values(
        OutlineCase{"Triangle", {{0, 0}, {2, 0}, {0, 2}}},
        OutlineCase{"ClockwiseSquare", {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}},
        OutlineCase{"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        OutlineCase{"UShape", {{-2, -2}, {2, -2}, {2, 2}, {1, 2}, {1, -1}, {-1, -1}, {-1, 2}, {-2, 2}}},
        OutlineCase{"ConvexOfTwelveCorners", Star(6, 2, 2 * std::cos(3.14159265f / 6))},
        OutlineCase{"StarOfSevenTips", Star(7, 2.5f, 1)},
        OutlineCase{"RepeatedAndCollinearCorners", {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The minimum of three corners applies after repeated and collinear ones are dropped, so three
// points on a line fail it. An outline that merely touches itself counts as crossing: in the last
// case the corner (2, 0) lies on the bottom edge.
TEST(ConvexPieces, RefuseOutlinesThatAreNoShape) {
    const std::vector<std::pair<Outline, std::string>> cases = {
        {{}, "at least 3"},
        {{{0, 0}, {1, 1}}, "at least 3"},
        {{{0, 0}, {1, 1}, {2, 2}}, "at least 3"},
        {{{0, 0}, {0, 0}, {0, 0}, {1, 0}}, "at least 3"},
        {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "cross"},
        {{{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, "cross"},
    };
    for (const auto& [outline, message] : cases) {
        try {
            SplitIntoConvexPieces(outline, 8);
            ADD_FAILURE() << "accepted an outline of " << outline.size() << " corners";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
        }
    }
}

} // namespace
} // namespace platform
