/*
 * Plans local notifications through the platform's notification service. Start hands the channels
 * to the service, while a routine begun in OnInit waits for it to be ready, clears what is pending
 * and plans the evening and inactivity reminders. Those two and the daily-reward reminder differ
 * only in channel, text and delivery time, and they all end in SendNotification.
 */
#include "services/NotificationManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/OutsideServices.h"

namespace {
constexpr const char* EveningBody = "Start shooting again! Let's play!";
constexpr const char* InactivityBody = "It's time to play game. Let's enjoy!";
constexpr const char* DailyRewardBody = "Get your daily bonus!";
} // namespace

platform::ILocalNotifications& NotificationManager::Service() const {
    return platform::OutsideServices::Of(Engine()).LocalNotifications();
}

// The app's display name as the device knows it.
std::string NotificationManager::Title() const {
    return platform::OutsideServices::Of(Engine()).Settings().notifications.appName;
}

void NotificationManager::Start() {
    // These ids must match the ones passed when scheduling, as SendNotification uses the channel
    // id as the notification's group.
    Service().Initialize({{CHANNEL_EVERY_DAY_9PM, "Daily 9PM", "Let's play!"},
                          {CHANNEL_DAILY_REWARD, "Daily Rewards", "Collect daily reward"},
                          {CHANNEL_AFTER_3_DAYS, "Reminder Channel", "Let's play!"}});
}

void NotificationManager::OnInit() {
    Singleton<NotificationManager>::OnInit();
    StartRoutine(RequestOnStart());
}

platform::Routine NotificationManager::RequestOnStart() {
    // The routine is started from OnInit and does not count on Start having run: it waits until
    // the service reports that it is initialized.
    co_await platform::Until{[this] { return Service().Initialized(); }};
    if (_notificationsRequested) co_return;
    // Must come before the two schedule calls, or it would drop what they have just planned. It
    // removes a pending daily-reward reminder as well.
    Service().CancelAllPendingNotifications();
    ScheduleNotification_Every_Day_Play_9PM();
    ScheduleNotification_3_days();
    _notificationsRequested = true;
}

void NotificationManager::ScheduleNotification_Every_Day_Play_9PM() {
    ScheduleNotificationForGameReminder(CHANNEL_EVERY_DAY_9PM, Title(), EveningBody);
}

void NotificationManager::ScheduleNotification_3_days() {
    ScheduleNotificationForUnactivity(3, CHANNEL_AFTER_3_DAYS, Title(), InactivityBody);
}

void NotificationManager::ScheduleNotificationForDailyReward() {
    ScheduleNotificationForUnactivity(1, CHANNEL_DAILY_REWARD, Title(), DailyRewardBody);
}

void NotificationManager::ScheduleNotificationForGameReminder(const std::string& channel,
                                                              const std::string& title,
                                                              const std::string& description) {
    using namespace std::chrono;
    // Tomorrow's date, at the reminder hour, local time.
    const auto tomorrow = floor<days>(Engine().Clock().LocalNow() + days(1));
    // Flooring drops the time of day after the step to tomorrow. At 22:30 on the 5th the sum is
    // 22:30 on the 6th, floored to midnight of the 6th, and hour 21 gives 21:00 on the 6th.
    SendNotification(title, description, tomorrow + hours(playReminderHour), std::nullopt, false, channel,
                     smallIconName, largeIconName);
}

void NotificationManager::ScheduleNotificationForUnactivity(int daysIncrement, const std::string& channel,
                                                            const std::string& title,
                                                            const std::string& description) {
    // Unlike the evening reminder this keeps the time of day: with 3, a call at 14:10 is delivered
    // at 14:10 three days later.
    const auto delivery = Engine().Clock().LocalNow() + std::chrono::days(daysIncrement);
    SendNotification(title, description, delivery, std::nullopt, false, channel, smallIconName,
                     largeIconName);
}

void NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                           std::chrono::system_clock::time_point deliveryTime,
                                           std::optional<int> badgeNumber, bool reschedule,
                                           const std::string& channelId, const std::string& smallIcon,
                                           const std::string& largeIcon) {
    std::optional<platform::Notification> notification = Service().CreateNotification();
    // Without a notification from the service the request is dropped silently.
    if (!notification) return;
    notification->title = title;
    notification->body = body;
    // An empty channel id falls back to the evening reminder's channel.
    notification->group = channelId.empty() ? CHANNEL_EVERY_DAY_9PM : channelId;
    notification->deliveryTime = deliveryTime;
    notification->smallIcon = smallIcon;
    notification->largeIcon = largeIcon;
    if (badgeNumber) notification->badgeNumber = badgeNumber;
    auto pending = Service().Schedule(*notification);
    if (!pending) return;
    // The flag belongs to the pending notification that Schedule returns, so it is set afterwards
    // and handed back through Update.
    pending->reschedule = reschedule;
    Service().Update(*pending);
}

void NotificationManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<NotificationManager>(
        "NotificationManager", [](NotificationManager& manager, platform::FieldReader& fields) {
            fields.Read("playReminderHour", manager.playReminderHour);
            fields.Read("smallIconName", manager.smallIconName);
            fields.Read("largeIconName", manager.largeIconName);
            // Checked after reading, because the hour is added to midnight: 24 would move the
            // reminder to the day after tomorrow.
            if (manager.playReminderHour < 0 || manager.playReminderHour > 23)
                fields.Fail("playReminderHour", "expected an hour from 0 to 23");
        });
}
