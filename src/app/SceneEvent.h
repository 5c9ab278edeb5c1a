#pragma once

#include "platform/Event.h"
#include "platform/Object.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace platform {
class Component;
class FieldReader;
} // namespace platform

// An event that content wires up: a list of calls, each a named method of a component, made in order when
// it is invoked, after the handlers code subscribed. Content:
//   "onClick": [{"target": "@Settings:SettingsPanel", "call": "Show"}]
// The methods content may name are registered per component type (RegisterCall).
class SceneEvent {
public:
    using Method = std::function<void(platform::Component&)>;

    // Handlers added from code.
    platform::Event<> Handlers;

    void Invoke();
    std::size_t CallCount() const { return _calls.size(); }

    // Reads the calls under `key`; a call no type offers fails with the place in the file.
    bool Read(platform::FieldReader& fields, std::string_view key);

    // Lets content call `name` on components of type T.
    template <class T>
    static void RegisterCall(std::string name, std::function<void(T&)> method) {
        // Registering again (a new engine) replaces the type's method.
        Methods()[std::move(name)][typeid(T)] = [method = std::move(method)](platform::Component& component) {
            if (auto* typed = dynamic_cast<T*>(&component)) {
                method(*typed);
                return true;
            }
            return false;
        };
    }

private:
    using Binding = std::function<bool(platform::Component&)>;
    struct Call {
        platform::Ref<platform::Component> target;
        std::string name;
    };
    static std::map<std::string, std::map<std::type_index, Binding>, std::less<>>& Methods();
    static bool CallOn(platform::Component& target, std::string_view name);

    std::vector<Call> _calls;
};
