/*
 * Connects call names in content to C++ methods through one table shared by all events: name
 * first, then component type, then a binding that tries the call. Registration fills the table,
 * Read checks names against it, and Invoke looks each call up again on its live target. Types must
 * therefore register their calls before content that names them is read.
 */
#include "app/SceneEvent.h"

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

// A function-local static is built on first use, so registration does not depend on the
// initialization order of other statics.
std::map<std::string, std::map<std::type_index, SceneEvent::Binding>, std::less<>>& SceneEvent::Methods() {
    static std::map<std::string, std::map<std::type_index, Binding>, std::less<>> methods;
    return methods;
}

bool SceneEvent::CallOn(platform::Component& target, std::string_view name) {
    auto found = Methods().find(name);
    if (found == Methods().end()) return false;
    // Bindings cast dynamically, so a base type's binding also accepts derived components.
    // Stopping at the first match keeps one call from running twice when both types offer the
    // name.
    for (const auto& [type, binding] : found->second)
        if (binding(target)) return true;
    return false;
}

void SceneEvent::Invoke() {
    Handlers.Raise();
    for (const Call& call : _calls) {
        platform::Component* target = call.target.Get();
        if (!target) {
            platform::Engine::Current().Log().Warning("A scene event's target for '" + call.name +
                                                      "' is gone");
            // A missing target costs only its own call; the rest of the list still runs.
            continue;
        }
        if (!CallOn(*target, call.name))
            platform::Engine::Current().Log().Warning("'" + target->TypeName() + "' offers no call '" +
                                                      call.name + "'");
    }
}

bool SceneEvent::Read(platform::FieldReader& fields, std::string_view key) {
    return fields.ReadRecords(key, _calls, [](platform::FieldReader& record, Call& call) {
        record.Require("target", call.target);
        record.Require("call", call.name);
        // This proves only that some type offers the name. Whether the target's own type does
        // shows up in Invoke, as a warning.
        if (!Methods().contains(call.name))
            record.Fail("call", "no component offers a call '" + call.name + "'");
    });
}
