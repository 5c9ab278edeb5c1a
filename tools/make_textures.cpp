// Makes the game's procedural textures and writes them as PNG into a content folder:
//   make_textures content/textures
// Camouflage patterns hold only how much of each tint goes where: red, green and blue channels for the
// red, green and blue tints, black where none is (see CamoWeights). Surface textures (wood grain, brushed
// metal, polymer stipple) are light greys that the material's colour multiplies. Every texture tiles.

#include "platform/Texture.h"
#include "platform/backend/sdl/SdlImageServices.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int Size = 128;

// --- tiling noise ---

std::uint32_t Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^ static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float Lattice(int x, int y, int period, std::uint32_t seed) {
    const int wrappedX = ((x % period) + period) % period;
    const int wrappedY = ((y % period) + period) % period;
    return static_cast<float>(Hash(wrappedX, wrappedY, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise over [0, 1) x [0, 1) that repeats every 1 both ways, `cells` lattice cells across.
float ValueNoise(glm::vec2 p, int cells, std::uint32_t seed) {
    const glm::vec2 at = p * static_cast<float>(cells);
    const glm::vec2 cell = glm::floor(at);
    const glm::vec2 f = at - cell;
    const glm::vec2 s = f * f * (3.f - 2.f * f);
    const int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y);
    const float a = Lattice(x, y, cells, seed), b = Lattice(x + 1, y, cells, seed);
    const float c = Lattice(x, y + 1, cells, seed), d = Lattice(x + 1, y + 1, cells, seed);
    return glm::mix(glm::mix(a, b, s.x), glm::mix(c, d, s.x), s.y);
}

float Fractal(glm::vec2 p, int cells, int octaves, std::uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * ValueNoise(p, cells << octave, seed + static_cast<std::uint32_t>(octave) * 101u);
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}

// --- images ---

using Shader = std::function<glm::vec4(glm::vec2)>;

platform::Image Paint(const Shader& shader) {
    platform::Image image(Size, Size);
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) {
            const glm::vec2 p((static_cast<float>(x) + 0.5f) / Size, (static_cast<float>(y) + 0.5f) / Size);
            const glm::vec4 color = glm::clamp(shader(p), glm::vec4(0.f), glm::vec4(1.f));
            image.Set(x, y, glm::u8vec4(glm::round(color * 255.f)));
        }
    return image;
}

// Weights of black, red, green and blue as a pattern texel: black is what red, green and blue leave.
glm::vec4 PatternTexel(glm::vec4 weights) {
    weights = glm::max(weights, glm::vec4(0.f));
    weights /= std::max(weights.x + weights.y + weights.z + weights.w, 1e-6f);
    return {weights.y, weights.z, weights.w, 1.f};
}

// Four noise fields compete for every texel; the strongest wins, with an edge `softness` wide where two
// are close (blotches with organic outlines). Each field is raised or lowered so that it wins about its
// share of the texels.
class Blotches {
public:
    Blotches(int cells, float softness, std::array<float, 4> shares, std::uint32_t seed, float block = 0)
        : _cells(cells), _softness(softness), _seed(seed), _block(block) {
        for (int round = 0; round < 200; ++round) {
            std::array<float, 4> won{};
            for (int y = 0; y < Size; ++y)
                for (int x = 0; x < Size; ++x) {
                    const glm::vec4 weights = (*this)(glm::vec2((static_cast<float>(x) + 0.5f) / Size, (static_cast<float>(y) + 0.5f) / Size));
                    for (int i = 0; i < 4; ++i) won[static_cast<std::size_t>(i)] += weights[i] >= 1.f ? 1.f / (Size * Size) : 0.f;
                }
            for (std::size_t i = 0; i < 4; ++i) _bias[i] += 0.05f * (shares[i] - won[i]);
        }
    }

    glm::vec4 operator()(glm::vec2 p) const {
        // Digital patterns take one value per square block.
        if (_block > 0) p = (glm::floor(p / _block) + 0.5f) * _block;
        std::array<float, 4> fields{};
        for (std::size_t i = 0; i < 4; ++i)
            fields[i] = Fractal(p, _cells, 3, _seed + static_cast<std::uint32_t>(i) * 7919u) + _bias[i];
        const float strongest = *std::max_element(fields.begin(), fields.end());
        glm::vec4 weights(0.f);
        for (std::size_t i = 0; i < 4; ++i)
            weights[static_cast<int>(i)] = std::clamp(1.f - (strongest - fields[i]) / _softness, 0.f, 1.f);
        return weights;
    }

private:
    int _cells;
    float _softness;
    std::uint32_t _seed;
    float _block;
    std::array<float, 4> _bias{};
};

// Shares in the order black, red, green, blue.
platform::Image Woodland() {
    const Blotches blotches(4, 0.02f, {0.16f, 0.3f, 0.34f, 0.2f}, 11);
    return Paint([&](glm::vec2 p) { return PatternTexel(blotches(p)); });
}

platform::Image Digital() {
    const Blotches blotches(6, 0.0001f, {0.14f, 0.26f, 0.3f, 0.3f}, 23, 4.f / Size);
    return Paint([&](glm::vec2 p) { return PatternTexel(blotches(p)); });
}

platform::Image Tiger() {
    // Dark brush strokes across a green and brown ground.
    return Paint([](glm::vec2 p) {
        const float warp = Fractal(p, 4, 3, 41) - 0.5f;
        const float stripe = std::sin((p.y + warp * 0.35f) * 2.f * 3.14159265f * 6.f);
        const float breakUp = Fractal(p, 8, 2, 43);
        const float dark = std::clamp((stripe - 0.45f + (breakUp - 0.5f) * 0.8f) * 12.f, 0.f, 1.f);
        const float brown = std::clamp((Fractal(p, 4, 2, 47) - 0.5f) * 14.f + 0.5f, 0.f, 1.f);
        const float sand = std::clamp((Fractal(p, 8, 2, 53) - 0.62f) * 14.f, 0.f, 1.f) * (1.f - dark);
        return PatternTexel({dark, (1.f - dark) * brown * (1.f - sand), (1.f - dark) * (1.f - brown) * (1.f - sand), sand});
    });
}

platform::Image Desert() {
    // Large soft patches of sand and brown, some green, few dark spots.
    const Blotches blotches(3, 0.03f, {0.06f, 0.3f, 0.12f, 0.52f}, 61);
    return Paint([&](glm::vec2 p) { return PatternTexel(blotches(p)); });
}

platform::Image WoodGrain() {
    // Long dark rings along x, wobbling, over fine streaks.
    return Paint([](glm::vec2 p) {
        const float wobble = Fractal(p, 4, 3, 71);
        const float rings = 0.5f + 0.5f * std::sin((p.y * 7.f + wobble * 2.2f) * 2.f * 3.14159265f);
        const float streaks = ValueNoise(glm::vec2(p.x * 0.125f, p.y), 128, 79);
        const float shade = 1.f - 0.3f * std::pow(rings, 4.f) - 0.12f * streaks;
        return glm::vec4(glm::vec3(std::clamp(shade, 0.f, 1.f)), 1.f);
    });
}

platform::Image BrushedMetal() {
    // Fine streaks along x.
    return Paint([](glm::vec2 p) {
        const float streak = ValueNoise(glm::vec2(p.x * 0.0625f, p.y), 128, 83) * 0.6f + ValueNoise(p, 32, 89) * 0.4f;
        return glm::vec4(glm::vec3(0.86f + 0.14f * streak), 1.f);
    });
}

platform::Image PolymerStipple() {
    return Paint([](glm::vec2 p) {
        const float grain = ValueNoise(p, 128, 97) * 0.7f + ValueNoise(p, 16, 101) * 0.3f;
        return glm::vec4(glm::vec3(0.9f + 0.1f * grain), 1.f);
    });
}

// The revolver cylinder's side seen over one chamber step: a transparent picture of its flutes and the
// notches of the cylinder stop, laid over the cylinder's own steel. `phase` in [0, 1) is the share of the
// step the cylinder has turned; the six flutes lie between the chambers, 60 degrees apart.
platform::Image RevolverCylinder(float phase) {
    constexpr int Width = 240, Height = 228;
    constexpr float Degrees = 3.14159265f / 180.f;
    platform::Image image(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / Width;
            const float h = 1.f - 2.f * (static_cast<float>(y) + 0.5f) / Height; // 1 at the top
            // The surface's angle from the line of sight, and how far that is from the nearest flute.
            const float psi = std::asin(std::clamp(h * 1.04f, -1.f, 1.f)) / Degrees;
            auto distanceTo = [&](float offset) {
                const float shifted = std::fmod(psi - offset - phase * 60.f + 3600.f, 60.f);
                return std::abs(shifted - 30.f);
            };
            const float fluteDistance = 30.f - distanceTo(0.f);  // flutes midway between chambers
            const float chamberDistance = 30.f - distanceTo(30.f);
            // A facet seen edge-on shrinks: the picture's pixels cover more degrees near the top and bottom.
            const float perPixel = 2.f / Height / std::max(std::cos(psi * Degrees), 0.08f) / Degrees;
            glm::vec4 color(0.f);
            // Flutes: long grooves with rounded ends, dark inside, a lit lower lip.
            const float ends = std::max(0.f, std::abs(u - 0.5f) - 0.27f) / 0.09f;
            if (ends < 1.f) {
                const float halfWidth = 11.f * std::sqrt(1.f - ends * ends);
                const float inside = std::clamp((halfWidth - fluteDistance) / (1.5f * perPixel), 0.f, 1.f);
                const float across = std::clamp(fluteDistance / std::max(halfWidth, 1e-3f), 0.f, 1.f);
                const glm::vec3 groove = glm::mix(glm::vec3(0.02f, 0.025f, 0.03f), glm::vec3(0.3f, 0.33f, 0.36f),
                                                  0.5f - 0.5f * h * (1.f - across));
                color = glm::vec4(groove, 0.8f * inside);
                const float lip = std::clamp(1.f - std::abs(fluteDistance - halfWidth) / (1.5f * perPixel), 0.f, 1.f);
                color = glm::mix(color, glm::vec4(0.8f, 0.84f, 0.9f, 0.45f), lip * 0.6f);
            }
            // Cylinder-stop notches, one a chamber, near the rear.
            if (u > 0.06f && u < 0.16f && chamberDistance < 4.f)
                color = glm::vec4(0.02f, 0.02f, 0.03f, 0.85f * std::clamp((4.f - chamberDistance) / perPixel, 0.f, 1.f));
            image.Set(x, y, glm::u8vec4(glm::round(glm::clamp(color, 0.f, 1.f) * 255.f)));
        }
    return image;
}


// --- icons: white shapes on clear ground, tinted by the image that shows them ---

bool InsidePolygon(glm::vec2 p, const std::vector<glm::vec2>& corners) {
    bool inside = false;
    for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++)
        if ((corners[i].y > p.y) != (corners[j].y > p.y) &&
            p.x < (corners[j].x - corners[i].x) * (p.y - corners[i].y) / (corners[j].y - corners[i].y) + corners[i].x)
            inside = !inside;
    return inside;
}

