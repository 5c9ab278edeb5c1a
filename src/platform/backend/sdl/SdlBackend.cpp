#include "platform/backend/sdl/SdlBackend.h"

#include "platform/Error.h"

#include <SDL.h>

namespace platform {

SdlBackend::SdlBackend(const std::string& title, int width, int height, bool headless) : _headless(headless) {
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw Error(std::string("Could not start SDL: ") + SDL_GetError());
    const Uint32 flags = headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!_window) {
        const std::string problem = SDL_GetError();
        SDL_Quit();
        throw Error("Could not open the window: " + problem);
    }
}

SdlBackend::~SdlBackend() {
    if (_window) SDL_DestroyWindow(_window);
    SDL_Quit();
}

bool SdlBackend::PumpEvents() {
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT) running = false;
    return running;
}

double SdlBackend::Seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::SleepSeconds(double seconds) const {
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

std::string SdlBackend::PerUserDataFolder() {
    char* path = SDL_GetPrefPath("ArmoryForge", "ArmoryForge");
    if (!path) throw Error(std::string("Could not find the per-user data folder: ") + SDL_GetError());
    std::string folder = path;
    SDL_free(path);
    return folder;
}

} // namespace platform
