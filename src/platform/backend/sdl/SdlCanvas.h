#pragma once

#include "platform/Canvas.h"

#include <SDL.h>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace platform {

// A canvas on an SDL renderer: the window's (accelerated or software) or one drawing into memory. Textures
// are copied to the renderer the first time they are drawn and again whenever their pixels change; copies
// not drawn for a while are let go.
class SdlCanvas : public Canvas {
public:
    // The renderer stays the caller's and must outlive the canvas. `keepsPixels`: what is drawn stays
    // there from frame to frame (a renderer drawing into memory), unlike a window's once shown; such a
    // canvas also keeps a layer. `pixels`: the surface a software renderer draws into (RGBA32), where the
    // simplest triangles are drawn straight in (see SoftwareFill).
    explicit SdlCanvas(SDL_Renderer* renderer, bool keepsPixels = false, SDL_Surface* pixels = nullptr);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    glm::ivec2 Size() const override;
    void Clear(glm::vec4 color) override;
    void DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture,
                       BlendMode blend) override;
    bool KeepsPixels() const override { return _keepsPixels; }
    void SetClip(const PixelRect& rect) override;
    void ResetClip() override;
    bool HasLayer() const override { return _keepsPixels; }
    void BeginLayer() override;
    void EndLayer() override;
    void CopyLayer(const PixelRect& rect) override;

    std::size_t CachedTextureCount() const { return _textures.size(); }

private:
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastDrawn = 0;
        bool opaque = false; // every texel's alpha is full
    };
    Copy* CopyOf(const Texture& texture);
    // Where drawing can change pixels now: the clip, or the whole canvas (or layer).
    PixelRect DrawableArea() const;
    // Whether the triangle (or, when `next` is its other half, the rectangle: `usedNext`) is one of the
    // simple kinds we draw straight into the pixels, and with `draw` draws it there inside `area`.
    bool DrawnDirectly(const CanvasVertex* triangle, const CanvasVertex* next, const Texture* texture,
                       BlendMode blend, const PixelRect& area, bool draw, bool& usedNext);
    // Hands SDL the triangles gathered so far and has it draw everything it was asked for.
    void SubmitToSdl(const Copy* copy, BlendMode blend, bool replaces);

    SDL_Renderer* _renderer;
    SDL_Surface* _pixels;
    std::unordered_map<const Texture*, Copy> _textures;
    std::vector<SDL_Vertex> _vertices;
    std::uint64_t _frame = 0;
    bool _keepsPixels;
    SDL_Texture* _layer = nullptr;
    bool _inLayer = false;
    bool _clipped = false;
    bool _flushed = false; // SDL has drawn all it was asked to

    PixelRect _clip;
};

} // namespace platform
