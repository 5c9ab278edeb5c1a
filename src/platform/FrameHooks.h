#pragma once

#include <cstdint>
#include <type_traits>

namespace platform {

class Component;

// The per-frame hooks a component type overrides. The engine ticks a component only for the hooks its type
// has, so the many components that only react to touches and events cost nothing per frame.
enum FrameHook : std::uint8_t { NoFrameHook = 0, UpdateHook = 1, LateUpdateHook = 2 };

namespace detail {
// Found at compile time, when a component is added: `&C::Update` has the type "pointer to member of the
// class that declares the Update found in C", so it is Component's own exactly when no class between C
// and Component overrides it. (Comparing the values of pointers to virtual members would not tell this
// portably.) The probe derives from C to be allowed to name the protected hooks; a hook it cannot name was
// made private by an override, so it counts as overridden.
template <class C>
struct FrameHookProbe : C {
    static constexpr bool Overrides(FrameHook hook) {
        if (hook == UpdateHook) {
            if constexpr (requires { &FrameHookProbe::Update; })
                return !std::is_same_v<decltype(&FrameHookProbe::Update), void (Component::*)()>;
            else
                return true;
        }
        if constexpr (requires { &FrameHookProbe::LateUpdate; })
            return !std::is_same_v<decltype(&FrameHookProbe::LateUpdate), void (Component::*)()>;
        else
            return true;
    }
};
} // namespace detail

template <class C>
constexpr std::uint8_t FrameHooksOf() {
    // A final class cannot be probed: it is ticked for both.
    if constexpr (std::is_final_v<C>) {
        return UpdateHook | LateUpdateHook;
    } else {
        using Probe = detail::FrameHookProbe<C>;
        return static_cast<std::uint8_t>((Probe::Overrides(UpdateHook) ? UpdateHook : 0) |
                                         (Probe::Overrides(LateUpdateHook) ? LateUpdateHook : 0));
    }
}

} // namespace platform
