#include "platform/backend/sdl/OffscreenFrame.h"

#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Graphics.h"
#include "platform/backend/sdl/SdlCanvas.h"
#include "platform/backend/sdl/SdlImageServices.h"

#include <SDL.h>

#include <cstring>

namespace platform {

OffscreenFrame::OffscreenFrame(glm::ivec2 size) : _size(glm::max(size, glm::ivec2(1))) {
    _surface = SDL_CreateRGBSurfaceWithFormat(0, _size.x, _size.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (!_surface) throw Error(std::string("Could not make an off-screen frame: ") + SDL_GetError());
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        const std::string problem = SDL_GetError();
        SDL_FreeSurface(_surface);
        throw Error("Could not start the software renderer: " + problem);
    }
    _canvas = std::make_unique<SdlCanvas>(_renderer, true, _surface);
}

OffscreenFrame::~OffscreenFrame() {
    // Reverse order of creation: the canvas uses the renderer, which draws into the surface.
    _canvas.reset();
    SDL_DestroyRenderer(_renderer);
    SDL_FreeSurface(_surface);
}

Image OffscreenFrame::Render(Engine& engine) {
    UseSdlImageServices(engine);
    if (_reuse) {
        _recorder.Begin(*_canvas);
        _drawer.Draw(engine, _recorder);
        _recorder.Finish();
    } else {
        _drawer.Draw(engine, *_canvas);
    }
    SDL_RenderPresent(_renderer);
    Image image(_size.x, _size.y);
    SDL_LockSurface(_surface);
    const auto* rows = static_cast<const std::uint8_t*>(_surface->pixels);
    // Copied row by row, since the surface's pitch may be larger than the four bytes per pixel the
    // image uses.
    for (int y = 0; y < _size.y; ++y)
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(_size.x) * 4,
                    rows + static_cast<std::ptrdiff_t>(y) * _surface->pitch, static_cast<std::size_t>(_size.x) * 4);
    SDL_UnlockSurface(_surface);
    return image;
}

void OffscreenFrame::SetReuse(bool reuse) {
    _reuse = reuse;
    _recorder.Forget();
}

void UseSdlImageServices(Engine& engine) {
    if (!engine.Graphics().Services()) engine.Graphics().SetImageServices(std::make_unique<SdlImageServices>());
}

void Screenshot(Engine& engine, const std::filesystem::path& file, glm::ivec2 size) {
    OffscreenFrame frame(size.x > 0 && size.y > 0 ? size : engine.ScreenSize());
    const Image pixels = frame.Render(engine);
    // Render has installed the image services if there were none, so it must come before this.
    const std::string png = engine.Graphics().Services()->EncodePng(pixels);
    if (auto written = engine.Files().WriteFileAtomic(file, png); !written)
        throw Error("Could not write the screenshot " + file.string() + ": " + written.Error().message);
}

} // namespace platform
