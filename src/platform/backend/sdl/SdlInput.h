#pragma once

#include "platform/Letterbox.h"

#include <SDL.h>
#include <glm/glm.hpp>
#include <map>
#include <optional>

namespace platform {

class Input;
enum class Key;

// Turns the window's mouse, keyboard and touch events into the device input the game reads:
//   left mouse button   one finger: down, dragged, up;
//   right button held   a two-finger pinch around the point where it went down: dragging up spreads the
//                       fingers (zooms in), dragging down closes them;
//   mouse wheel         the same pinch around the screen's centre, a little wider or narrower each notch,
//                       lifted when the wheel has rested for a few frames;
//   Escape              the back key;
//   S                   a shake of the device (a few frames of hard acceleration to and fro);
//   arrow keys held     the device tilted that way (the accelerometer leans by TiltStrength on x or y;
//                       opposite keys cancel), level again when let go;
//   Space, F, R         the game's keys (the range fires on F or Space and reloads on R);
//   touch screen        every finger as itself.
// SDL's mouse events made up from touches are ignored, so a touch never counts twice.
class SdlInput {
public:
    static constexpr int MouseFinger = 0;
    static constexpr int PinchFinger = 1; // the right button's second finger (the first is MouseFinger)
    static constexpr int WheelFingers[2] = {2, 3};
    static constexpr int FirstTouchFinger = 10;     // touch-screen fingers count on from here
    static constexpr float PinchHalfSpread = 120.f; // game pixels from each pinch finger to the centre
    static constexpr float WheelStep = 16.f;        // game pixels wider per notch
    static constexpr int WheelRestFrames = 8;
    static constexpr int ShakeFrames = 6;
    static constexpr float ShakeStrength = 3.f;  // g
    static constexpr float TiltStrength = 0.35f; // g along the device's x or y while an arrow is held

    SdlInput(Input& input, glm::vec2 gameSize, glm::vec2 windowSize);

    // The game's screen in pixels, and the window's size in its own points (what mouse events are
    // measured in).
    void SetSizes(glm::vec2 gameSize, glm::vec2 windowSize);
    const Letterbox& Box() const { return _box; }

    // One window event; false when it is nothing for the input.
    bool Handle(const SDL_Event& event);
    // Once before each frame, after the events: moves the wheel's pinch and the shake along.
    void BeginFrame();

private:
    glm::vec2 ToGame(float x, float y) const { return _box.WindowToGame({x, y}); }
    void PlacePinch(glm::vec2 mouse);
    void ReleaseAll();
    // Marks an arrow key held or let go; false for other keys.
    bool HoldTiltKey(SDL_Keycode key, bool held);
    static std::optional<Key> GameKey(SDL_Keycode key);
    glm::vec3 Tilt() const;

    Input& _input;
    glm::vec2 _gameSize;
    glm::vec2 _windowSize;
    Letterbox _box;

    bool _leftDown = false;
    bool _pinching = false;
    glm::vec2 _pinchCentre{0.f};

    bool _wheelDown = false;
    float _wheelPending = 0;
    float _wheelSpread = 0;
    int _wheelRest = 0;

    int _shakeLeft = 0;
    bool _shaking = false;

    // Arrow keys held: left, right, down, up.
    bool _tiltKeys[4] = {false, false, false, false};
    glm::vec3 _lastTilt{0.f, 0.f, -1.f};

    std::map<SDL_FingerID, int> _touches;
    int _nextTouchFinger = FirstTouchFinger;
};

} // namespace platform
