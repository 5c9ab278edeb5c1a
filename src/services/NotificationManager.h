#pragma once

#include "core/Singleton.h"
#include "platform/Routine.h"

#include <chrono>
#include <optional>
#include <string>

namespace platform {
class ComponentRegistry;
class ILocalNotifications;
} // namespace platform

// Schedules the reminders: every start replaces the pending ones with an evening reminder (tomorrow at
// `playReminderHour`) and an inactivity reminder three days ahead; each daily-reward collection adds a
// reminder one day later. Content:
//   {"type": "NotificationManager", "playReminderHour": 21, "smallIconName": "icon_0", "largeIconName":
//   "icon_1"}
class NotificationManager : public Singleton<NotificationManager> {
public:
    static constexpr const char* CHANNEL_EVERY_DAY_9PM = "channel_every_day_9pm";
    static constexpr const char* CHANNEL_DAILY_REWARD = "channel_daily_rewards";
    static constexpr const char* CHANNEL_AFTER_3_DAYS = "channel_after_3_days";

    void ScheduleNotification_Every_Day_Play_9PM();
    void ScheduleNotification_3_days();
    void ScheduleNotificationForDailyReward();
    void ScheduleNotificationForGameReminder(const std::string& channel, const std::string& title,
                                             const std::string& description);
    void ScheduleNotificationForUnactivity(int daysIncrement, const std::string& channel,
                                           const std::string& title, const std::string& description);
    // `deliveryTime` is a local time (the engine's Clock::LocalNow).
    void SendNotification(const std::string& title, const std::string& body,
                          std::chrono::system_clock::time_point deliveryTime, std::optional<int> badgeNumber,
                          bool reschedule, const std::string& channelId, const std::string& smallIcon,
                          const std::string& largeIcon);

    bool NotificationsRequested() const { return _notificationsRequested; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnInit() override;
    void Start() override;

private:
    platform::ILocalNotifications& Service() const;
    std::string Title() const;
    platform::Routine RequestOnStart();

    int playReminderHour = 21;
    std::string smallIconName = "icon_0";
    std::string largeIconName = "icon_1";
    bool _notificationsRequested = false;
};
