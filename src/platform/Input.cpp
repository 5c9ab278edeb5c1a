#include "platform/Input.h"

#include <algorithm>

namespace platform {

// At most one record per id is down, because PressFinger reuses it. The pointer leads into
// _fingers and holds only until that vector is next changed.
Input::Finger* Input::FindDown(int fingerId) {
    for (auto it = _fingers.rbegin(); it != _fingers.rend(); ++it)
        if (it->id == fingerId && !it->released && !it->canceled) return &*it;
    return nullptr;
}

bool Input::WaitsBehindEarlier(std::size_t index) const {
    for (std::size_t i = 0; i < index; ++i)
        if (_fingers[i].id == _fingers[index].id) return true;
    return false;
}

void Input::PressFinger(int fingerId, glm::vec2 position) {
    if (Finger* down = FindDown(fingerId)) {
        down->position = position;
        return;
    }
    Finger finger;
    finger.id = fingerId;
    finger.position = position;
    finger.reported = position;
    _fingers.push_back(finger);
}

void Input::MoveFinger(int fingerId, glm::vec2 position) {
    if (Finger* down = FindDown(fingerId)) down->position = position;
}

void Input::ReleaseFinger(int fingerId) {
    if (Finger* down = FindDown(fingerId)) down->released = true;
}

void Input::CancelFinger(int fingerId) {
    if (Finger* down = FindDown(fingerId)) down->canceled = true;
}

// Fingers already lifted keep their release, so they still report Ended.
void Input::CancelAllFingers() {
    for (Finger& finger : _fingers)
        if (!finger.released) finger.canceled = true;
}

void Input::PressKey(Key key) {
    KeyState& state = _keys[Index(key)];
    if (state.down) return;
    state.down = true;
    state.queued = true;
}

void Input::ReleaseKey(Key key) { _keys[Index(key)].down = false; }

void Input::ReleaseAllKeys() {
    for (KeyState& state : _keys) state.down = false;
}

void Input::BeginFrame(float unscaledDeltaTime) {
    std::erase_if(_fingers, [](const Finger& finger) { return finger.gone; });
    _touches.clear();
    for (std::size_t i = 0; i < _fingers.size(); ++i) {
        // A finger pressed again before its earlier touch ended waits for that touch to be dropped.
        if (WaitsBehindEarlier(i)) continue;
        Finger& finger = _fingers[i];
        Touch touch;
        touch.fingerId = finger.id;
        touch.position = finger.position;
        if (!finger.shown) {
            finger.shown = true;
            touch.phase = TouchPhase::Began;
        } else {
            touch.deltaPosition = finger.position - finger.reported;
            touch.deltaTime = unscaledDeltaTime;
            if (finger.canceled || finger.released) {
                touch.phase = finger.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                finger.gone = true;
            } else {
                touch.phase =
                    touch.deltaPosition != glm::vec2(0.f) ? TouchPhase::Moved : TouchPhase::Stationary;
            }
        }
        finger.reported = finger.position;
        _touches.push_back(touch);
    }
    if (!_touches.empty()) _pointer = _touches.front().position;
    _backPressed = _backQueued;
    _backQueued = false;
    for (KeyState& state : _keys) {
        state.pressed = state.queued;
        state.held = state.down || state.queued;
        state.queued = false;
    }
}

} // namespace platform
