#include "platform/backend/sdl/SdlCanvas.h"

#include "platform/Error.h"
#include "platform/Texture.h"
#include "platform/backend/sdl/SoftwareFill.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Frames a copy of a texture may go undrawn before it is let go.
constexpr std::uint64_t UnusedFrames = 120;

// Clamps before narrowing, so a colour out of range saturates instead of wrapping: 0.5 gives 128
// and 1.2 gives 255.
Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.f, 1.f) * 255.f)); }

SDL_Vertex ToSdl(const CanvasVertex& from) {
    return {{from.position.x, from.position.y},
            {Channel(from.color.r), Channel(from.color.g), Channel(from.color.b), Channel(from.color.a)},
            {from.uv.x, from.uv.y}};
}

SDL_Rect SdlRect(const PixelRect& rect) {
    return {rect.min.x, rect.min.y, std::max(rect.max.x - rect.min.x, 0),
            std::max(rect.max.y - rect.min.y, 0)};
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

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, bool keepsPixels, SDL_Surface* pixels)
    : _renderer(renderer),
      _pixels(pixels),
      _keepsPixels(keepsPixels) {
    if (!_renderer) throw Error("A canvas needs a renderer");
    if (_pixels && _pixels->format->format != SDL_PIXELFORMAT_RGBA32) _pixels = nullptr;
}

// The textures belong to the renderer, so they have to go while it still exists.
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
    _flushed = false;
}

void SdlCanvas::SetClip(const PixelRect& rect) {
    const SDL_Rect clip = SdlRect(rect);
    SDL_RenderSetClipRect(_renderer, &clip);
    // Remembered beside SDL's own clip so that DrawableArea can rule out triangles before they are
    // sent.
    _clipped = true;
    _clip = rect;
}

void SdlCanvas::ResetClip() {
    SDL_RenderSetClipRect(_renderer, nullptr);
    _clipped = false;
}

void SdlCanvas::BeginLayer() {
    const glm::ivec2 size = Size();
    int width = 0, height = 0;
    if (_layer && (SDL_QueryTexture(_layer, nullptr, nullptr, &width, &height) != 0 || width != size.x ||
                   height != size.y)) {
        SDL_DestroyTexture(_layer);
        _layer = nullptr;
    }
    if (!_layer) {
        _layer =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
        if (!_layer)
            throw Error("Could not make a layer of " + std::to_string(size.x) + " x " +
                        std::to_string(size.y) + ": " + SDL_GetError());
        // Copied back as it is, pixel for pixel.
        SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_NONE);
    }
    SDL_SetRenderTarget(_renderer, _layer);
    _inLayer = true;
}

void SdlCanvas::EndLayer() {
    SDL_SetRenderTarget(_renderer, nullptr);
    _inLayer = false;
}

void SdlCanvas::CopyLayer(const PixelRect& rect) {
    if (!_layer) return;
    const SDL_Rect area = SdlRect(rect);
    SDL_RenderCopy(_renderer, _layer, &area, &area);
    _flushed = false;
}

SdlCanvas::Copy* SdlCanvas::CopyOf(const Texture& texture) {
    if (!texture.HasPixels()) return nullptr;
    Copy& copy = _textures[&texture];
    copy.lastDrawn = _frame;
    if (copy.texture && copy.serial == texture.Serial()) return &copy;
    const Image& pixels = texture.Pixels();
    if (copy.texture && (copy.width != pixels.width || copy.height != pixels.height)) {
        SDL_DestroyTexture(copy.texture);
        copy.texture = nullptr;
    }
    if (!copy.texture) {
        copy.texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         pixels.width, pixels.height);
        if (!copy.texture) {
            _textures.erase(&texture);
            throw Error("Could not make a texture of " + std::to_string(pixels.width) + " x " +
                        std::to_string(pixels.height) + " for '" + texture.Name() + "': " + SDL_GetError());
        }
        SDL_SetTextureScaleMode(copy.texture, SDL_ScaleModeLinear);
        copy.width = pixels.width;
        copy.height = pixels.height;
    }
    SDL_UpdateTexture(copy.texture, nullptr, pixels.rgba.data(), pixels.width * 4);
    copy.serial = texture.Serial();
    copy.opaque = true;
    for (std::size_t i = 3; i < pixels.rgba.size() && copy.opaque; i += 4)
        copy.opaque = pixels.rgba[i] == 255;
    return &copy;
}

PixelRect SdlCanvas::DrawableArea() const {
    // The layer keeps its own clip in SDL; the one set here is the canvas's.
    const PixelRect canvas{{0, 0}, Size()};
    // Inside a layer the whole of it counts, even while the canvas has a clip.
    return _clipped && !_inLayer ? canvas.Intersected(_clip) : canvas;
}