// Smooth edges: the share of 4 x 4 samples of the texel inside the shape. `p` has y down.
platform::Image PaintShape(const std::function<float(glm::vec2)>& cover) {
    return Paint([&](glm::vec2 p) {
        float sum = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                sum += cover(p + (glm::vec2(static_cast<float>(i), static_cast<float>(j)) - 1.5f) / (4.f * Size));
        return glm::vec4(1.f, 1.f, 1.f, sum / 16.f);
    });
}

std::vector<glm::vec2> Star(float outer, float inner) {
    std::vector<glm::vec2> corners;
    for (int i = 0; i < 10; ++i) {
        const float angle = (-90.f + 36.f * static_cast<float>(i)) * 3.14159265f / 180.f;
        const float radius = i % 2 == 0 ? outer : inner;
        corners.push_back(glm::vec2(0.5f, 0.52f) + radius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    return corners;
}

platform::Image StarFull() {
    const auto star = Star(0.47f, 0.2f);
    return PaintShape([&](glm::vec2 p) { return InsidePolygon(p, star) ? 1.f : 0.f; });
}

platform::Image StarEmpty() {
    const auto outer = Star(0.47f, 0.2f), inner = Star(0.34f, 0.145f);
    return PaintShape([&](glm::vec2 p) { return InsidePolygon(p, outer) ? (InsidePolygon(p, inner) ? 0.16f : 1.f) : 0.f; });
}

platform::Image LockIcon() {
    return PaintShape([](glm::vec2 p) {
        const float ring = glm::distance(p, glm::vec2(0.5f, 0.42f));
        const bool shackle = p.y < 0.46f && ring > 0.15f && ring < 0.24f;
        const bool body = p.x > 0.2f && p.x < 0.8f && p.y > 0.44f && p.y < 0.9f;
        const bool keyhole = glm::distance(p, glm::vec2(0.5f, 0.61f)) < 0.065f ||
                             (std::abs(p.x - 0.5f) < 0.03f && p.y > 0.61f && p.y < 0.77f);
        return (shackle || (body && !keyhole)) ? 1.f : 0.f;
    });
}

platform::Image RifleIcon() {
    // A scoped rifle seen from the side, muzzle to the right.
    const std::vector<glm::vec2> rifle = {
        {0.03f, 0.52f}, {0.1f, 0.46f}, {0.34f, 0.5f}, {0.4f, 0.47f}, {0.66f, 0.47f}, {0.66f, 0.5f},
        {0.97f, 0.5f}, {0.97f, 0.53f}, {0.62f, 0.54f}, {0.52f, 0.56f}, {0.47f, 0.66f}, {0.42f, 0.66f},
        {0.41f, 0.57f}, {0.33f, 0.57f}, {0.12f, 0.64f}, {0.04f, 0.64f}};
    const std::vector<glm::vec2> scope = {
        {0.36f, 0.38f}, {0.4f, 0.35f}, {0.62f, 0.37f}, {0.66f, 0.34f}, {0.68f, 0.44f}, {0.38f, 0.44f}};
    return PaintShape([&](glm::vec2 p) {
        const bool mount = (std::abs(p.x - 0.44f) < 0.02f || std::abs(p.x - 0.6f) < 0.02f) && p.y > 0.43f && p.y < 0.48f;
        return InsidePolygon(p, rifle) || InsidePolygon(p, scope) || mount ? 1.f : 0.f;
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_textures FOLDER (content/textures)\n";
        return 2;
    }
    const std::string folder = argv[1];
    platform::SdlImageServices images;
    const std::pair<const char*, platform::Image (*)()> textures[] = {
        {"CamoWoodland", Woodland}, {"CamoDigital", Digital},   {"CamoTiger", Tiger},
        {"CamoDesert", Desert},     {"WoodGrain", WoodGrain},    {"BrushedMetal", BrushedMetal},
        {"PolymerStipple", PolymerStipple},
        {"StarFull", StarFull},     {"StarEmpty", StarEmpty},    {"LockIcon", LockIcon},
        {"RifleIcon", RifleIcon},
    };
    auto write = [&folder, &images](const std::string& name, const platform::Image& image) {
        const std::string file = folder + "/" + name + ".png";
        std::ofstream out(file, std::ios::binary);
        out << images.EncodePng(image);
        if (!out) {
            std::cerr << "make_textures: could not write " << file << "\n";
            return false;
        }
        std::cout << file << "\n";
        return true;
    };
    for (int step = 0; step < 6; ++step)
        if (!write("RevolverCylinder" + std::to_string(step), RevolverCylinder(static_cast<float>(step) / 6.f)))
            return 1;
    for (const auto& [name, make] : textures)
        if (!write(name, make())) return 1;
    return 0;
}
