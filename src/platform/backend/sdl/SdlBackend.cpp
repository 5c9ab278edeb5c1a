#include "platform/backend/sdl/SdlBackend.h"

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlCanvas.h"
#include "platform/backend/sdl/SdlInput.h"

#include <SDL.h>

namespace platform {

namespace {
// After these the window's picture has to be drawn again, changed or not.
bool LosesPicture(const SDL_Event& event) {
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) return true;
    if (event.type != SDL_WINDOWEVENT) return false;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: return true;
    default: return false;
    }
}
} // namespace

SdlBackend::SdlBackend(const std::string& title, int width, int height, bool headless) : _headless(headless) {
    if (headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // The mouse never poses as a touch; the mouse events SDL makes from touches are told apart by SdlInput.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SIGTERM and SIGINT are the game's own to handle (StopSignals), in every mode, not only the window's.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        throw Error(std::string("Could not start SDL: ") + SDL_GetError());
    const Uint32 flags =
        headless ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    _window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!_window) {
        const std::string problem = SDL_GetError();
        SDL_Quit();
        throw Error("Could not open the window: " + problem);
    }
    if (headless) return;
    SDL_SetWindowMinimumSize(_window, 320, 180);
    // Accelerated when the system has it, else SDL's software renderer; no vsync: the loop keeps its own
    // pace.
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        const std::string problem = SDL_GetError();
        SDL_DestroyWindow(_window);
        SDL_Quit();
        throw Error("Could not start drawing in the window: " + problem);
    }
    _canvas = std::make_unique<SdlCanvas>(_renderer);
}

SdlBackend::~SdlBackend() {
    Detach();
    _canvas.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_Quit();
}

void SdlBackend::Attach(Engine& engine) {
    if (_engine) Detach();
    _engine = &engine;
    UseSdlImageServices(engine);
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    _input =
        std::make_unique<SdlInput>(engine.Input(), glm::vec2(engine.ScreenSize()), glm::vec2(width, height));
    if (_headless) return;
    std::string problem;
    if (auto sound = SdlAudioDevice::Open(problem)) {
        engine.Log().Info("Sound through " + sound->DriverName() + " at " +
                          std::to_string(sound->SampleRate()) + " Hz");
        engine.Audio().SetDevice(std::move(sound));
        _soundInstalled = true;
    } else {
        engine.Log().Warning("No sound: " + problem + "; the game goes on silent");
    }
}

void SdlBackend::Detach() {
    // SDL's audio stops with the backend: the engine, which may outlive it, goes back to recording.
    if (_engine && _soundInstalled)
        _engine->Audio().SetDevice(std::make_unique<RecordingAudioDevice>(_engine->Clock()));
    _soundInstalled = false;
    _input.reset();
    _engine = nullptr;
}

bool SdlBackend::PumpEvents() {
    if (_input && _engine) {
        // The window may have been resized, or the game's screen changed, since the last frame.
        int width = 0, height = 0;
        SDL_GetWindowSize(_window, &width, &height);
        _input->SetSizes(glm::vec2(_engine->ScreenSize()), glm::vec2(width, height));
    }
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) running = false;
        if (LosesPicture(event)) _redrawAll = true;
        if (_input) _input->Handle(event);
    }
    if (_input) _input->BeginFrame();
    return running;
}

bool SdlBackend::Present() {
    if (!_canvas || !_engine) return false;
    _recorder.Begin(*_canvas);
    _drawer.Draw(*_engine, _recorder);
    if (_recorder.Finish(_redrawAll) == FrameRecorder::Outcome::Unchanged) return false;
    _redrawAll = false;
    SDL_RenderPresent(_renderer);
    return true;
}

std::string SdlBackend::RendererName() const {
    SDL_RendererInfo info;
    if (!_renderer || SDL_GetRendererInfo(_renderer, &info) != 0) return "";
    return info.name;
}

double SdlBackend::Seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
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
