#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <iterator>
#include <string>
#include <type_traits>

namespace platform {
class Transform;
}

// Class-wide helpers on sequences, transforms and dates; the saved-build code adds its own here.
namespace ExtensionsUtils {

// Index of the first element with the smallest selector value (ties keep the earlier element); 0 for an
// empty sequence. Any sequence a range-for can walk (plain iteration: clang 14 cannot check libstdc++'s
// range concepts on views).
template <class Sequence, class Selector>
std::size_t FindMinIndex(Sequence&& sequence, Selector selector) {
    using Value = std::decay_t<std::invoke_result_t<Selector&, decltype(*std::begin(sequence))>>;
    std::optional<Value> smallest;
    std::size_t smallestIndex = 0;
    std::size_t index = 0;
    for (auto&& element : sequence) {
        Value value = std::invoke(selector, element);
        if (!smallest || value < *smallest) {
            smallest = std::move(value);
            smallestIndex = index;
        }
        ++index;
    }
    return smallestIndex;
}

// Names of the transform's object and its ancestors joined with "/", root first.
std::string GetFullPath(const platform::Transform& transform);

// Day of the week, Monday = 1 … Saturday = 6, Sunday = 7.
int ToWeekOfDay(std::chrono::year_month_day date);
int ToWeekOfDay(std::chrono::sys_days date);

} // namespace ExtensionsUtils
