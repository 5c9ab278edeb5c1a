#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <span>
#include <vector>

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The few keys of a desktop keyboard the game reads (a phone has none of them).
enum class Key { Space, F, R };

// One finger as the game sees it in this frame. Screen points are pixels from the bottom-left corner of
// the game's screen, y up.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.f};
    glm::vec2 deltaPosition{0.f}; // movement since this finger's report in the previous frame
    float deltaTime = 0;          // seconds since that report (0 when the finger has just begun)
};

// The device's input for the current frame: touches, the accelerometer, the back key. Backends (the
// window, the headless replay, tests) feed raw events between frames; at the start of each frame the
// engine turns them into the frame's touch list, in the order the fingers went down:
//   Began       the first frame of a finger, even when it was lifted again before that frame (a quick tap
//               is never lost: it ends in the next frame);
//   Moved       its position changed since the previous frame;
//   Stationary  it stayed where it was;
//   Ended, Canceled  reported for one frame, then the finger is gone.
class Input {
public:
    // --- what the game reads ---
    int TouchCount() const { return static_cast<int>(_touches.size()); }
    const Touch& GetTouch(int index) const { return _touches.at(static_cast<std::size_t>(index)); }
    std::span<const Touch> Touches() const { return _touches; }
    // The first touch's position; the last known one when no finger is down.
    glm::vec2 PointerPosition() const { return _pointer; }
    // Where a mouse hovers over the window with no button held; none on a touch screen, while a button
    // is held, and once the pointer has left the window.
    const std::optional<glm::vec2>& HoverPosition() const { return _hover; }
    // Acceleration in g, device axes (lying flat on a table: (0, 0, -1)).
    glm::vec3 Acceleration() const { return _acceleration; }
    // True in the frame in which the back key was pressed.
    bool BackPressed() const { return _backPressed; }
    // Whether a key is down in this frame; a key pressed and let go again between two frames counts as
    // down for one frame.
    bool KeyHeld(Key key) const { return _keys[Index(key)].held; }
    // True in the frame in which the key went down.
    bool KeyPressed(Key key) const { return _keys[Index(key)].pressed; }

    // Whether a touch is over an on-screen control. The UI toolkit installs the answer; until then
    // nothing is over UI.
    bool IsOverUi(const Touch& touch) const { return _uiHitTest && _uiHitTest(touch); }
    void SetUiHitTest(std::function<bool(const Touch&)> hitTest) { _uiHitTest = std::move(hitTest); }

    // --- what backends feed (between frames) ---
    // Pressing a finger that is already down moves it. Pressing again a finger whose release has not been
    // reported yet starts a new touch once the old one has ended.
    void PressFinger(int fingerId, glm::vec2 position);
    // Moving, releasing or cancelling a finger that is not down does nothing.
    void MoveFinger(int fingerId, glm::vec2 position);
    void ReleaseFinger(int fingerId);
    void CancelFinger(int fingerId);
    // Every finger down is cancelled (the window lost focus, the app went to the background).
    void CancelAllFingers();
    void SetAcceleration(glm::vec3 acceleration) { _acceleration = acceleration; }
    void PressBack() { _backQueued = true; }
    void SetHoverPosition(std::optional<glm::vec2> position) { _hover = position; }
    // Pressing a key that is down, or letting go of one that is not, does nothing.
    void PressKey(Key key);
    void ReleaseKey(Key key);
    // Every key is let go (the window lost focus: its key releases will not come).
    void ReleaseAllKeys();

    // Called by the engine at the start of each frame with the frame's unscaled duration.
    void BeginFrame(float unscaledDeltaTime);

private:
    struct Finger {
        int id = 0;
        glm::vec2 position{0.f};
        glm::vec2 reported{0.f}; // position at the last report
        bool shown = false;      // Began has been reported
        bool released = false;
        bool canceled = false;
        bool gone = false; // Ended or Canceled has been reported: dropped at the next frame
    };
    // The finger with this id that is still down, or null.
    Finger* FindDown(int fingerId);
    bool WaitsBehindEarlier(std::size_t index) const;
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

    struct KeyState {
        bool down = false;   // as the backend has it now
        bool queued = false; // went down since the last frame
        bool held = false;   // this frame's reading
        bool pressed = false;
    };
    static constexpr std::size_t KeyCount = 3;

    std::vector<Finger> _fingers;
    std::vector<Touch> _touches;
    glm::vec2 _pointer{0.f};
    std::optional<glm::vec2> _hover;
    glm::vec3 _acceleration{0.f, 0.f, -1.f};
    std::function<bool(const Touch&)> _uiHitTest;
    bool _backQueued = false;
    bool _backPressed = false;
    std::array<KeyState, KeyCount> _keys{};
};

} // namespace platform
