#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Lifecycle.h"

#include <nlohmann/json.hpp>

namespace platform {

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    Lifecycle::EnabledChanged(*this);
}

void Component::Destroy() { Engine().Destroy(*this); }

RoutineHandle Component::StartRoutine(Routine routine) {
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
