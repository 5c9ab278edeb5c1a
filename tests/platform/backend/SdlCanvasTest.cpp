// The software canvas takes shortcuts around SDL's slow blending (full opacity drawn as a plain copy,
// triangles that cannot change a pixel left out); each frame must come out exactly as SDL draws the same
// triangles blended as asked.
#include "platform/backend/sdl/SdlCanvas.h"

#include "platform/Texture.h"

#include <SDL.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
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

// The same draws through the canvas and straight through SDL, with the blending asked for.
void ExpectSame(const std::vector<Draw>& draws, const std::string& what) {
    Target viaCanvas, direct;
    {
        // The canvas lives in its own block, with the flush as the last step, so queued draws are
        // carried out while it still exists and it is gone before its renderer.
        SdlCanvas canvas(viaCanvas.renderer, true);
        canvas.Clear({0.2f, 0.4f, 0.6f, 1.f});
        for (const Draw& draw : draws) {
            if (draw.clip) canvas.SetClip(ClipRect);
            canvas.DrawTriangles(draw.vertices, draw.texture, draw.blend);
            if (draw.clip) canvas.ResetClip();
        }
        SDL_RenderFlush(viaCanvas.renderer);
    }
    // The same background as the canvas's Clear, 51, 102, 153 in bytes; any difference here would
    // fail every case.
    SDL_SetRenderDrawColor(direct.renderer, Channel(0.2f), Channel(0.4f), Channel(0.6f), 255);
    SDL_RenderClear(direct.renderer);
    // Holds the textures until the pixels have been compared. Being declared after the targets, it
    // is emptied before their renderers are destroyed, which would free the textures themselves.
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
            // SDL_RenderGeometry takes the blend mode from the texture when there is one and from
            // the renderer's draw mode otherwise, hence the two branches.
            SDL_SetTextureBlendMode(texture, Sdl(draw.blend));
            textures.emplace_back(texture, SDL_DestroyTexture);
        } else {
            SDL_SetRenderDrawBlendMode(direct.renderer, Sdl(draw.blend));
        }
        // SDL wants a corner and a size, ClipRect holds two corners: (10, 8) to (40, 30) becomes
        // 30 x 22 at (10, 8).
        const SDL_Rect clip{ClipRect.min.x, ClipRect.min.y, ClipRect.max.x - ClipRect.min.x,
                            ClipRect.max.y - ClipRect.min.y};
        // Set for each draw, since null also lifts the clip left by the draw before.
        SDL_RenderSetClipRect(direct.renderer, draw.clip ? &clip : nullptr);
        SDL_RenderGeometry(direct.renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                           nullptr, 0);
    }
    EXPECT_EQ(viaCanvas.Pixels(), direct.Pixels()) << what;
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
    // Each case is two draws, the gradient and then the one under test, so a wrongly skipped or
    // copied triangle meets different colours beneath it.
    auto with = [&](Draw draw) { return std::vector<Draw>{ground, std::move(draw)}; };
    ExpectSame(with({Quad(5, 5, 40, 30, red)}), "a plain opaque quad blended");
    ExpectSame(with({Quad(5, 5, 40, 30, faint)}), "a plain translucent quad");
    ExpectSame(with({Quad(3, 4, 50, 40, white), &opaque}), "an opaque picture blended");
    ExpectSame(with({Quad(3, 4, 50, 40, red), &opaque}), "an opaque picture tinted");
    ExpectSame(with({Quad(3, 4, 50, 40, white), &translucent}), "a translucent picture");
    ExpectSame(with({Quad(3, 4, 50, 40, gone), &opaque}), "a picture faded out");
    ExpectSame(with({Quad(3, 4, 50, 40, gone), &opaque, BlendMode::Additive}),
               "a picture added with no opacity");
    // Opacity 0 changes nothing when blended or added, but Opaque replaces what is there, so these
    // triangles must not be left out.
    ExpectSame(with({Quad(3, 4, 50, 40, gone), nullptr, BlendMode::Opaque}),
               "a transparent colour replacing");
    // Some triangles of one batch opaque, some not, some invisible, some off the canvas.
    std::vector<CanvasVertex> mixed = Quad(2, 2, 30, 20, red);
    // On the 64 x 48 canvas the quads at (-30, -30) and (70, 10) lie wholly outside, while the one
    // from (60.5, 40) crosses the right and bottom edges.
    for (const auto& part :
         {Quad(20, 10, 60, 45, faint), Quad(0, 30, 20, 47, gone), Quad(-30, -30, -5, -5, red),
          Quad(70, 10, 90, 20, red), Quad(60.5f, 40, 80, 60, red)})
        mixed.insert(mixed.end(), part.begin(), part.end());
    ExpectSame(with({mixed}), "a mixed batch");
    ExpectSame(with({mixed, &opaque}), "a mixed batch of pictures");
    // Clipped: triangles wholly outside the clip, across its edges and inside it.
    std::vector<CanvasVertex> around = Quad(0, 0, 9.5f, 7.5f, red);
    // The clip spans 10..40 by 8..30. The first quad stops half a pixel short of its corner, the
    // one from (39.5, 29.5) overlaps it by half a pixel, and the one from x 41 lies just beyond
    // it.
    for (const auto& part : {Quad(39.5f, 29.5f, 60, 45, red), Quad(5, 5, 15, 12, faint),
                             Quad(20, 15, 30, 25, red), Quad(41, 0, 60, 20, red)})
        around.insert(around.end(), part.begin(), part.end());
    ExpectSame(with({around, nullptr, BlendMode::Alpha, true}), "clipped colours");
    ExpectSame(with({around, &translucent, BlendMode::Alpha, true}), "clipped pictures");
}

} // namespace
} // namespace platform
