#pragma once

#include "platform/services/JsonLinesFile.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/ServiceSettings.h"

#include <memory>

namespace platform {

class ServicePump;

// Local notifications kept in the data folder instead of the device's tray: the registered channels in
// "notifications/channels.jsonl" and the pending notifications, what would be shown and when, in
// "notifications/pending.jsonl". Initialising takes a frame, as on the device.
class OfflineLocalNotifications : public ILocalNotifications {
public:
    static constexpr const char* ChannelsFile = "notifications/channels.jsonl";
    static constexpr const char* PendingFile = "notifications/pending.jsonl";

    OfflineLocalNotifications(ServicePump& pump, NotificationSettings settings);

    void Initialize(std::vector<NotificationChannel> channels) override;
    bool Initialized() const override { return *_initialized; }
    std::optional<Notification> CreateNotification() override;
    std::shared_ptr<PendingNotification> Schedule(const Notification& notification) override;
    void Update(const PendingNotification& pending) override;
    void CancelAllPendingNotifications() override;

    const std::deque<nlohmann::json>& Channels() const { return _channels.Lines(); }
    const std::deque<nlohmann::json>& Pending() const { return _pending.Lines(); }
    const NotificationSettings& Settings() const { return _settings; }

private:
    static nlohmann::json Line(const PendingNotification& pending);

    ServicePump& _pump;
    NotificationSettings _settings;
    JsonLinesFile _channels;
    JsonLinesFile _pending;
    std::shared_ptr<bool> _initialized = std::make_shared<bool>(false);
    int _lastId = 0;
};

} // namespace platform
