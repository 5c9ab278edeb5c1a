/*
 * Turns the pointer callbacks of a button into paired press and release events; lifting,
 * cancelling and disabling share one exit.
 */
#include "simulation/HoldButton.h"

#include "platform/ComponentRegistry.h"

void HoldButton::PointerDown(glm::vec2 screen) {
    Button::PointerDown(screen);
    _held = true;
    Pressed.Raise();
}

void HoldButton::PointerUp(glm::vec2 screen, bool over) {
    Button::PointerUp(screen, over);
    Release();
}

void HoldButton::PointerCancel() {
    Button::PointerCancel();
    Release();
}

void HoldButton::OnDisable() { Release(); }

void HoldButton::Release() {
    if (!_held) return;
    // Cleared before the event, so a listener that switches the button off comes back here without
    // a second release.
    _held = false;
    Released.Raise();
}

void HoldButton::Register(platform::ComponentRegistry& registry) {
    registry.Register<HoldButton>("HoldButton", [](HoldButton& button, platform::FieldReader& fields) {
        ReadCommonFields(button, fields);
    });
}
