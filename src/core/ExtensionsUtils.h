#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace platform {
class SceneObject;
class Transform;
}
class SaveNode;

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

// A snapshot of the object and its subtree for a saved build, under `parent`: a node per object with its
// name and own active flag, a part from every configured save-part factory that has one for it, and its
// children in order. Objects whose name matches an entry of `ignoreNames` (ignoring letter case) are
// left out with their subtrees; none when that is the object itself.
std::unique_ptr<SaveNode> ToSave(platform::SceneObject& object, SaveNode* parent,
                                 std::span<const std::string> ignoreNames);

// Day of the week, Monday = 1 … Saturday = 6, Sunday = 7.
int ToWeekOfDay(std::chrono::year_month_day date);
int ToWeekOfDay(std::chrono::sys_days date);

} // namespace ExtensionsUtils
