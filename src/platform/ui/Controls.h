#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <glm/glm.hpp>

namespace platform {

class ComponentRegistry;
class FieldReader;
class RectTransform;

// Base of the controls a touch can work: the UI system hands a control the touches that began over it
// (over one of the graphics under it that are raycast targets). Content field: "interactable" (true).
class Selectable : public Component {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // Interactable, active and not locked by a canvas group above it.
    bool IsInteractable() const;
    // A finger that began over it is still down.
    bool Pressed() const { return _pressed; }

    // Screen points, pixels from the bottom-left corner of the game's screen.
    virtual void PointerDown(glm::vec2 screen);
    virtual void PointerDrag(glm::vec2 screen) { (void)screen; }
    // `over`: the finger was lifted over the control.
    virtual void PointerUp(glm::vec2 screen, bool over);
    virtual void PointerCancel() { _pressed = false; }

protected:
    static void ReadCommonFields(Selectable& selectable, FieldReader& fields);

private:
    bool _interactable = true;
    bool _pressed = false;
};

// Clicked when a finger that went down over it is lifted over it. Content: {"type": "Button"}.
class Button : public Selectable {
public:
    Event<> Click;
    // The click's handlers, for code that adds and clears them.
    Event<>& OnClick() { return Click; }
    // Clicks it as a tap would (nothing when it is not interactable).
    void Press();

    void PointerUp(glm::vec2 screen, bool over) override;
    static void Register(ComponentRegistry& registry);
};

// Flips on a click; `graphic` (a check mark) is shown while it is on. Content:
//   {"type": "Toggle", "isOn": true, "graphic": "@Checkmark"}
class Toggle : public Selectable {
public:
    Event<bool> ValueChanged;

    bool IsOn() const { return _isOn; }
    // Raises ValueChanged when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // The object shown while it is on.
    void SetGraphic(SceneObject* graphic) {
        _graphic = graphic;
        ShowState();
    }

    void PointerUp(glm::vec2 screen, bool over) override;
    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void Awake() override { ShowState(); }

private:
    void ShowState();
    bool _isOn = true;
    Ref<SceneObject> _graphic;
};

// A value between `minValue` and `maxValue`, set by pressing and dragging along its rectangle from left
// (min) to right (max). The fill's right edge and the handle follow the value. Content:
//   {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 0.5, "wholeNumbers": false,
//    "fillRect": "@Fill", "handleRect": "@Handle"}
class Slider : public Selectable {
public:
    Event<float> ValueChanged;

    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole) { _wholeNumbers = whole; }
    float Value() const { return _value; }
    // Clamped (and rounded with whole numbers); raises ValueChanged when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized) { SetValue(_min + (_max - _min) * normalized); }
    // The rectangles that follow the value: the fill's right edge, the handle.
    void SetFillRect(RectTransform* fill) {
        _fillRect = fill;
        ShowValue();
    }
    void SetHandleRect(RectTransform* handle) {
        _handleRect = handle;
        ShowValue();
    }

    void PointerDown(glm::vec2 screen) override;
    void PointerDrag(glm::vec2 screen) override;
    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void Awake() override { ShowValue(); }

private:
    float Clamped(float value) const;
    void SetFromScreen(glm::vec2 screen);
    void ShowValue();

    float _min = 0;
    float _max = 1;
    float _value = 0;
    bool _wholeNumbers = false;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
};

} // namespace platform
