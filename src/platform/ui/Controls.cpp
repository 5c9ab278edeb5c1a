/*
 * Implements a button, a toggle and a slider on a shared base that remembers whether a finger is
 * down. The button and toggle act when the finger is lifted over them, while the slider follows
 * the press and every drag. The toggle and slider each have a setter that raises ValueChanged only
 * on a real change, built on a quiet one that stores the value and updates the visuals. Loading
 * from content writes the fields directly, without events.
 */
#include "platform/ui/Controls.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

// --- selectable ---

bool Selectable::IsInteractable() const {
    // The groups are asked on every call, so locking a parent takes effect without touching the
    // control itself.
    return _interactable && IsActiveAndEnabled() && !IsDestroyed() && CanvasGroup::InteractableAt(Object());
}

void Selectable::PointerDown(glm::vec2 screen) {
    (void)screen;
    _pressed = true;
}

void Selectable::PointerUp(glm::vec2 screen, bool over) {
    (void)screen;
    (void)over;
    _pressed = false;
}

void Selectable::ReadCommonFields(Selectable& selectable, FieldReader& fields) {
    fields.Read("interactable", selectable._interactable);
}

// --- button ---

void Button::Press() {
    // Checks for itself because it is called from code; PointerUp raises Click on `over` alone.
    if (IsInteractable()) Click.Raise();
}

void Button::PointerUp(glm::vec2 screen, bool over) {
    Selectable::PointerUp(screen, over);
    if (over) Click.Raise();
}

void Button::Register(ComponentRegistry& registry) {
    registry.Register<Button>("Button", [](Button& button, FieldReader& fields) { ReadCommonFields(button, fields); });
}

// --- toggle ---

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    // State and graphic are updated before the event, so a handler that reads IsOn sees the new
    // value.
    SetIsOnWithoutNotify(on);
    ValueChanged.Raise(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowState();
}

void Toggle::ShowState() {
    if (SceneObject* graphic = _graphic.Get()) graphic->SetActive(_isOn);
}

void Toggle::PointerUp(glm::vec2 screen, bool over) {
    Selectable::PointerUp(screen, over);
    if (over) SetIsOn(!_isOn);
}

void Toggle::WriteState(nlohmann::json& state) const {
    Selectable::WriteState(state);
    state["isOn"] = _isOn;
}

void Toggle::Register(ComponentRegistry& registry) {
    registry.Register<Toggle>("Toggle", [](Toggle& toggle, FieldReader& fields) {
        ReadCommonFields(toggle, fields);
        fields.Read("isOn", toggle._isOn);
        fields.Read("graphic", toggle._graphic);
    });
}

// --- slider ---

void Slider::SetRange(float min, float max) {
    _min = min;
    // A maximum below the minimum collapses the range, as std::clamp needs ordered bounds:
    // SetRange(5, 2) gives 5..5 and a value of 5. The value is fitted to the new range without
    // raising ValueChanged.
    _max = std::max(min, max);
    SetValueWithoutNotify(_value);
}

float Slider::Clamped(float value) const {
    value = std::clamp(value, _min, _max);
    return _wholeNumbers ? std::round(value) : value;
}

void Slider::SetValue(float value) {
    const float before = _value;
    SetValueWithoutNotify(value);
    // Compares the stored values, not the argument: at a maximum of 1, SetValue(2) changes nothing
    // and raises nothing.
    if (_value != before) ValueChanged.Raise(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    _value = Clamped(value);
    ShowValue();
}

// In a range of 2..6 the value 3 gives 0.25; an empty range gives 0 instead of dividing by zero.
float Slider::NormalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0.f; }

void Slider::ShowValue() {
    const float at = NormalizedValue();
    // Only the x anchors move; the vertical layout set in content is kept.
    if (RectTransform* fill = _fillRect.Get()) fill->SetAnchorMax({at, fill->AnchorMax().y});
    if (RectTransform* handle = _handleRect.Get()) {
        handle->SetAnchorMin({at, handle->AnchorMin().y});
        handle->SetAnchorMax({at, handle->AnchorMax().y});
    }
}

void Slider::SetFromScreen(glm::vec2 screen) {
    const UiPlacement placement = PlaceUi(Object());
    const float width = placement.rect.Size().x;
    if (width <= 0) return;
    // With a rectangle from -100 to 100, a touch at local x 50 gives 0.75. A drag past either end
    // stays at that end.
    SetNormalizedValue(std::clamp((placement.ToLocal(screen).x - placement.rect.min.x) / width, 0.f, 1.f));
}

void Slider::PointerDown(glm::vec2 screen) {
    Selectable::PointerDown(screen);
    SetFromScreen(screen);
}

void Slider::PointerDrag(glm::vec2 screen) { SetFromScreen(screen); }

void Slider::WriteState(nlohmann::json& state) const {
    Selectable::WriteState(state);
    state["value"] = _value;
}

void Slider::Register(ComponentRegistry& registry) {
    registry.Register<Slider>("Slider", [](Slider& slider, FieldReader& fields) {
        ReadCommonFields(slider, fields);
        fields.Read("minValue", slider._min);
        fields.Read("maxValue", slider._max);
        if (slider._max < slider._min) fields.Fail("maxValue", "must not be below minValue");
        fields.Read("wholeNumbers", slider._wholeNumbers);
        fields.Read("value", slider._value);
        // Has to wait until the range and wholeNumbers are read, since Clamped uses them. The
        // rectangles are not known yet; Awake moves them to the value.
        slider._value = slider.Clamped(slider._value);
        fields.Read("fillRect", slider._fillRect);
        fields.Read("handleRect", slider._handleRect);
    });
}

} // namespace platform
