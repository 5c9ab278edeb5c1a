#pragma once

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
//     {"frame": 40, "accel": [0, -2.5, 0]}]}
//
// Frames count from 0, the engine's first Step; steps come in frame order. Points are screen pixels from the
// bottom-left corner, y up. A finger stays down, stationary, between its steps; "ended" and "canceled" may
// give a last position. An accelerometer reading stays until the next one (lying flat until the first).
// Bad scripts fail at load with a ContentError naming the step and what is wrong.
class ScriptedInput {
public:
    static ScriptedInput Parse(const nlohmann::json& script, const std::string& source = "script");
    static ScriptedInput Load(const std::filesystem::path& file);

    // Seconds per frame the script was written for (1/45 s when not given).
    float FrameTime() const { return _frameTime; }
    glm::ivec2 ScreenSize() const { return _screenSize; }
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
    };

    float _frameTime = 1.f / 45.f;
    glm::ivec2 _screenSize{1280, 720};
    std::vector<Step> _steps;
};

} // namespace platform
