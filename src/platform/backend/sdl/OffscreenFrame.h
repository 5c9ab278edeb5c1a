#pragma once

#include "platform/FrameRecorder.h"
#include "platform/SceneDrawer.h"
#include "platform/Texture.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <memory>

struct SDL_Renderer;
struct SDL_Surface;

namespace platform {

class Engine;
class SdlCanvas;

// Draws the scene into memory with SDL's software renderer: the same drawing as the window, with no
// display needed (headless runs, tests, the icon tool). The pixels stay from one frame to the next, and a
// frame draws again only around what changed since the one before (see FrameRecorder).
class OffscreenFrame {
public:
    explicit OffscreenFrame(glm::ivec2 size = {1280, 720});
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    glm::ivec2 Size() const { return _size; }
    // Draws the engine's scene as its main camera sees it now (installing SDL's image services in the
    // engine when it has none) and returns the pixels.
    Image Render(Engine& engine);
    const SceneDrawer::Stats& LastFrame() const { return _drawer.LastFrame(); }
    // Off: every frame is drawn whole.
    void SetReuse(bool reuse);
    // What the last frame drew again, when reusing.
    const FrameRecorder& Recorder() const { return _recorder; }

private:
    glm::ivec2 _size;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlCanvas> _canvas;
    SceneDrawer _drawer;
    FrameRecorder _recorder;
    bool _reuse = true;
};

// Gives the engine's graphics SDL's PNG and font services, unless it has services already.
void UseSdlImageServices(Engine& engine);

// Writes the scene as the main camera sees it now to a PNG file, `size` pixels (the engine's screen size
// when zero), through the engine's file system. Fails with an Error naming the file when it cannot.
void Screenshot(Engine& engine, const std::filesystem::path& file, glm::ivec2 size = {0, 0});

} // namespace platform
