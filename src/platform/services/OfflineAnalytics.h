#pragma once

#include "platform/services/Analytics.h"
#include "platform/services/JsonLinesFile.h"
#include "platform/services/ServiceSettings.h"

namespace platform {

class Engine;

// The analytics sink as a file: each event is appended to "analytics.jsonl" in the data folder with its
// parameters, the UTC time and the frame.
class OfflineAnalytics : public IAnalytics {
public:
    static constexpr const char* EventsFile = "analytics.jsonl";

    OfflineAnalytics(Engine& engine, AnalyticsSettings settings);

    void LogEvent(std::string_view name, const nlohmann::json& parameters) override;
    const std::deque<nlohmann::json>& Events() const { return _events.Lines(); }

private:
    Engine& _engine;
    JsonLinesFile _events;
};

} // namespace platform
