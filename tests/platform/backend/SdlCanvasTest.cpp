// The software canvas takes shortcuts around SDL's slow blending (full opacity drawn as a plain copy,
// triangles that cannot change a pixel left out, the simplest triangles drawn straight into the pixels by
// our own fill); each frame must come out exactly as SDL draws the same triangles blended as asked.
#include "platform/backend/sdl/SdlCanvas.h"

#include "platform/Texture.h"

#include <SDL.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr int Width = 64, Height = 48;

// A surface in memory with a software renderer on it.
struct Target {
    // Declared before the renderer because members are initialised in this order and the renderer
    // needs the surface it draws on.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~Target() {
        // The renderer goes first: it still refers to the surface.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The finished picture as tightly packed RGBA rows, so that two targets compare with a plain
    // ==. Presenting first makes the renderer carry out any draws it has only queued.
    std::vector<std::uint8_t> Pixels() {
        SDL_RenderPresent(renderer);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Width) * Height * 4);
        // Copied row by row because a surface's pitch may be more than Width * 4 bytes; padding
        // must not get into the comparison.
        for (int y = 0; y < Height; ++y)
            std::memcpy(pixels.data() + static_cast<std::size_t>(y) * Width * 4,
                        static_cast<const std::uint8_t*>(surface->pixels) +
                            static_cast<std::ptrdiff_t>(y) * surface->pitch,
                        Width * 4);
        return pixels;
    }
};

// Clamps to 0..1 and rounds to the nearest step, so 0.2 becomes 51 and 0.3 becomes 77. Cutting off
// instead would give 76 for 0.3.
Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.f, 1.f) * 255.f)); }

// The reference's reading of each blend mode: whatever is neither Additive nor Opaque is ordinary
// alpha blending.
SDL_BlendMode Sdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
           : blend == BlendMode::Opaque ? SDL_BLENDMODE_NONE
                                        : SDL_BLENDMODE_BLEND;
}

// One DrawTriangles call as data. The defaults let a case name just its vertices and leave the
// rest out.
struct Draw {
    std::vector<CanvasVertex> vertices;
    const Texture* texture = nullptr;
    BlendMode blend = BlendMode::Alpha;
    bool clip = false; // inside ClipRect only
};

constexpr PixelRect ClipRect{{10, 8}, {40, 30}};

// A quad from (x0, y0) to (x1, y1) in one colour, uv across the texture.
std::vector<CanvasVertex> Quad(float x0, float y0, float x1, float y1, glm::vec4 color) {
    // The corners run a, b, c, d around the quad; the two triangles share the diagonal from a to
    // c.
    const CanvasVertex a{{x0, y0}, color, {0, 0}}, b{{x1, y0}, color, {1, 0}}, c{{x1, y1}, color, {1, 1}},
        d{{x0, y1}, color, {0, 1}};
    return {a, b, c, a, c, d};
}

// A small picture whose red grows by 30 per column and green by 30 per row, up to 210, so no two
// pixels are alike and a wrong sample shows. The one alpha value decides whether the picture
// counts as opaque.
Image Checks(std::uint8_t alpha) {
    Image image(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.Set(x, y,
                      {static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30), 90, alpha});
    return image;
}

