#include "platform/backend/sdl/SoftwareFill.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {
// Beyond this a corner is left to SDL: the fixed-point sums below stay far inside 64 bits.
constexpr float FarthestCorner = 1 << 20;

// SDL's renderer works in half pixels: corners on even steps, pixel centres on odd ones, so a centre never
// lies on an upright or level side.
constexpr long long Half(int pixels) { return 2LL * pixels; }

struct Edge {
    long long stepX = 0, stepY = 0; // change of the edge function per pixel right and down
    long long atRowStart = 0;
    bool includesTies = false; // a centre exactly on it is inside (the top and left sides)
};

Edge MakeEdge(glm::ivec2 from, glm::ivec2 to, long long startX, long long startY) {
    const long long ax = Half(from.x), ay = Half(from.y), bx = Half(to.x), by = Half(to.y);
    Edge edge;
    edge.stepX = -(by - ay) * 2;
    edge.stepY = (bx - ax) * 2;
    edge.atRowStart = (bx - ax) * (startY - ay) - (by - ay) * (startX - ax);
    edge.includesTies = (ay == by && bx > ax) || by < ay;
    return edge;
}

bool Inside(long long value, const Edge& edge) { return value > 0 || (value == 0 && edge.includesTies); }

// How many pixels of a row of `width` to skip before the first that all three edges may take, or `width` when
// none can: a value below zero is outside, and an edge falling to the right never comes inside on this row.
// Only pixels that would fail the test are skipped, so what is drawn stays exactly the same.
int SkippedBeforeRun(const long long w[3], const Edge edges[3], int width) {
    long long skip = 0;
    for (int i = 0; i < 3; ++i) {
        if (w[i] >= 0) continue;
        if (edges[i].stepX <= 0) return width;
        skip = std::max(skip, (-w[i] + edges[i].stepX - 1) / edges[i].stepX);
    }
    return skip >= width ? width : static_cast<int>(skip);
}

// Visits each pixel of the triangle bounded by `edges` within [low, high), row by row, with its three edge
// values. Each row starts where its run can begin and stops where the run ends: a triangle's row is one run.
template <class Visit>
void WalkRuns(const PixelTarget& target, Edge edges[3], glm::ivec2 low, glm::ivec2 high, Visit visit) {
    for (int y = low.y; y < high.y; ++y) {
        const long long atStart[3] = {edges[0].atRowStart, edges[1].atRowStart, edges[2].atRowStart};
        const int skipped = SkippedBeforeRun(atStart, edges, high.x - low.x);
        long long w0 = atStart[0] + skipped * edges[0].stepX, w1 = atStart[1] + skipped * edges[1].stepX,
                  w2 = atStart[2] + skipped * edges[2].stepX;
        std::uint8_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        bool entered = false;
        for (int x = low.x + skipped; x < high.x; ++x) {
            if (Inside(w0, edges[0]) && Inside(w1, edges[1]) && Inside(w2, edges[2])) {
                visit(row + static_cast<std::ptrdiff_t>(x) * 4, w0, w1, w2);
                entered = true;
            } else if (entered) {
                break;
            }
            w0 += edges[0].stepX;
            w1 += edges[1].stepX;
            w2 += edges[2].stepX;
        }
        for (int i = 0; i < 3; ++i) edges[i].atRowStart += edges[i].stepY;
    }
}

// A source colour weighted by its opacity, as SDL weighs it before blending or adding.
glm::ivec4 Weighted(glm::ivec4 source) {
    if (source.a < 255) {
        source.r = source.r * source.a / 255;
        source.g = source.g * source.a / 255;
        source.b = source.b * source.a / 255;
    }
    return source;
}

