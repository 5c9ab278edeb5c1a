#pragma once

#include "platform/ObjectTemplate.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string_view>

namespace core_test {

// An object template written inline in a test.
inline platform::ObjectTemplate Template(std::string_view json) {
    return {std::make_shared<const nlohmann::json>(nlohmann::json::parse(json)), "inline template", ""};
}

} // namespace core_test
