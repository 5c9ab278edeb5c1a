#include "platform/ComponentCast.h"

#include <mutex>
#include <unordered_map>

namespace platform::detail {

std::uint32_t ComponentTypeSlot(std::type_index type) {
    // Process-wide, as the tables it indexes are: a type keeps its number across engines.
    static std::mutex guard;
    static std::unordered_map<std::type_index, std::uint32_t> slots;
    const std::lock_guard lock(guard);
    auto [entry, added] = slots.try_emplace(type, static_cast<std::uint32_t>(slots.size() + 1));
    return entry->second;
}

} // namespace platform::detail
