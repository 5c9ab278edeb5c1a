#pragma once

#include "platform/FrameRecorder.h"
#include "platform/SceneDrawer.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace platform {

class Engine;
class SdlCanvas;
class SdlInput;

// The window, its renderer and the event pump. The window opens landscape, may be resized to any shape,
// and shows the game's 16:9 screen letterboxed in it. Headless runs use SDL's dummy video driver: no
// window is shown and nothing is drawn to it (headless frames go through OffscreenFrame).
class SdlBackend {
public:
    SdlBackend(const std::string& title, int width, int height, bool headless);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Connects an engine: its input is fed from the window's events and its scene drawn into the window;
    // its graphics get SDL's image and font services. With a window its sound plays through SDL (without
    // a sound output the debug log says so and the engine keeps its recorder; headless it always does).
    // The engine must be let go (Detach, or the backend's end) before it ends.
    void Attach(Engine& engine);
    void Detach();

    // Handles pending window events and readies the input for the next frame; false once the player
    // closed the window.
    bool PumpEvents();
    // Draws the attached engine's scene into the window and shows it, unless the picture is the one the
    // window shows already: then nothing is drawn or shown, and a still scene costs next to nothing. True
    // when a new picture was shown.
    bool Present();
    const SceneDrawer::Stats& LastFrame() const { return _drawer.LastFrame(); }

    // Seconds since an arbitrary start, from a monotonic clock.
    double Seconds() const;
    void SleepSeconds(double seconds) const;

    bool Headless() const { return _headless; }
    // Which renderer draws the window ("opengl", "software", ...); empty headless.
    std::string RendererName() const;

    // The player's per-user data folder, as SDL finds it for this game.
    static std::string PerUserDataFolder();

private:
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlCanvas> _canvas;
    std::unique_ptr<SdlInput> _input;
    SceneDrawer _drawer;
    Engine* _engine = nullptr;
    bool _headless;
    bool _soundInstalled = false; // the attached engine plays through SDL's audio
    FrameRecorder _recorder;
    bool _redrawAll = true; // the window lost its picture (exposed, resized) or never had one
};

} // namespace platform