// The same draws through the canvas (drawing into the surface itself, or only through SDL) and straight
// through SDL, with the blending asked for.
void ExpectSame(const std::vector<Draw>& draws, const std::string& what, bool ownFill = true) {
    Target viaCanvas, direct;
    {
        SdlCanvas canvas(viaCanvas.renderer, true, ownFill ? viaCanvas.surface : nullptr);
        canvas.Clear({0.2f, 0.4f, 0.6f, 1.f});
        for (const Draw& draw : draws) {
            if (draw.clip) canvas.SetClip(ClipRect);
            canvas.DrawTriangles(draw.vertices, draw.texture, draw.blend);
            if (draw.clip) canvas.ResetClip();
        }
        SDL_RenderFlush(viaCanvas.renderer);
    }
    SDL_SetRenderDrawColor(direct.renderer, Channel(0.2f), Channel(0.4f), Channel(0.6f), 255);
    SDL_RenderClear(direct.renderer);
    std::vector<std::unique_ptr<SDL_Texture, void (*)(SDL_Texture*)>> textures;
    for (const Draw& draw : draws) {
        std::vector<SDL_Vertex> vertices;
        for (const CanvasVertex& v : draw.vertices)
            vertices.push_back(
                {{v.position.x, v.position.y},
                 {Channel(v.color.r), Channel(v.color.g), Channel(v.color.b), Channel(v.color.a)},
                 {v.uv.x, v.uv.y}});
        SDL_Texture* texture = nullptr;
        if (draw.texture) {
            const Image& pixels = draw.texture->Pixels();
            texture = SDL_CreateTexture(direct.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        pixels.width, pixels.height);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
            SDL_UpdateTexture(texture, nullptr, pixels.rgba.data(), pixels.width * 4);
            SDL_SetTextureBlendMode(texture, Sdl(draw.blend));
            textures.emplace_back(texture, SDL_DestroyTexture);
        } else {
            SDL_SetRenderDrawBlendMode(direct.renderer, Sdl(draw.blend));
        }
        const SDL_Rect clip{ClipRect.min.x, ClipRect.min.y, ClipRect.max.x - ClipRect.min.x,
                            ClipRect.max.y - ClipRect.min.y};
        SDL_RenderSetClipRect(direct.renderer, draw.clip ? &clip : nullptr);
        SDL_RenderGeometry(direct.renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           nullptr, 0);
    }
    const std::vector<std::uint8_t> ours = viaCanvas.Pixels(), sdl = direct.Pixels();
    std::size_t differing = 0, first = ours.size();
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != sdl[i]) {
            ++differing;
            first = std::min(first, i);
        }
    EXPECT_EQ(differing, 0u) << what << (ownFill ? " (own fill)" : " (through SDL)") << ": first at pixel "
                             << (first / 4) % Width << ", " << first / 4 / Width << " ours "
                             << (first < ours.size() ? int(ours[first & ~3u]) : 0) << ","
                             << (first < ours.size() ? int(ours[(first & ~3u) + 1]) : 0) << ","
                             << (first < ours.size() ? int(ours[(first & ~3u) + 2]) : 0) << ","
                             << (first < ours.size() ? int(ours[(first & ~3u) + 3]) : 0) << " sdl "
                             << (first < ours.size() ? int(sdl[first & ~3u]) : 0) << ","
                             << (first < ours.size() ? int(sdl[(first & ~3u) + 1]) : 0) << ","
                             << (first < ours.size() ? int(sdl[(first & ~3u) + 2]) : 0) << ","
                             << (first < ours.size() ? int(sdl[(first & ~3u) + 3]) : 0);
}

void ExpectSameBothWays(const std::vector<Draw>& draws, const std::string& what) {
    ExpectSame(draws, what, true);
    ExpectSame(draws, what, false);
}

// A quad as the painter hands over an upright picture: bottom-left, bottom-right, top-right, then
// bottom-left, top-right, top-left; uv from `low` (top-left) to `high` (bottom-right).
std::vector<CanvasVertex> Upright(glm::vec2 topLeft, glm::vec2 bottomRight, glm::vec4 color,
                                  glm::vec2 low = {0, 0}, glm::vec2 high = {1, 1}) {
    const CanvasVertex a{{topLeft.x, bottomRight.y}, color, {low.x, high.y}}, b{bottomRight, color, high},
        c{{bottomRight.x, topLeft.y}, color, {high.x, low.y}}, d{topLeft, color, low};
    return {a, b, c, a, c, d};
}

