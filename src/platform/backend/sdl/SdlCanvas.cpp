#include "platform/backend/sdl/SdlCanvas.h"

#include "platform/Error.h"
#include "platform/Texture.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Frames a copy of a texture may go undrawn before it is let go.
constexpr std::uint64_t UnusedFrames = 120;

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.f, 1.f) * 255.f)); }

SDL_Rect SdlRect(const PixelRect& rect) {
    return {rect.min.x, rect.min.y, std::max(rect.max.x - rect.min.x, 0), std::max(rect.max.y - rect.min.y, 0)};
}

SDL_BlendMode SdlBlend(BlendMode blend) {
    switch (blend) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Opaque: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}
} // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool keepsPixels) : _renderer(renderer), _keepsPixels(keepsPixels) {
    if (!_renderer) throw Error("A canvas needs a renderer");
}

SdlCanvas::~SdlCanvas() {
    if (_layer) SDL_DestroyTexture(_layer);
    for (auto& [texture, copy] : _textures) SDL_DestroyTexture(copy.texture);
}

glm::ivec2 SdlCanvas::Size() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    return {width, height};
}

void SdlCanvas::Clear(glm::vec4 color) {
    ++_frame;
    for (auto it = _textures.begin(); it != _textures.end();)
        if (_frame - it->second.lastDrawn > UnusedFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    SDL_RenderClear(_renderer);
}

void SdlCanvas::SetClip(const PixelRect& rect) {
    const SDL_Rect clip = SdlRect(rect);
    SDL_RenderSetClipRect(_renderer, &clip);
}

void SdlCanvas::ResetClip() { SDL_RenderSetClipRect(_renderer, nullptr); }

void SdlCanvas::BeginLayer() {
    const glm::ivec2 size = Size();
    int width = 0, height = 0;
    if (_layer && (SDL_QueryTexture(_layer, nullptr, nullptr, &width, &height) != 0 || width != size.x || height != size.y)) {
        SDL_DestroyTexture(_layer);
        _layer = nullptr;
    }
    if (!_layer) {
        _layer = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
        if (!_layer)
            throw Error("Could not make a layer of " + std::to_string(size.x) + " x " + std::to_string(size.y) + ": " + SDL_GetError());
        // Copied back as it is, pixel for pixel.
        SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_NONE);
    }
    SDL_SetRenderTarget(_renderer, _layer);
}

void SdlCanvas::EndLayer() { SDL_SetRenderTarget(_renderer, nullptr); }

void SdlCanvas::CopyLayer(const PixelRect& rect) {
    if (!_layer) return;
    const SDL_Rect area = SdlRect(rect);
    SDL_RenderCopy(_renderer, _layer, &area, &area);
}

SDL_Texture* SdlCanvas::CopyOf(const Texture& texture) {
    if (!texture.HasPixels()) return nullptr;
    Copy& copy = _textures[&texture];
    copy.lastDrawn = _frame;
    if (copy.texture && copy.serial == texture.Serial()) return copy.texture;
    const Image& pixels = texture.Pixels();
    if (copy.texture && (copy.width != pixels.width || copy.height != pixels.height)) {
        SDL_DestroyTexture(copy.texture);
        copy.texture = nullptr;
    }
    if (!copy.texture) {
        copy.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
        if (!copy.texture) {
            _textures.erase(&texture);
            throw Error("Could not make a texture of " + std::to_string(pixels.width) + " x " + std::to_string(pixels.height) +
                        " for '" + texture.Name() + "': " + SDL_GetError());
        }
        SDL_SetTextureScaleMode(copy.texture, SDL_ScaleModeLinear);
        copy.width = pixels.width;
        copy.height = pixels.height;
    }
    SDL_UpdateTexture(copy.texture, nullptr, pixels.rgba.data(), pixels.width * 4);
    copy.serial = texture.Serial();
    return copy.texture;
}

void SdlCanvas::DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture, BlendMode blend) {
    if (vertices.size() < 3) return;
    SDL_Texture* copy = texture ? CopyOf(*texture) : nullptr;
    if (texture && !copy) return;
    _vertices.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const CanvasVertex& from = vertices[i];
        SDL_Vertex& to = _vertices[i];
        to.position = {from.position.x, from.position.y};
        to.color = {Channel(from.color.r), Channel(from.color.g), Channel(from.color.b), Channel(from.color.a)};
        to.tex_coord = {from.uv.x, from.uv.y};
    }
    if (copy)
        SDL_SetTextureBlendMode(copy, SdlBlend(blend));
    else
        SDL_SetRenderDrawBlendMode(_renderer, SdlBlend(blend));
    SDL_RenderGeometry(_renderer, copy, _vertices.data(), static_cast<int>(_vertices.size()), nullptr, 0);
}

} // namespace platform