void SdlCanvas::DrawTriangles(std::span<const CanvasVertex> vertices, const Texture* texture,
                              BlendMode blend) {
    if (vertices.size() < 3) return;
    const Copy* copy = texture ? CopyOf(*texture) : nullptr;
    if (texture && !copy) return;
    _vertices.clear();
    const PixelRect area = DrawableArea();
    // A pixel's worth of margin around a triangle: the rasteriser rounds corners to its own grid.
    const glm::vec2 low = glm::vec2(area.min) - 1.f, high = glm::vec2(area.max) + 1.f;
    // Blending by full opacity replaces what is below exactly, and SDL replaces far faster than it blends.
    bool replaces = blend == BlendMode::Alpha && (!copy || copy->opaque);
    // Plain colours that are added, or translucent ones that replace, SDL draws differently as the batch
    // holds other triangles: such batches go to it whole, none left out.
    const auto opaque = [](const CanvasVertex& corner) { return Channel(corner.color.a) == 255; };
    const bool steady = texture || blend == BlendMode::Alpha ||
                        (blend == BlendMode::Opaque && std::all_of(vertices.begin(), vertices.end(), opaque));
    const bool direct = _pixels && !_inLayer && steady;
    for (std::size_t first = 0; first + 3 <= vertices.size(); first += 3) {
        if (direct) {
            // Our own fill clips for itself, and leaving out one half of a rectangle would change how SDL
            // rounds the other.
            const CanvasVertex* next = first + 6 <= vertices.size() ? &vertices[first + 3] : nullptr;
            bool usedNext = false;
            if (DrawnDirectly(&vertices[first], next, texture, blend, area, false, usedNext)) {
                // What SDL was handed before goes first: the order of the triangles is the order of the
                // pixels.
                SubmitToSdl(copy, blend, replaces);
                replaces = blend == BlendMode::Alpha && (!copy || copy->opaque);
                DrawnDirectly(&vertices[first], next, texture, blend, area, true, usedNext);
                if (usedNext) first += 3;
                continue;
            }
            if (usedNext) {
                for (std::size_t corner = first; corner < first + 6; ++corner) {
                    replaces = replaces && Channel(vertices[corner].color.a) == 255;
                    _vertices.push_back(ToSdl(vertices[corner]));
                }
                first += 3;
                continue;
            }
        }
        const glm::vec2 p = vertices[first].position, q = vertices[first + 1].position,
                        r = vertices[first + 2].position;
        const glm::vec2 least = glm::min(glm::min(p, q), r), most = glm::max(glm::max(p, q), r);
        // Nothing of it where drawing can change pixels.
        if (steady &&
            (area.Empty() || most.x < low.x || most.y < low.y || least.x > high.x || least.y > high.y))
            continue;
        SDL_Vertex corners[3];
        bool invisible = blend != BlendMode::Opaque;
        bool full = true;
        for (std::size_t i = 0; i < 3; ++i) {
            corners[i] = ToSdl(vertices[first + i]);
            invisible = invisible && corners[i].color.a == 0;
            full = full && corners[i].color.a == 255;
        }
        // Blended or added with no opacity at all, a triangle changes no pixel.
        if (invisible && steady) continue;
        replaces = replaces && full;
        _vertices.insert(_vertices.end(), corners, corners + 3);
    }
    SubmitToSdl(copy, blend, replaces);
}

void SdlCanvas::SubmitToSdl(const Copy* copy, BlendMode blend, bool replaces) {
    if (!_vertices.empty()) {
        const SDL_BlendMode mode = replaces ? SDL_BLENDMODE_NONE : SdlBlend(blend);
        if (copy)
            SDL_SetTextureBlendMode(copy->texture, mode);
        else
            SDL_SetRenderDrawBlendMode(_renderer, mode);
        SDL_RenderGeometry(_renderer, copy ? copy->texture : nullptr, _vertices.data(),
                           static_cast<int>(_vertices.size()), nullptr, 0);
        _vertices.clear();
        _flushed = false;
    }
    // Our own drawing goes straight into the pixels: whatever SDL holds back is drawn before it.
    if (_pixels && !_flushed) {
        SDL_RenderFlush(_renderer);
        _flushed = true;
    }
}