TEST(SdlCanvasTest, ShortcutsDrawExactlyWhatBlendingDraws) {
    const Texture opaque("opaque", Checks(255)), translucent("translucent", Checks(140));
    const glm::vec4 red{1, 0, 0, 1}, faint{0, 1, 0, 0.3f}, gone{1, 1, 1, 0}, white{1, 1, 1, 1};
    // A gradient under everything, so that blending shows.
    Draw ground{{{{0, 0}, {1, 0, 0, 1}},
                 {{Width, 0}, {0, 1, 0, 1}},
                 {{Width, Height}, {0, 0, 1, 1}},
                 {{0, 0}, {1, 0, 0, 1}},
                 {{Width, Height}, {0, 0, 1, 1}},
                 {{0, Height}, {1, 1, 0, 1}}},
                nullptr,
                BlendMode::Opaque};
    auto with = [&](Draw draw) { return std::vector<Draw>{ground, std::move(draw)}; };
    ExpectSameBothWays(with({Quad(5, 5, 40, 30, red)}), "a plain opaque quad blended");
    ExpectSameBothWays(with({Quad(5, 5, 40, 30, faint)}), "a plain translucent quad");
    ExpectSameBothWays(with({Quad(3, 4, 50, 40, white), &opaque}), "an opaque picture blended");
    ExpectSameBothWays(with({Quad(3, 4, 50, 40, red), &opaque}), "an opaque picture tinted");
    ExpectSameBothWays(with({Quad(3, 4, 50, 40, white), &translucent}), "a translucent picture");
    ExpectSameBothWays(with({Quad(3, 4, 50, 40, gone), &opaque}), "a picture faded out");
    ExpectSameBothWays(with({Quad(3, 4, 50, 40, gone), &opaque, BlendMode::Additive}),
                       "a picture added with no opacity");
    ExpectSameBothWays(with({Quad(3, 4, 50, 40, gone), nullptr, BlendMode::Opaque}),
                       "a transparent colour replacing");
    // Some triangles of one batch opaque, some not, some invisible, some off the canvas.
    std::vector<CanvasVertex> mixed = Quad(2, 2, 30, 20, red);
    for (const auto& part :
         {Quad(20, 10, 60, 45, faint), Quad(0, 30, 20, 47, gone), Quad(-30, -30, -5, -5, red),
          Quad(70, 10, 90, 20, red), Quad(60.5f, 40, 80, 60, red)})
        mixed.insert(mixed.end(), part.begin(), part.end());
    ExpectSameBothWays(with({mixed}), "a mixed batch");
    ExpectSameBothWays(with({mixed, &opaque}), "a mixed batch of pictures");
    // Clipped: triangles wholly outside the clip, across its edges and inside it.
    std::vector<CanvasVertex> around = Quad(0, 0, 9.5f, 7.5f, red);
    for (const auto& part : {Quad(39.5f, 29.5f, 60, 45, red), Quad(5, 5, 15, 12, faint),
                             Quad(20, 15, 30, 25, red), Quad(41, 0, 60, 20, red)})
        around.insert(around.end(), part.begin(), part.end());
    ExpectSameBothWays(with({around, nullptr, BlendMode::Alpha, true}), "clipped colours");
    ExpectSameBothWays(with({around, &translucent, BlendMode::Alpha, true}), "clipped pictures");
}

// Pictures on upright rectangles (smoke, sparks, panels, texts) are drawn by our own fill; it must pick the
// pixels, the texels and the blend SDL does, wherever the corners fall between pixels.
TEST(SdlCanvasTest, OwnFillOfUprightPicturesIsSdlsPixelForPixel) {
    const Texture soft("soft", Checks(140)), opaque("opaque", Checks(255));
    Image wide(37, 13);
    for (int y = 0; y < wide.height; ++y)
        for (int x = 0; x < wide.width; ++x)
            wide.Set(x, y,
                     {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 19),
                      static_cast<std::uint8_t>((x * y) % 256), static_cast<std::uint8_t>(x * 6 + y)});
    const Texture odd("odd", wide);
    const Draw ground{Quad(0, 0, Width, Height, {0.3f, 0.5f, 0.7f, 0.8f}), nullptr, BlendMode::Opaque};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> along(-12.f, Width + 4.f), size(0.5f, 40.f), unit(0.f, 1.f);
    const Texture* pictures[] = {&soft, &opaque, &odd};
    const BlendMode blends[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::Opaque};
    for (int round = 0; round < 90; ++round) {
        const glm::vec2 corner(along(random), along(random));
        const glm::vec2 extent(size(random), size(random));
        const glm::vec4 tint = round % 4 == 0
                                   ? glm::vec4(1.f)
                                   : glm::vec4(unit(random), unit(random), unit(random), unit(random));
        glm::vec2 low(0.f), high(1.f);
        if (round % 3 == 1) { // a piece of the picture, as a clipped or sliced panel takes
            low = {unit(random) * 0.5f, unit(random) * 0.5f};
            high = {0.5f + unit(random) * 0.5f, 0.5f + unit(random) * 0.5f};
        }
        Draw quad{Upright(corner, corner + extent, tint, low, high), pictures[round % 3],
                  blends[round % 3 == 2 ? round / 3 % 3 : round % 2], round % 5 == 0};
        // Two overlapping: the second blends over the first.
        const std::vector<CanvasVertex> again =
            Upright(corner + extent * 0.3f, corner + extent * 1.2f, tint, low, high);
        quad.vertices.insert(quad.vertices.end(), again.begin(), again.end());
        ExpectSame({ground, quad}, "upright picture " + std::to_string(round));
    }
    // Mirrored or turned pictures stay with SDL, and are right too.
    ExpectSame({ground, {Upright({4, 4}, {40, 30}, {1, 1, 1, 0.7f}, {1, 0}, {0, 1}), &odd}},
               "mirrored picture");
    std::vector<CanvasVertex> turned = Upright({4, 4}, {40, 30}, {1, 1, 1, 0.7f});
    for (CanvasVertex& corner : turned) corner.position += glm::vec2(corner.position.y * 0.3f, 0);
    ExpectSame({ground, {turned, &odd}}, "slanted picture");
}

