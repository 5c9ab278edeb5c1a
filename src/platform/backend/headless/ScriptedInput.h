#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Input;

// A player's fingers written down frame by frame, fed to the engine's input as a real finger would be:
//
//   {"frameTime": 0.0222, "screen": [1280, 720], "steps": [
//     {"frame": 0, "touches": [{"id": 0, "phase": "began", "x": 400, "y": 300}]},
//     {"frame": 12, "touches": [{"id": 0, "phase": "moved", "x": 460, "y": 300}]},
//     {"frame": 20, "touches": [{"id": 0, "phase": "ended"}]},
//     {"frame": 30, "back": true},
//     {"frame": 40, "accel": [0, -2.5, 0]},
//     {"frame": 50, "hover": [640, 360]}, {"frame": 60, "hover": null}],
//    "calendar": {"local": "2026-07-15T12:00:00", "utcOffsetMinutes": 120}}
//
// Frames count from 0, the engine's first Step; steps come in frame order. Points are screen pixels from the
// bottom-left corner, y up. A finger stays down, stationary, between its steps; "ended" and "canceled" may
// give a last position. An accelerometer reading stays until the next one (lying flat until the first); so
// does a mouse hovering with no button held ("hover": null: the pointer has left the window).
// Bad scripts fail at load with a ContentError naming the step, the field's place and what is wrong; so do
// values beyond the bounds below, which would otherwise run for ever, stand time still or wrap around.
// A "calendar" sets the device's date and time at the start (it then moves on with the frames), so that a
// replay of the daily rewards finds the same day every time; without one, the device's clock is used.
class ScriptedInput {
public:
    // Frames a run may last, the script's steps and the command line's counts alike: over 60 hours at
    // 45 frames a second.
    static constexpr std::uint64_t MaxFrames = 10'000'000;
    // Seconds per frame: from a thousand frames a second to one.
    static constexpr double MinFrameTime = 0.001;
    static constexpr double MaxFrameTime = 1;
    // The screen's width and height, in pixels.
    static constexpr int MaxScreenSide = 8192;
    // How far a touch may be from the screen's corner either way, in pixels.
    static constexpr double MaxTouchCoordinate = 1'000'000;
    // Any accelerometer axis, in m/s² (a phone's sensor reads up to about 160).
    static constexpr double MaxAcceleration = 1000;

    static ScriptedInput Parse(const nlohmann::json& script, const std::string& source = "script");
    static ScriptedInput Load(const std::filesystem::path& file);

    // Seconds per frame the script was written for (1/45 s when not given).
    float FrameTime() const { return _frameTime; }
    glm::ivec2 ScreenSize() const { return _screenSize; }
    // The device's calendar at the start, when the script sets one.
    struct StartCalendar {
        std::chrono::system_clock::time_point utc;
        std::chrono::seconds localOffset{0};
    };
    const std::optional<StartCalendar>& Calendar() const { return _calendar; }
    // The frame of the last step (0 for a script without steps).
    std::uint64_t LastFrame() const { return _steps.empty() ? 0 : _steps.back().frame; }

    // Feeds what the script does before frame `frame`, to be called right before that frame's Step:
    //   script.Apply(engine.Clock().FrameCount(), engine.Input()); engine.Step();
    void Apply(std::uint64_t frame, Input& input) const;

private:
    enum class Phase { Began, Moved, Ended, Canceled };
    struct FingerEvent {
        int id = 0;
        Phase phase = Phase::Began;
        std::optional<glm::vec2> position;
    };
    struct Step {
        std::uint64_t frame = 0;
        std::vector<FingerEvent> touches;
        bool back = false;
        std::optional<glm::vec3> acceleration;
        bool hoverChanged = false;
        std::optional<glm::vec2> hover;
    };
    class Reader;

    float _frameTime = 1.f / 45.f;
    glm::ivec2 _screenSize{1280, 720};
    std::optional<StartCalendar> _calendar;
    std::vector<Step> _steps;
};

} // namespace platform
