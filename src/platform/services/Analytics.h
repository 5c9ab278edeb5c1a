#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace platform {

// The analytics event sink: an event name and its parameters (a JSON object, maybe empty).
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void LogEvent(std::string_view name, const nlohmann::json& parameters) = 0;
};

} // namespace platform
