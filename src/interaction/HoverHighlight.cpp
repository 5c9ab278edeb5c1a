/*
 * Looks up in each late update the object a press at the mouse position would take and moves the
 * glow there when it changes. The lookup is the input controller's own, so the glow and the grab
 * agree, and Light switches the old renderers off before it lights new ones.
 */
#include "interaction/HoverHighlight.h"

#include "interaction/InputController.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"

#include <nlohmann/json.hpp>

void HoverHighlight::LateUpdate() {
    const platform::Input& input = Engine().Input();
    // A controller on the same object takes precedence over the class-wide one.
    const InputController* controller = GetComponent<InputController>();
    if (!controller) controller = InputController::Instance();
    platform::SceneObject* under = nullptr;
    if (controller && input.TouchCount() == 0 && input.HoverPosition())
        under = controller->ObjectAt(*input.HoverPosition());
    // The second test covers a lit object that is gone: _lit then reads null just like under, yet
    // some renderers may still glow.
    if (under != _lit.Get() || (!under && !_glowing.empty())) Light(under);
}

void HoverHighlight::OnDisable() { Light(nullptr); }

void HoverHighlight::Light(platform::SceneObject* object) {
    for (const auto& renderer : _glowing)
        if (renderer) renderer->SetGlow(0);
    _glowing.clear();
    _lit = object;
    if (!object) return;
    // The touch area and what it carries: a charging handle glows with the carrier it moves.
    for (platform::Renderer* renderer : object->GetComponentsInChildren<platform::Renderer>()) {
        renderer->SetGlow(1);
        _glowing.emplace_back(renderer);
    }
}

void HoverHighlight::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Lit"] = _lit ? nlohmann::json(_lit->Name()) : nlohmann::json(nullptr);
}

void HoverHighlight::Register(platform::ComponentRegistry& registry) {
    registry.Register<HoverHighlight>("HoverHighlight");
}
