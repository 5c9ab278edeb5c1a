#include "platform/ShapeGeometry.h"

#include "platform/Error.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

float TrianglesArea(const std::vector<glm::vec2>& triangles) {
    float area = 0;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const glm::vec2 a = triangles[i + 1] - triangles[i], b = triangles[i + 2] - triangles[i];
        // Every triangle comes counter-clockwise: a flipped one would cancel area out.
        const float twice = a.x * b.y - a.y * b.x;
        EXPECT_GE(twice, -1e-6f) << "triangle " << i / 3 << " is clockwise";
        area += twice * 0.5f;
    }
    return area;
}

// A rifle-like outline, concave and clockwise: receiver, magazine hanging down, stock sloping back.
const std::vector<glm::vec2> Rifle = {{-4, 0.5f}, {2, 0.5f}, {2, 0}, {0.6f, 0}, {0.8f, -1.2f}, {0.2f, -1.3f},
                                      {0, 0},     {-1, 0},   {-4, -0.6f}};

TEST(ShapeGeometry, TrianglesCoverOutlinesExactly) {
    struct Case {
        std::string name;
        std::vector<glm::vec2> outline;
        float area;
        bool counterClockwise = true;
    };
    const float r = 0.3f;
    const std::vector<Case> cases = {
        {"rifle", Rifle, -TwiceSignedArea(Rifle) * 0.5f, false},
        {"rounded rectangle", RoundedRectangleOutline({1, 2}, {4, 1}, r, 64), 4.f - (4.f - glm::pi<float>()) * r * r},
        {"square corners", RoundedRectangleOutline({0, 0}, {2, 3}, 0, 8), 6.f},
        {"pill", RoundedRectangleOutline({0, 0}, {3, 1}, 0.5f, 64), 2.f + glm::pi<float>() * 0.25f},
        {"circle", CircleOutline({5, 5}, 2, 256), glm::pi<float>() * 4.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TwiceSignedArea(c.outline) > 0, c.counterClockwise);
        EXPECT_NEAR(TrianglesArea(Triangulate(c.outline)), c.area, c.area * 2e-3f);
        if (c.counterClockwise && c.name != "rifle") {
            const std::vector<glm::vec2> strip = StripConvex(c.outline);
            EXPECT_EQ(strip.size(), (c.outline.size() - 2) * 3);
            EXPECT_NEAR(TrianglesArea(strip), c.area, c.area * 2e-3f);
        }
    }
}

TEST(ShapeGeometry, EqualOutlinesShareTheirTriangles) {
    const std::shared_ptr<const std::vector<glm::vec2>> first = SharedTriangulation(Rifle);
    EXPECT_EQ(*first, Triangulate(Rifle));
    EXPECT_EQ(SharedTriangulation(std::vector<glm::vec2>(Rifle)), first);
    // Corners that differ in the least bit are another outline, triangulated on their own.
    std::vector<glm::vec2> moved = Rifle;
    moved[1].x = std::nextafter(moved[1].x, 3.f);
    const std::shared_ptr<const std::vector<glm::vec2>> other = SharedTriangulation(moved);
    EXPECT_NE(other, first);
    EXPECT_EQ(*other, Triangulate(moved));
    // A bad outline fails every time it is asked for, not only the first.
    const std::vector<glm::vec2> crossed = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    EXPECT_THROW(SharedTriangulation(crossed), Error);
    EXPECT_THROW(SharedTriangulation(crossed), Error);
}

TEST(ShapeGeometry, ABandKeepsTheAreaBetweenItsHeights) {
    const std::vector<glm::vec2> triangles = Triangulate(Rifle);
    std::vector<glm::vec2> band;
    ClipToBand(triangles, -0.5f, 0.25f, band);
    // Between y = -0.5 and 0.25: the receiver's strip, the magazine's and the stock's, which narrows from
    // the wrist. Summed by thin horizontal slices, each as wide as the outline is at its height.
    float expected = 0;
    constexpr int Slices = 4000;
    for (int i = 0; i < Slices; ++i) {
        const float y = -0.5f + (static_cast<float>(i) + 0.5f) / Slices * 0.75f;
        std::vector<float> crossings;
        for (std::size_t k = 0, j = Rifle.size() - 1; k < Rifle.size(); j = k++)
            if ((Rifle[k].y > y) != (Rifle[j].y > y))
                crossings.push_back(Rifle[k].x + (y - Rifle[k].y) * (Rifle[j].x - Rifle[k].x) / (Rifle[j].y - Rifle[k].y));
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) expected += (crossings[k + 1] - crossings[k]) * 0.75f / Slices;
    }
    EXPECT_NEAR(TrianglesArea(band), expected, 0.01f);
    for (glm::vec2 point : band) {
        EXPECT_GE(point.y, -0.5f - 1e-5f);
        EXPECT_LE(point.y, 0.25f + 1e-5f);
    }
}

TEST(ShapeGeometry, AStrokeRunsInsideTheEdge) {
    const std::vector<glm::vec2> square = RoundedRectangleOutline({0, 0}, {2, 2}, 0, 1);
    std::vector<glm::vec2> stroke;
    StrokeInside(square, 0.1f, stroke);
    // The frame between the square and one 0.2 narrower.
    EXPECT_NEAR(TrianglesArea(stroke), 4.f - 1.8f * 1.8f, 1e-4f);
    for (glm::vec2 point : stroke) EXPECT_LE(std::max(std::abs(point.x), std::abs(point.y)), 1.f + 1e-5f);
}

} // namespace
} // namespace platform