// `source` already weighted for Blend and Add.
void Put(std::uint8_t* pixel, glm::ivec4 source, FillBlend blend) {
    switch (blend) {
    case FillBlend::Replace:
        pixel[0] = static_cast<std::uint8_t>(source.r);
        pixel[1] = static_cast<std::uint8_t>(source.g);
        pixel[2] = static_cast<std::uint8_t>(source.b);
        pixel[3] = static_cast<std::uint8_t>(source.a);
        return;
    case FillBlend::Blend: {
        const int keep = 255 - source.a;
        pixel[0] = static_cast<std::uint8_t>(source.r + keep * pixel[0] / 255);
        pixel[1] = static_cast<std::uint8_t>(source.g + keep * pixel[1] / 255);
        pixel[2] = static_cast<std::uint8_t>(source.b + keep * pixel[2] / 255);
        pixel[3] = static_cast<std::uint8_t>(source.a + keep * pixel[3] / 255);
        return;
    }
    case FillBlend::BlendInSteps: {
        const int keep = 255 - source.a;
        pixel[0] = static_cast<std::uint8_t>(((source.r * source.a) >> 8) + ((pixel[0] * keep) >> 8));
        pixel[1] = static_cast<std::uint8_t>(((source.g * source.a) >> 8) + ((pixel[1] * keep) >> 8));
        pixel[2] = static_cast<std::uint8_t>(((source.b * source.a) >> 8) + ((pixel[2] * keep) >> 8));
        pixel[3] = static_cast<std::uint8_t>(((255 * source.a) >> 8) + ((pixel[3] * keep) >> 8));
        return;
    }
    case FillBlend::Add:
        pixel[0] = static_cast<std::uint8_t>(std::min(255, source.r + pixel[0]));
        pixel[1] = static_cast<std::uint8_t>(std::min(255, source.g + pixel[1]));
        pixel[2] = static_cast<std::uint8_t>(std::min(255, source.b + pixel[2]));
        return;
    }
}

// One row of a picture's texels that `columns` pick, tinted and (but for Replace) weighed by their opacity,
// laid out as the pixels they go onto, with what each leaves of the pixel below. A picture drawn larger than
// it is repeats a row of texels over several rows of pixels: the row is worked out once for them.
struct PreparedRow {
    std::vector<std::uint8_t> colors; // four bytes a pixel
    std::vector<std::uint8_t> keeps;  // 255 less the opacity, once for each of a pixel's four bytes
};

template <FillBlend How>
void PrepareRow(const std::uint8_t* texels, const std::vector<int>& columns, glm::u8vec4 tint,
                PreparedRow& prepared) {
    const std::size_t count = columns.size();
    std::uint8_t* __restrict color = prepared.colors.data();
    std::uint8_t* __restrict keep = prepared.keeps.data();
    for (std::size_t k = 0; k < count; ++k) std::copy_n(texels + columns[k], 4, color + 4 * k);
    // Weighing an opaque texel by its opacity leaves it as it is, so every texel is weighed alike: one plain
    // loop over the pixels for the compiler to widen.
    const unsigned tr = tint.r, tg = tint.g, tb = tint.b, ta = tint.a;
    for (std::size_t k = 0; k < count; ++k) {
        std::uint8_t* c = color + 4 * k;
        const unsigned a = c[3] * ta / 255u;
        unsigned r = c[0] * tr / 255u, g = c[1] * tg / 255u, b = c[2] * tb / 255u;
        if (How != FillBlend::Replace) {
            r = r * a / 255u;
            g = g * a / 255u;
            b = b * a / 255u;
        }
        c[0] = static_cast<std::uint8_t>(r);
        c[1] = static_cast<std::uint8_t>(g);
        c[2] = static_cast<std::uint8_t>(b);
        c[3] = static_cast<std::uint8_t>(How == FillBlend::Add ? 0u : a);
        const auto left = static_cast<std::uint8_t>(255u - a);
        keep[4 * k] = keep[4 * k + 1] = keep[4 * k + 2] = keep[4 * k + 3] = left;
    }
}