bool SdlCanvas::DrawnDirectly(const CanvasVertex* triangle, const CanvasVertex* next, const Texture* texture,
                              BlendMode blend, const PixelRect& area, bool draw, bool& usedNext) {
    usedNext = false;
    const auto colorOf = [](const CanvasVertex& corner) {
        return glm::u8vec4(Channel(corner.color.r), Channel(corner.color.g), Channel(corner.color.b),
                           Channel(corner.color.a));
    };
    const glm::u8vec4 color = colorOf(triangle[0]);
    glm::ivec2 corners[3];
    for (int i = 0; i < 3; ++i)
        if (!SnapCorner(triangle[i].position, corners[i])) return false;
    if (colorOf(triangle[1]) != color || colorOf(triangle[2]) != color) {
        // Shaded: only plain colours, blended or opaque, each triangle on its own to SDL too.
        const glm::u8vec4 colors[3] = {color, colorOf(triangle[1]), colorOf(triangle[2])};
        const bool opaque = colors[0].a == 255 && colors[1].a == 255 && colors[2].a == 255;
        if (texture || !(blend == BlendMode::Alpha || (blend == BlendMode::Opaque && opaque))) return false;
        if (draw) {
            const PixelTarget target{static_cast<std::uint8_t*>(_pixels->pixels), _pixels->pitch, area};
            FillShadedTriangle(target, corners, colors,
                               opaque ? FillBlend::Replace : FillBlend::BlendInSteps);
        }
        return true;
    }
    // SDL adds plain colours in a way of its own; those stay with it.
    if (!texture && blend == BlendMode::Additive) return false;

    // Two halves of an upright rectangle, one after the other, the second from the first's first and last
    // corner on: SDL draws those as a rectangle.
    glm::ivec2 fourth{0};
    const bool halves =
        next && next[0].position == triangle[0].position && next[1].position == triangle[2].position &&
        next[0].uv == triangle[0].uv && next[1].uv == triangle[2].uv && colorOf(next[0]) == color &&
        colorOf(next[1]) == color && colorOf(next[2]) == color && SnapCorner(next[2].position, fourth);
    const glm::ivec2 a = corners[0], b = corners[1], c = corners[2];
    // Upright once the corners are rounded, if not before (or no wider than a pixel).
    const bool squared = halves && ((b == glm::ivec2(a.x, c.y) && fourth == glm::ivec2(c.x, a.y)) ||
                                    (b == glm::ivec2(c.x, a.y) && fourth == glm::ivec2(a.x, c.y)));
    const bool rectangle = squared && a.x != c.x && a.y != c.y;
    const PixelTarget target{static_cast<std::uint8_t*>(_pixels->pixels), _pixels->pitch, area};
    if (!texture) {
        // A triangle SDL fills alone: opaque it replaces; translucent and blended, SDL draws it into a
        // picture of its own and blends that on, in coarser steps; translucent and replacing stays with SDL.
        const bool alone = color.a == 255 || (blend == BlendMode::Alpha && color.a > 0);
        const FillBlend aloneHow = color.a == 255 ? FillBlend::Replace : FillBlend::BlendInSteps;
        // Two halves that make an upright rectangle once their corners are rounded may be one rectangle to
        // SDL; other pairs (a fan filling a polygon or a rounded corner) are triangles to it like any other.
        if (squared) {
            usedNext = true;
            const glm::vec2 from = triangle[0].position, across = triangle[1].position,
                            to = triangle[2].position, back = next[2].position;
            const bool upright = from.y == across.y && across.x == to.x && back.x == from.x && back.y == to.y;
            // From the top-left corner round to the right, SDL fills it as a rectangle: the corner cut
            // towards zero, the size cut down but at least a pixel; short of full opacity it blends, even
            // when asked to replace.
            if (upright && to.x > from.x && to.y > from.y) {
                if (draw) {
                    const glm::ivec2 origin(static_cast<int>(from.x), static_cast<int>(from.y));
                    const glm::ivec2 size = glm::max(
                        glm::ivec2(static_cast<int>(to.x - from.x), static_cast<int>(to.y - from.y)), 1);
                    FillRectangle(target, origin, origin + size, color,
                                  color.a == 255 ? FillBlend::Replace : FillBlend::Blend);
                }
                return true;
            }
            // From the bottom-left corner (as the painter gives them) it is two triangles to SDL.
            if (upright && to.x > from.x && to.y < from.y && alone) {
                if (draw) {
                    const glm::ivec2 other[3] = {a, c, fourth};
                    FillTriangle(target, corners, color, aloneHow);
                    FillTriangle(target, other, color, aloneHow);
                }
                return true;
            }
            // Any other order of corners, or a rectangle a little off upright, stays with SDL, both halves.
            return false;
        }
        if (!alone) return false;
        if (draw) FillTriangle(target, corners, color, aloneHow);
        return true;
    }
    // A picture: only the whole of it on an upright rectangle, not mirrored (what smoke and sparks draw).
    if (!rectangle || a.x >= c.x || a.y <= c.y || triangle[0].uv != glm::vec2(0, 1) ||
        triangle[1].uv != glm::vec2(1, 1) || triangle[2].uv != glm::vec2(1, 0) ||
        next[2].uv != glm::vec2(0, 0))
        return false;
    usedNext = true;
    if (!draw) return true;
    const Image& picture = texture->Pixels();
    const TexturedRect rect{
        {a.x, c.y}, {c.x, a.y}, {0, 0}, {CornerTexel(1.f, picture.width), CornerTexel(1.f, picture.height)}};
    const FillBlend how = blend == BlendMode::Additive ? FillBlend::Add
                          : blend == BlendMode::Opaque ? FillBlend::Replace
                                                       : FillBlend::Blend;
    FillTexturedRect(target, picture, rect, color, how);
    return true;
}

} // namespace platform
