#pragma once

#include "platform/Texture.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
class ScriptedInput;
} // namespace platform

// A screenshot or a scene dump taken right after a frame's Step. Without a path it is kept in the
// result instead of being written.
struct ReplayCapture {
    ReplayCapture(std::uint64_t atFrame, std::filesystem::path file = {})
        : frame(atFrame),
          path(std::move(file)) {}
    std::uint64_t frame;
    std::filesystem::path path;
};

struct ReplayOptions {
    std::string scene; // empty: the start scene
    std::string gun;   // the simulator's gun by catalogue id, as --gun; empty: the catalogue's first
    std::optional<std::uint64_t>
        frames; // how many frames to run; none: up to the last step, a tail, the captures
    std::vector<ReplayCapture> screenshots; // PNG files
    std::vector<ReplayCapture> dumps;       // JSON files in the format of DumpScene
    std::filesystem::path events;           // the journal's entries as JSON lines; empty: not written
    // Asked before each frame; true ends the run there (a signal asked the game to end). Empty: never.
    std::function<bool()> stopRequested;

    // Options in one expression: ReplayOptions().InScene("Simulator").DumpAt(120).ScreenshotAt(40, "a.png").
    ReplayOptions& InScene(std::string name) {
        scene = std::move(name);
        return *this;
    }
    ReplayOptions& WithGun(std::string id) {
        gun = std::move(id);
        return *this;
    }
    ReplayOptions& ForFrames(std::uint64_t count) {
        frames = count;
        return *this;
    }
    ReplayOptions& ScreenshotAt(std::uint64_t frame, std::filesystem::path path = {}) {
        screenshots.emplace_back(frame, std::move(path));
        return *this;
    }
    ReplayOptions& DumpAt(std::uint64_t frame, std::filesystem::path path = {}) {
        dumps.emplace_back(frame, std::move(path));
        return *this;
    }
    ReplayOptions& EventsTo(std::filesystem::path path) {
        events = std::move(path);
        return *this;
    }
    ReplayOptions& StopWhen(std::function<bool()> stop) {
        stopRequested = std::move(stop);
        return *this;
    }
};

struct ReplayResult {
    std::uint64_t frames = 0; // frames stepped
    bool stopped = false;     // stopRequested ended the run before its last frame
    struct Dump {
        std::uint64_t frame;
        nlohmann::json scene;
    };
    struct Screenshot {
        std::uint64_t frame;
        platform::Image image;
    };
    std::vector<Dump> dumps;             // the dumps asked for without a path, in frame order
    std::vector<Screenshot> screenshots; // the screenshots asked for without a path, in frame order
    std::vector<nlohmann::json> events;  // every journal entry of the run, the scene's load included
};

// Plays recorded input against a fresh engine, as `armory-forge --headless --replay` does and as the
// end-to-end tests do. Frames count from 0, the engine's first Step; for each frame:
//
//   the script's input for the frame, then the frame's Step (the script's frame time), then the frame's
//   screenshots and dumps.
//
// The scene is loaded before frame 0 and the screen takes the script's size. A run asked to stop ends
// between frames; the events up to there are still written.
class ReplayRunner {
public:
    // Draws the scene as the main camera sees it now (an OffscreenFrame kept for the run).
    using RenderFrame = std::function<platform::Image(platform::Engine&)>;
    // Frames run after the last step when no frame count is given, so that what it started can finish.
    static constexpr float TailSeconds = 1.f;

    // Fails with an Error when a capture falls outside the run, the run would last more than
    // ScriptedInput::MaxFrames frames, or screenshots are asked for without a way to draw them.
    ReplayRunner(platform::Engine& engine, const platform::ScriptedInput& script, ReplayOptions options,
                 RenderFrame render = {});

    // How many frames Run steps.
    std::uint64_t FrameCount() const { return _frameCount; }
    // Fails with an Error (naming the file) when a capture or the events cannot be written, with a
    // ContentError when the scene's content is bad, and with an UnknownGunError for a gun the catalogue
    // does not have.
    ReplayResult Run();

private:
    void Capture(std::uint64_t frame, ReplayResult& result);

    platform::Engine& _engine;
    const platform::ScriptedInput& _script;
    ReplayOptions _options;
    RenderFrame _render;
    std::uint64_t _frameCount = 0;
};