// The prepared row onto `bytes` bytes of pixels. Blend and Add need no test for a transparent texel: its
// weighed colour is nothing and it keeps all of the pixel below, so the pixel stays as it was. Add leaves the
// opacity below as it is (its prepared opacity is nothing). Plain loops over bytes, for the compiler to
// work many at once.
template <FillBlend How>
void PutRow(const PreparedRow& prepared, std::size_t bytes, std::uint8_t* __restrict pixel) {
    const std::uint8_t* __restrict color = prepared.colors.data();
    const std::uint8_t* __restrict keep = prepared.keeps.data();
    if (How == FillBlend::Replace) {
        std::copy_n(color, bytes, pixel);
    } else if (How == FillBlend::Blend) {
        for (std::size_t i = 0; i < bytes; ++i)
            pixel[i] = static_cast<std::uint8_t>(color[i] + static_cast<std::uint16_t>(keep[i] * pixel[i]) /
                                                                std::uint16_t{255});
    } else {
        for (std::size_t i = 0; i < bytes; ++i)
            pixel[i] = static_cast<std::uint8_t>(std::min(255, color[i] + pixel[i]));
    }
}

// The texel at fixed-point `offset` (half pixels from the rectangle's low edge to a pixel's centre) of `span`
// half pixels, between the texels at the two edges: the barycentric sum SDL takes, cut down.
int TexelAt(long long offset, long long span, int low, int high) {
    return static_cast<int>((low * span + offset * (high - low)) / span);
}
} // namespace

bool SnapCorner(glm::vec2 position, glm::ivec2& snapped) {
    if (!(std::abs(position.x) < FarthestCorner && std::abs(position.y) < FarthestCorner)) return false;
    snapped = {static_cast<int>(position.x), static_cast<int>(position.y)};
    return true;
}

int CornerTexel(float uv, int texels) { return static_cast<int>(uv * static_cast<float>(texels - 1)); }

void FillTriangle(const PixelTarget& target, const glm::ivec2 corners[3], glm::u8vec4 color,
                  FillBlend blend) {
    glm::ivec2 p = corners[0], q = corners[1], r = corners[2];
    const long long area =
        (Half(q.x) - Half(p.x)) * (Half(r.y) - Half(p.y)) - (Half(q.y) - Half(p.y)) * (Half(r.x) - Half(p.x));
    if (area == 0) return;
    if (area < 0) std::swap(q, r);
    const glm::ivec2 low = glm::max(glm::min(glm::min(p, q), r), target.area.min);
    const glm::ivec2 high = glm::min(glm::max(glm::max(p, q), r), target.area.max);
    if (low.x >= high.x || low.y >= high.y) return;
    const bool weighted = blend == FillBlend::Blend || blend == FillBlend::Add;
    const glm::ivec4 source = weighted ? Weighted(glm::ivec4(color)) : glm::ivec4(color);
    if (blend != FillBlend::Replace && source.a == 0) return;
    const long long startX = Half(low.x) + 1, startY = Half(low.y) + 1;
    Edge edges[3] = {MakeEdge(q, r, startX, startY), MakeEdge(r, p, startX, startY),
                     MakeEdge(p, q, startX, startY)};
    WalkRuns(target, edges, low, high,
             [&](std::uint8_t* pixel, long long, long long, long long) { Put(pixel, source, blend); });
}