// Colour triangles of every shape and between pixels, plain or shaded, opaque or blended, fans, and
// rectangles in either order of corners are drawn by our own fill; added colours and translucent ones that
// replace stay with SDL. All of them in one batch keep their order.
TEST(SdlCanvasTest, OwnFillOfColourTrianglesIsSdlsPixelForPixel) {
    const Draw ground{Quad(0, 0, Width, Height, {0.3f, 0.5f, 0.7f, 0.8f}), nullptr, BlendMode::Opaque};
    std::mt19937 random(11);
    std::uniform_real_distribution<float> along(-10.f, Width + 10.f), unit(0.f, 1.f);
    const BlendMode blends[] = {BlendMode::Alpha, BlendMode::Opaque, BlendMode::Alpha, BlendMode::Additive};
    for (int round = 0; round < 60; ++round) {
        const bool opaque = round % 3 == 0;
        Draw draw{{}, nullptr, blends[round % 4], round % 5 == 0};
        for (int triangle = 0; triangle < 12; ++triangle) {
            const glm::vec4 color(unit(random), unit(random), unit(random),
                                  opaque || triangle % 5 == 0 ? 1.f : unit(random));
            for (int corner = 0; corner < 3; ++corner) {
                glm::vec2 at(along(random), along(random));
                if (triangle % 3 == 0) at = glm::round(at * 2.f) / 2.f; // on whole and half pixels
                glm::vec4 shade = color;
                if (triangle == 7) shade.g = unit(random);       // shaded
                if (triangle == 8 && corner == 0) shade.a = 0.f; // fading out to one side, as edges do
                draw.vertices.push_back({at, shade, {0, 0}});
            }
            if (triangle == 4) { // a shaded rectangle
                std::vector<CanvasVertex> quad =
                    Quad(along(random), along(random), along(random), along(random), color);
                quad[2].color.r = quad[4].color.r = unit(random);
                draw.vertices.insert(draw.vertices.end(), quad.begin(), quad.end());
            }
            if (triangle % 4 == 1) { // a rectangle in either order of corners, some small
                const glm::vec2 from(along(random), along(random)),
                    to = from + glm::vec2(unit(random), unit(random)) * (triangle == 9 ? 1.5f : 30.f);
                const glm::vec4 fill = triangle == 5 && !opaque ? glm::vec4(glm::vec3(color), 0.f) : color;
                const std::vector<CanvasVertex> quad =
                    round % 2 ? Quad(from.x, from.y, to.x, to.y, fill) : Upright(from, to, fill);
                draw.vertices.insert(draw.vertices.end(), quad.begin(), quad.end());
            }
        }
        // A polygon as a fan of triangles from one corner, the way shapes are filled.
        const glm::vec2 centre(along(random), along(random));
        const float radius = 2.f + unit(random) * 20.f;
        const glm::vec4 fan(unit(random), unit(random), unit(random), opaque ? 1.f : unit(random));
        for (int step = 1; step + 1 < 9; ++step) {
            const auto rim = [&](int at) {
                const float angle = static_cast<float>(at) * 0.785f;
                return centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
            };
            for (const glm::vec2 at : {rim(0), rim(step), rim(step + 1)})
                draw.vertices.push_back({at, fan, {0, 0}});
        }
        ExpectSameBothWays({ground, draw}, "colour triangles " + std::to_string(round));
    }
}

} // namespace
} // namespace platform
