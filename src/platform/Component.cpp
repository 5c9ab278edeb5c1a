/*
 * Carries a component's requests to the engine: enabling goes through Lifecycle, destruction
 * through the engine, and routines through the engine's scheduler with the component as their
 * owner.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Lifecycle.h"

#include <nlohmann/json.hpp>

namespace platform {

Component::~Component() {
    // Normally its routines ended with its teardown; none may go on pointing at a deleted component.
    if (_routineCount > 0)
        if (platform::Engine* engine = platform::Engine::CurrentOrNull()) engine->Routines().StopAll(*this);
}

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    // Stored before the call so that whatever Lifecycle runs already sees the new value.
    _enabled = enabled;
    Lifecycle::EnabledChanged(*this);
}

void Component::Destroy() { Engine().Destroy(*this); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Only the object's state counts here, so a disabled component on an active object can still
    // start routines. A refusal returns an empty handle.
    if (IsDestroyed() || !_object->ActiveInHierarchy()) {
        Log().Warning("Cannot start a routine on '" + _object->Path() + "': its object is inactive or destroyed");
        return {};
    }
    return Engine().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& routine) { Engine().Routines().Stop(routine); }

void Component::StopAllRoutines() { Engine().Routines().StopAll(*this); }

void Component::WriteState(nlohmann::json& state) const { state["enabled"] = _enabled; }

} // namespace platform
