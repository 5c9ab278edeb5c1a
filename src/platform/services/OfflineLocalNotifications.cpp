/*
 * Stores notification channels and pending notifications as JSON lines. After Initialize a frame
 * must start before CreateNotification gives out a blank notification; Schedule then assigns an id
 * and appends a line, while Update and cancelling replace the whole list of pending lines.
 */
#include "platform/services/OfflineLocalNotifications.h"

#include "platform/Engine.h"
#include "platform/services/CalendarText.h"
#include "platform/services/ServicePump.h"

namespace platform {

OfflineLocalNotifications::OfflineLocalNotifications(ServicePump& pump, NotificationSettings settings)
    : _pump(pump),
      _settings(settings),
      _channels(pump.Engine().Data(), pump.Engine().Log(), ChannelsFile, settings.maxEntries),
      _pending(pump.Engine().Data(), pump.Engine().Log(), PendingFile, settings.maxEntries) {
    // Numbering continues after the highest id on file, so a new notification does not share an id
    // with one from an earlier run: with 3 and 7 on file, the next is 8. Lines without an integer
    // id are passed over.
    for (const auto& line : _pending.Lines())
        if (line.contains("id") && line["id"].is_number_integer())
            _lastId = std::max(_lastId, line["id"].get<int>());
}

void OfflineLocalNotifications::Initialize(std::vector<NotificationChannel> channels) {
    std::deque<nlohmann::json> lines;
    for (const auto& channel : channels)
        lines.push_back({{"id", channel.id}, {"name", channel.name}, {"description", channel.description}});
    // The given channels replace the stored ones; they are not merged.
    _channels.Replace(std::move(lines));
    // Answered on the main thread a frame later; a flag the service outlives is what it sets.
    _pump.RunOnNextFrame([initialized = _initialized] { *initialized = true; });
}

std::optional<Notification> OfflineLocalNotifications::CreateNotification() {
    if (!Initialized()) return std::nullopt;
    return Notification{};
}

std::shared_ptr<PendingNotification> OfflineLocalNotifications::Schedule(const Notification& notification) {
    auto pending = std::make_shared<PendingNotification>();
    pending->id = ++_lastId;
    pending->notification = notification;
    _pending.Append(Line(*pending));
    return pending;
}

void OfflineLocalNotifications::Update(const PendingNotification& pending) {
    // Lines() is read-only, so a copy is edited and put back. If no line has the id, nothing is
    // added.
    std::deque<nlohmann::json> lines = _pending.Lines();
    // A line without an id reads as 0, which matches no scheduled notification because ids start
    // at 1.
    for (auto& line : lines)
        if (line.value("id", 0) == pending.id) line = Line(pending);
    _pending.Replace(std::move(lines));
}

void OfflineLocalNotifications::CancelAllPendingNotifications() { _pending.Replace({}); }

nlohmann::json OfflineLocalNotifications::Line(const PendingNotification& pending) {
    const Notification& n = pending.notification;
    nlohmann::json line{{"id", pending.id},
                        {"channel", n.group},
                        {"title", n.title},
                        {"body", n.body},
                        {"deliveryTime", CalendarText(n.deliveryTime)},
                        {"smallIcon", n.smallIcon},
                        {"largeIcon", n.largeIcon},
                        {"reschedule", pending.reschedule}};
    // Without a badge number the key is left out rather than written as null.
    if (n.badgeNumber) line["badgeNumber"] = *n.badgeNumber;
    return line;
}

} // namespace platform
