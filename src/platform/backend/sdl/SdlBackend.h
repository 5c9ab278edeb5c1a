#pragma once

#include <string>

struct SDL_Window;

namespace platform {

// The window and the event pump. Headless runs use SDL's dummy video driver: the same code, no display.
class SdlBackend {
public:
    SdlBackend(const std::string& title, int width, int height, bool headless);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Handles pending window events; false once the player closed the window.
    bool PumpEvents();
    // Seconds since an arbitrary start, from a monotonic clock.
    double Seconds() const;
    void SleepSeconds(double seconds) const;

    bool Headless() const { return _headless; }

    // The player's per-user data folder, as SDL finds it for this game.
    static std::string PerUserDataFolder();

private:
    SDL_Window* _window = nullptr;
    bool _headless;
};

} // namespace platform
