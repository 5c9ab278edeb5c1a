#include "platform/backend/sdl/SdlInput.h"

#include "platform/Input.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// The pinch fingers never come closer than this (a zoom measures against their first distance).
constexpr float MinimumHalfSpread = 20.f;
} // namespace

SdlInput::SdlInput(Input& input, glm::vec2 gameSize, glm::vec2 windowSize)
    : _input(input),
      _gameSize(gameSize),
      _windowSize(windowSize),
      _box(gameSize, windowSize) {}

void SdlInput::SetSizes(glm::vec2 gameSize, glm::vec2 windowSize) {
    if (gameSize == _gameSize && windowSize == _windowSize) return;
    _gameSize = gameSize;
    _windowSize = windowSize;
    _box = Letterbox(gameSize, windowSize);
}

// Only the vertical distance counts. From the starting half spread of 120, a mouse 50 pixels above
// the centre puts the fingers 170 to either side; 150 below would give -30 and is held at 20, so
// they never cross.
void SdlInput::PlacePinch(glm::vec2 mouse) {
    // Up spreads the fingers, down closes them; both stay mirrored about where the button went down.
    const float half = std::max(PinchHalfSpread + (mouse.y - _pinchCentre.y), MinimumHalfSpread);
    _input.MoveFinger(MouseFinger, _pinchCentre - glm::vec2(half, 0));
    _input.MoveFinger(PinchFinger, _pinchCentre + glm::vec2(half, 0));
}

void SdlInput::ReleaseAll() {
    _input.CancelAllFingers();
    _leftDown = _pinching = _wheelDown = false;
    _wheelPending = 0;
    _touches.clear();
    // Key releases do not arrive while the window is away: the device levels out.
    for (bool& key : _tiltKeys) key = false;
    _input.ReleaseAllKeys();
}

bool SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return false;
        const glm::vec2 at = ToGame(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        if (event.button.button == SDL_BUTTON_LEFT && !_pinching) {
            _leftDown = true;
            _input.SetHoverPosition(std::nullopt);
            _input.PressFinger(MouseFinger, at);
            return true;
        }
        if (event.button.button == SDL_BUTTON_RIGHT && !_leftDown) {
            _pinching = true;
            _pinchCentre = at;
            _input.PressFinger(MouseFinger, at - glm::vec2(PinchHalfSpread, 0));
            _input.PressFinger(PinchFinger, at + glm::vec2(PinchHalfSpread, 0));
            return true;
        }
        return false;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
        const glm::vec2 at = ToGame(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        if (_leftDown) _input.MoveFinger(MouseFinger, at);
        if (_pinching) PlacePinch(at);
        if (_leftDown || _pinching) return true;
        _input.SetHoverPosition(at);
        return true;
    }
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return false;
        if (event.button.button == SDL_BUTTON_LEFT && _leftDown) {
            _leftDown = false;
            const glm::vec2 at =
                ToGame(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            _input.MoveFinger(MouseFinger, at);
            _input.SetHoverPosition(at);
            _input.ReleaseFinger(MouseFinger);
            return true;
        }
        if (event.button.button == SDL_BUTTON_RIGHT && _pinching) {
            _pinching = false;
            _input.ReleaseFinger(MouseFinger);
            _input.ReleaseFinger(PinchFinger);
            return true;
        }
        return false;
    }
    case SDL_MOUSEWHEEL:
        if (event.wheel.which == SDL_TOUCH_MOUSEID || event.wheel.y == 0) return false;
        _wheelPending += static_cast<float>(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                                            : event.wheel.y) *
                         WheelStep;
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touches SDL makes up from the mouse are the mouse's.
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
        // Touch positions come as fractions of the window.
        const glm::vec2 at = ToGame(event.tfinger.x * _windowSize.x, event.tfinger.y * _windowSize.y);
        auto known = _touches.find(event.tfinger.fingerId);
        if (event.type == SDL_FINGERDOWN) {
            if (known == _touches.end())
                known = _touches.emplace(event.tfinger.fingerId, _nextTouchFinger++).first;
            _input.PressFinger(known->second, at);
            return true;
        }
        if (known == _touches.end()) return false;
        _input.MoveFinger(known->second, at);
        if (event.type == SDL_FINGERUP) {
            _input.ReleaseFinger(known->second);
            _touches.erase(known);
        }
        return true;
    }
    case SDL_KEYUP:
        if (const std::optional<Key> key = GameKey(event.key.keysym.sym)) {
            _input.ReleaseKey(*key);
            return true;
        }
        return HoldTiltKey(event.key.keysym.sym, false);
    case SDL_KEYDOWN:
        if (event.key.repeat) return false;
        if (const std::optional<Key> key = GameKey(event.key.keysym.sym)) {
            _input.PressKey(*key);
            return true;
        }
        if (HoldTiltKey(event.key.keysym.sym, true)) return true;
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
            _input.PressBack();
            return true;
        }
        if (event.key.keysym.sym == SDLK_s) {
            _shakeLeft = ShakeFrames;
            return true;
        }
        return false;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            ReleaseAll();
            _input.SetHoverPosition(std::nullopt);
            return true;
        }
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
            _input.SetHoverPosition(std::nullopt);
            return true;
        }
        return false;
    default: return false;
    }
}