void FillShadedTriangle(const PixelTarget& target, const glm::ivec2 corners[3], const glm::u8vec4 colors[3],
                        FillBlend blend) {
    glm::ivec2 p = corners[0], q = corners[1], r = corners[2];
    glm::ivec4 cp(colors[0]), cq(colors[1]), cr(colors[2]);
    long long area =
        (Half(q.x) - Half(p.x)) * (Half(r.y) - Half(p.y)) - (Half(q.y) - Half(p.y)) * (Half(r.x) - Half(p.x));
    if (area == 0) return;
    if (area < 0) {
        std::swap(q, r);
        std::swap(cq, cr);
        area = -area;
    }
    const glm::ivec2 low = glm::max(glm::min(glm::min(p, q), r), target.area.min);
    const glm::ivec2 high = glm::min(glm::max(glm::max(p, q), r), target.area.max);
    if (low.x >= high.x || low.y >= high.y) return;
    const long long startX = Half(low.x) + 1, startY = Half(low.y) + 1;
    Edge edges[3] = {MakeEdge(q, r, startX, startY), MakeEdge(r, p, startX, startY),
                     MakeEdge(p, q, startX, startY)};
    WalkRuns(target, edges, low, high, [&](std::uint8_t* pixel, long long w0, long long w1, long long w2) {
        // Each corner's colour weighed by the area across from it, cut down.
        glm::ivec4 source;
        for (int i = 0; i < 4; ++i)
            source[i] = static_cast<int>((cp[i] * w0 + cq[i] * w1 + cr[i] * w2) / area);
        if (blend == FillBlend::Replace || source.a == 255)
            Put(pixel, source, FillBlend::Replace);
        else if (source.a > 0)
            Put(pixel, source, FillBlend::BlendInSteps);
    });
}

void FillRectangle(const PixelTarget& target, glm::ivec2 min, glm::ivec2 max, glm::u8vec4 color,
                   FillBlend blend) {
    const glm::ivec2 low = glm::max(min, target.area.min), high = glm::min(max, target.area.max);
    if (low.x >= high.x || low.y >= high.y) return;
    const bool weighted = blend == FillBlend::Blend || blend == FillBlend::Add;
    const glm::ivec4 source = weighted ? Weighted(glm::ivec4(color)) : glm::ivec4(color);
    if (blend != FillBlend::Replace && source.a == 0) return;
    for (int y = low.y; y < high.y; ++y) {
        std::uint8_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        for (int x = low.x; x < high.x; ++x) Put(row + static_cast<std::ptrdiff_t>(x) * 4, source, blend);
    }
}

void FillTexturedRect(const PixelTarget& target, const Image& picture, const TexturedRect& rect,
                      glm::u8vec4 tint, FillBlend blend) {
    const glm::ivec2 low = glm::max(rect.min, target.area.min), high = glm::min(rect.max, target.area.max);
    if (low.x >= high.x || low.y >= high.y || picture.Empty()) return;
    const long long spanX = Half(rect.max.x - rect.min.x), spanY = Half(rect.max.y - rect.min.y);
    // Where each column reads in a row of texels, worked out once for all rows.
    static thread_local std::vector<int> columns;
    columns.resize(static_cast<std::size_t>(high.x - low.x));
    for (int x = low.x; x < high.x; ++x)
        columns[static_cast<std::size_t>(x - low.x)] =
            4 * std::clamp(TexelAt(Half(x - rect.min.x) + 1, spanX, rect.texelLow.x, rect.texelHigh.x), 0,
                           picture.width - 1);
    static thread_local PreparedRow prepared;
    prepared.colors.resize(columns.size() * 4);
    prepared.keeps.resize(columns.size() * 4);
    const auto prepare = blend == FillBlend::Add       ? &PrepareRow<FillBlend::Add>
                         : blend == FillBlend::Replace ? &PrepareRow<FillBlend::Replace>
                                                       : &PrepareRow<FillBlend::Blend>;
    const auto put = blend == FillBlend::Add       ? &PutRow<FillBlend::Add>
                     : blend == FillBlend::Replace ? &PutRow<FillBlend::Replace>
                                                   : &PutRow<FillBlend::Blend>;
    int preparedY = -1;
    for (int y = low.y; y < high.y; ++y) {
        const int texelY =
            std::clamp(TexelAt(Half(y - rect.min.y) + 1, spanY, rect.texelLow.y, rect.texelHigh.y), 0,
                       picture.height - 1);
        if (texelY != preparedY) {
            preparedY = texelY;
            prepare(picture.rgba.data() +
                        static_cast<std::size_t>(texelY) * static_cast<std::size_t>(picture.width) * 4,
                    columns, tint, prepared);
        }
        put(prepared, columns.size() * 4,
            target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch +
                static_cast<std::ptrdiff_t>(low.x) * 4);
    }
}

} // namespace platform
