#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace platform {

// Component type checks are the engine's most frequent look-up (every GetComponent of the UI, the gun and
// its parts, every frame). A component's own (most derived) type fixes whether it is a T and where its T
// part lies, so the answer is found once per pair of types by dynamic_cast and kept as a pointer offset,
// under a small number given to each component type when its first component is attached.
namespace detail {
inline constexpr std::ptrdiff_t CastNotChecked = std::numeric_limits<std::ptrdiff_t>::max();
inline constexpr std::ptrdiff_t CastFails = std::numeric_limits<std::ptrdiff_t>::min();

// The number of a component type, from 1; 0 is no type (a component not attached through an object).
std::uint32_t ComponentTypeSlot(std::type_index type);

// Offsets from a component to its T part, by type slot. One table per thread: game code is main-thread
// code, but nothing here may race if another thread looks components up.
template <class T>
std::vector<std::ptrdiff_t>& CastOffsets() {
    thread_local std::vector<std::ptrdiff_t> offsets;
    return offsets;
}

// `component` is a Component* whose type slot is `slot`; C stays a template parameter so that callers
// need the complete Component only where they cast.
template <class T, class C>
T* CastComponent(C* component, std::uint32_t slot) {
    if (slot == 0) return dynamic_cast<T*>(component);
    std::vector<std::ptrdiff_t>& offsets = CastOffsets<T>();
    if (slot >= offsets.size()) offsets.resize(slot + 1, CastNotChecked);
    std::ptrdiff_t& offset = offsets[slot];
    char* const at = reinterpret_cast<char*>(component);
    if (offset == CastNotChecked) {
        T* typed = dynamic_cast<T*>(component);
        offset = typed ? reinterpret_cast<char*>(const_cast<std::remove_cv_t<T>*>(typed)) - at : CastFails;
    }
    return offset == CastFails ? nullptr : reinterpret_cast<T*>(at + offset);
}
} // namespace detail

} // namespace platform
