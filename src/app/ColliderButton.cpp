/*
 * Turns the first touch into a click on a 2D collider in the world. Update keeps a press flag
 * across frames: a touch that begins on the collider sets it, and a touch that ends there while it
 * is set makes the onClick calls. Over does the hit test through the main camera, and says no when
 * the camera or the collider is absent.
 */
#include "app/ColliderButton.h"

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/Physics2D.h"

#include <nlohmann/json.hpp>

bool ColliderButton::Over(glm::vec2 screen) const {
    platform::Camera* camera = platform::Camera::Main();
    auto* collider = GetComponent<platform::Collider2D>();
    if (!camera || !collider) return false;
    // The collider's plane: the button's own distance from the camera.
    const float depth = camera->WorldToScreenPoint(Transform().Position()).z;
    // Under a perspective camera the world point below a pixel depends on the depth, so the
    // button's own depth goes into the conversion.
    const glm::vec3 world = camera->ScreenToWorldPoint({screen, depth});
    return collider->OverlapPoint(glm::vec2(world));
}

void ColliderButton::Update() {
    const platform::Input& input = Engine().Input();
    if (input.TouchCount() == 0) {
        _pressed = false;
        return;
    }
    const platform::Touch& touch = input.GetTouch(0);
    // A finger over the UI belongs to the UI, down or up.
    if (input.IsOverUi(touch)) {
        // Dropping the press here means a finger that slides over the UI and back no longer
        // clicks.
        _pressed = false;
        return;
    }
    switch (touch.phase) {
    case platform::TouchPhase::Began: _pressed = Over(touch.position); break;
    case platform::TouchPhase::Ended:
        // Whether the button takes clicks is asked only on release. Sliding off the collider and
        // back while down still clicks.
        if (_pressed && _intractable && Over(touch.position)) onClick.Invoke();
        _pressed = false;
        break;
    case platform::TouchPhase::Canceled: _pressed = false; break;
    default: break;
    }
}

void ColliderButton::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Intractable"] = _intractable;
}

void ColliderButton::Register(platform::ComponentRegistry& registry) {
    registry.Register<ColliderButton>("ColliderButton",
                                      [](ColliderButton& button, platform::FieldReader& fields) {
                                          fields.Read("Intractable", button._intractable);
                                          button.onClick.Read(fields, "onClick");
                                      });
}
