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
    // The renderer stays the caller's and must outlive the canvas.
    explicit SdlCanvas(SDL_Renderer* renderer);
    ~SdlCanvas() override;
    SdlCanvas(const SdlCanvas&) = delete;
    SdlCanvas& operator=(const SdlCanvas&) = delete;

    glm::ivec2 Size() const override;
    void Clear(glm::vec4 color) override;
    void DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture, BlendMode blend) override;

    std::size_t CachedTextureCount() const { return _textures.size(); }

private:
    struct Copy {
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastDrawn = 0;
    };
    SDL_Texture* CopyOf(const Texture& texture);

    SDL_Renderer* _renderer;
    std::unordered_map<const Texture*, Copy> _textures;
    std::vector<SDL_Vertex> _vertices;
    std::uint64_t _frame = 0;
};

} // namespace platform
