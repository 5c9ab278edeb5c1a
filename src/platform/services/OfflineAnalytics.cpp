/*
 * Turns each analytics event into one JSON object and appends it to a lines file in the engine's
 * data folder.
 */
#include "platform/services/OfflineAnalytics.h"

#include "platform/Engine.h"
#include "platform/services/CalendarText.h"

namespace platform {

OfflineAnalytics::OfflineAnalytics(Engine& engine, AnalyticsSettings settings)
    : _engine(engine),
      _events(engine.Data(), engine.Log(), EventsFile, settings.maxEntries) {}

void OfflineAnalytics::LogEvent(std::string_view name, const nlohmann::json& parameters) {
    // Parameters that are not a JSON object, null included, are recorded as an empty object.
    nlohmann::json line{{"event", name},
                        {"parameters", parameters.is_object() ? parameters : nlohmann::json::object()},
                        {"utc", CalendarText(_engine.Clock().UtcNow()) + "Z"},
                        {"frame", _engine.Clock().FrameCount()}};
    _events.Append(std::move(line));
}

} // namespace platform
