#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

// A notification to be shown at `deliveryTime`, a local time (see Clock::LocalNow).
struct Notification {
    std::string title;
    std::string body;
    std::string group; // the channel
    std::chrono::system_clock::time_point deliveryTime;
    std::string smallIcon;
    std::string largeIcon;
    std::optional<int> badgeNumber;
};

// A scheduled notification waiting for its time.
struct PendingNotification {
    int id = 0;
    Notification notification;
    bool reschedule = false; // shown again after the device restarts
};

// The device's local notifications.
class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;

    // Registers the channels; Initialized() turns true a frame or so later.
    virtual void Initialize(std::vector<NotificationChannel> channels) = 0;
    virtual bool Initialized() const = 0;
    // None when the service cannot make one (not initialised, notifications off).
    virtual std::optional<Notification> CreateNotification() = 0;
    virtual std::shared_ptr<PendingNotification> Schedule(const Notification& notification) = 0;
    // Writes a change of a pending entry (its reschedule flag) through.
    virtual void Update(const PendingNotification& pending) = 0;
    virtual void CancelAllPendingNotifications() = 0;
};

} // namespace platform