// The wheel's pinch takes one step a frame: press, then spread while turns are pending, then lift
// after a rest. Acceleration is sent only during a shake, just after one, or when the tilt has
// changed.
void SdlInput::BeginFrame() {
    const glm::vec2 centre = _gameSize * 0.5f;
    if (_wheelPending != 0 && !_wheelDown) {
        // The fingers go down in this frame and spread from the next, so the zoom has a distance to start
        // from.
        _wheelDown = true;
        _wheelSpread = PinchHalfSpread;
        _input.PressFinger(WheelFingers[0], centre - glm::vec2(_wheelSpread, 0));
        _input.PressFinger(WheelFingers[1], centre + glm::vec2(_wheelSpread, 0));
        // _wheelPending is kept, so the branch below applies this turn in the next frame.
        _wheelRest = 0;
    } else if (_wheelDown && _wheelPending != 0) {
        // One notch takes 120 to 136. The upper limit keeps the fingers within the screen's width,
        // and clamp needs that width to be at least 40 for its limits to be in order.
        _wheelSpread = std::clamp(_wheelSpread + _wheelPending, MinimumHalfSpread, _gameSize.x * 0.5f);
        _wheelPending = 0;
        _wheelRest = 0;
        _input.MoveFinger(WheelFingers[0], centre - glm::vec2(_wheelSpread, 0));
        _input.MoveFinger(WheelFingers[1], centre + glm::vec2(_wheelSpread, 0));
    } else if (_wheelDown && ++_wheelRest > WheelRestFrames) {
        // Each turn sets the rest count back to 0, so with 8 frames allowed the fingers lift in
        // the ninth without one.
        _wheelDown = false;
        _input.ReleaseFinger(WheelFingers[0]);
        _input.ReleaseFinger(WheelFingers[1]);
    }

    const glm::vec3 tilt = Tilt();
    if (_shakeLeft > 0) {
        // To and fro along the device's x axis, a new direction every frame.
        const float sign = _shakeLeft % 2 == 0 ? 1.f : -1.f;
        _input.SetAcceleration(tilt + glm::vec3(sign * ShakeStrength, 0.f, 0.f));
        --_shakeLeft;
        _shaking = true;
    } else if (_shaking || tilt != _lastTilt) {
        // Also sent once after a shake although the tilt is unchanged, or the device would stay at
        // its last jolt.
        _input.SetAcceleration(tilt);
        _shaking = false;
    }
    _lastTilt = tilt;
}

std::optional<Key> SdlInput::GameKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_f: return Key::F;
    case SDLK_r: return Key::R;
    default: return std::nullopt;
    }
}

bool SdlInput::HoldTiltKey(SDL_Keycode key, bool held) {
    // The order has to match Tilt, which subtracts 0 from 1 for x and 2 from 3 for y.
    int index = -1;
    switch (key) {
    case SDLK_LEFT: index = 0; break;
    case SDLK_RIGHT: index = 1; break;
    case SDLK_DOWN: index = 2; break;
    case SDLK_UP: index = 3; break;
    default: return false;
    }
    _tiltKeys[index] = held;
    return true;
}

glm::vec3 SdlInput::Tilt() const {
    const float x = static_cast<float>(_tiltKeys[1]) - static_cast<float>(_tiltKeys[0]);
    const float y = static_cast<float>(_tiltKeys[3]) - static_cast<float>(_tiltKeys[2]);
    // Gravity keeps its one g: what leans into x and y leaves z.
    const glm::vec2 lean = glm::vec2(x, y) * TiltStrength;
    // Right alone gives x 0.35 and z about -0.94; right and up together give z about -0.87. With
    // two arrows held the root stays real only while TiltStrength is at most about 0.707.
    return {lean, -std::sqrt(1.f - glm::dot(lean, lean))};
}

} // namespace platform
