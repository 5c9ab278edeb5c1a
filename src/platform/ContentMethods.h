#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform {

class Component;
class SceneObject;

// What a call from content passes along: nothing, a whole number, a number or a text.
using ContentArgument = std::variant<std::monostate, int, float, std::string>;

// The methods of components that content may call by name (an animation clip's events, for example).
// A method registered for a type answers on that type and on every type derived from it.
class ContentMethods {
public:
    // `method` takes nothing, an int, a float or a string; a missing argument arrives as 0 or "".
    template <class T, class Arg>
    void Add(std::string name, void (T::*method)(Arg)) {
        using Plain = std::remove_cvref_t<Arg>;
        static_assert(std::is_same_v<Plain, int> || std::is_same_v<Plain, float> ||
                          std::is_same_v<Plain, std::string>,
                      "content can pass an int, a float or a string");
        Add(std::move(name), [method](Component& component, const ContentArgument& argument) {
            auto* target = dynamic_cast<T*>(&component);
            if (target) (target->*method)(Convert<Plain>(argument));
            return target != nullptr;
        });
    }
    template <class T>
    void Add(std::string name, void (T::*method)()) {
        Add(std::move(name), [method](Component& component, const ContentArgument&) {
            auto* target = dynamic_cast<T*>(&component);
            if (target) (target->*method)();
            return target != nullptr;
        });
    }

    bool Has(std::string_view name) const { return _methods.contains(std::string(name)); }

    // Calls the method on every enabled component of `object` that has it; the number of calls made.
    // Components added or removed by a call are neither called nor missed.
    int Send(SceneObject& object, std::string_view name, const ContentArgument& argument) const;

private:
    using Invoker = std::function<bool(Component&, const ContentArgument&)>;

    void Add(std::string name, Invoker invoker) { _methods[std::move(name)].push_back(std::move(invoker)); }

    template <class Plain>
    static Plain Convert(const ContentArgument& argument) {
        if constexpr (std::is_same_v<Plain, std::string>) {
            const auto* text = std::get_if<std::string>(&argument);
            return text ? *text : std::string();
        } else {
            if (const auto* whole = std::get_if<int>(&argument)) return static_cast<Plain>(*whole);
            if (const auto* number = std::get_if<float>(&argument)) return static_cast<Plain>(*number);
            return Plain{};
        }
    }

    std::unordered_map<std::string, std::vector<Invoker>> _methods;
};

} // namespace platform
