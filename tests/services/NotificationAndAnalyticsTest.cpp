/*
 * Checks which reminders are waiting after a start of the game or a request, and which analytics
 * events go out while it runs and when it quits. Reminder tests go through StartAt, which sets the
 * calendar, installs the services and creates the manager in that order, and then read the offline
 * service's pending list. The analytics test installs its own services and, after the quit, reads
 * the events back from their file.
 */
#include "platform/services/JsonLinesFile.h"
#include "platform/services/OfflineAnalytics.h"
#include "platform/services/OfflineLocalNotifications.h"
#include "platform/services/OutsideServices.h"
#include "services/AnalyticManager.h"
#include "services/NotificationManager.h"
#include "support/EngineFixture.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

class NotificationTest : public EngineTest {
protected:
    // A start of the game at `localNow` (the device two hours ahead of UTC).
    NotificationManager& StartAt(system_clock::time_point localNow) {
        // The clock is given UTC and an offset, so the local time is turned back first: 23:30
        // local is set as 21:30 UTC and reads as 23:30 again through LocalNow.
        engine->Clock().SetCalendar(localNow - hours(2), hours(2));
        services = &platform::OutsideServices::Install(*engine, {});
        auto& manager = engine->CreateObject("Notifications").AddComponent<NotificationManager>();
        // Gives the new manager a few frames to register its channels and schedule its reminders
        // before a test looks.
        Step(3);
        return manager;
    }
    const std::deque<nlohmann::json>& Pending() { return services->OfflineNotifications().Pending(); }

    // Set by StartAt, which therefore has to run before Pending is used, and again after a
    // Restart.
    platform::OutsideServices* services = nullptr;
};

// A local time, as StartAt expects, chosen to lie after 21:00 so that the evening reminder has to
// move to the next day.
const system_clock::time_point Evening = sys_days{year{2026} / 12 / 24} + hours(23) + minutes(30);

TEST_F(NotificationTest, AStartRegistersTheChannelsAndSchedulesTheEveningAndInactivityReminders) {
    NotificationManager& manager = StartAt(Evening);
    EXPECT_TRUE(manager.NotificationsRequested());
    const auto& channels = services->OfflineNotifications().Channels();
    ASSERT_EQ(channels.size(), 3u);
    const nlohmann::json expected = nlohmann::json::parse(R"([
        {"id": "channel_every_day_9pm", "name": "Daily 9PM", "description": "Let's play!"},
        {"id": "channel_daily_rewards", "name": "Daily Rewards", "description": "Collect daily reward"},
        {"id": "channel_after_3_days", "name": "Reminder Channel", "description": "Let's play!"}])");
    // Compares whole objects by position, so an extra field or a changed order of registration
    // fails too.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(channels[i], expected[i]);

    ASSERT_EQ(Pending().size(), 2u);
    // At 23:30 the evening reminder is for tomorrow's 21:00, not this evening's.
    EXPECT_EQ(Pending()[0]["channel"], "channel_every_day_9pm");
    EXPECT_EQ(Pending()[0]["body"], "Start shooting again! Let's play!");
    EXPECT_EQ(Pending()[0]["deliveryTime"], "2026-12-25T21:00:00");
    EXPECT_EQ(Pending()[1]["channel"], "channel_after_3_days");
    EXPECT_EQ(Pending()[1]["body"], "It's time to play game. Let's enjoy!");
    // Three days after the start to the minute, unlike the evening reminder with its fixed hour.
    EXPECT_EQ(Pending()[1]["deliveryTime"], "2026-12-27T23:30:00");
    for (const auto& pending : Pending()) {
        EXPECT_EQ(pending["title"], "Armory Forge");
        EXPECT_EQ(pending["smallIcon"], "icon_0");
        EXPECT_EQ(pending["largeIcon"], "icon_1");
        EXPECT_EQ(pending["reschedule"], false);
        // The key is left out altogether when no badge is set; a given number does appear, as the
        // 7 does in the empty channel test.
        EXPECT_FALSE(pending.contains("badgeNumber"));
    }
}

TEST_F(NotificationTest, DailyRewardRemindersAddUpUntilTheNextStartReplacesEverything) {
    NotificationManager& manager = StartAt(Evening);
    manager.ScheduleNotificationForDailyReward();
    StepSeconds(60);
    manager.ScheduleNotificationForDailyReward();
    // Two reminders from the start plus one for each request; a second request does not replace
    // the first.
    ASSERT_EQ(Pending().size(), 4u);
    EXPECT_EQ(Pending()[2]["channel"], "channel_daily_rewards");
    EXPECT_EQ(Pending()[2]["body"], "Get your daily bonus!");
    EXPECT_EQ(Pending()[2]["deliveryTime"], "2026-12-25T23:30:00");
    // Each one is due 24 hours after its own request, so the minute stepped between the two shows
    // up as 23:31.
    EXPECT_EQ(Pending()[3]["deliveryTime"], "2026-12-25T23:31:00");

    Restart();
    // The second start is at 23:30 on the 25th, with four reminders scheduled before it. Only its
    // own two may remain, and as 21:00 has passed again the evening one falls on the 26th.
    StartAt(Evening + hours(24));
    ASSERT_EQ(Pending().size(), 2u);
    EXPECT_EQ(Pending()[0]["deliveryTime"], "2026-12-26T21:00:00");
}

TEST_F(NotificationTest, AnEmptyChannelGoesToTheEveningChannel) {
    NotificationManager& manager = StartAt(Evening);
    manager.SendNotification("t", "b", engine->Clock().LocalNow(), 7, true, "", "s", "l");
    // The start has already scheduled two reminders, so the one just sent is the last.
    EXPECT_EQ(Pending().back()["channel"], "channel_every_day_9pm");
    EXPECT_EQ(Pending().back()["badgeNumber"], 7);
    EXPECT_EQ(Pending().back()["reschedule"], true);
}

TEST_F(NotificationTest, AnalyticsEventsGoOutAsGivenAndTheSessionEndIsReportedOnQuit) {
    auto& analytics = platform::OutsideServices::Install(*engine, {});
    engine->CreateObject("Analytics").AddComponent<AnalyticManager>();
    AnalyticManager::CustomEvent(AnalyticManager::GunUnLocked, {{"Id", "ak47"}, {"Type", "Videos"}});
    AnalyticManager::CustomEvent("V2 Accepted");
    // "Build" is entered twice and "MainMenu" once, which is where the count of 2 in the closing
    // event comes from.
    for (const char* scene : {"Build", "MainMenu", "Build"}) {
        engine->Scenes().Register(scene, [](platform::TemplateBuild&) {});
        engine->Scenes().LoadScene(scene);
        Step();
    }
    // Still only the two custom events: the scene changes are counted silently and reported at the
    // end.
    ASSERT_EQ(analytics.OfflineEvents().Events().size(), 2u);
    EXPECT_EQ(analytics.OfflineEvents().Events()[0]["event"], "GunUnLocked");
    EXPECT_EQ(analytics.OfflineEvents().Events()[0]["parameters"],
              (nlohmann::json{{"Id", "ak47"}, {"Type", "Videos"}}));
    // An event sent without parameters carries an empty object, not a missing or null field.
    EXPECT_EQ(analytics.OfflineEvents().Events()[1]["parameters"], nlohmann::json::object());
    Restart(); // the game quits
    // The closing event is written during the quit, so it is looked for in the stored file and not
    // through the services installed before the Restart.
    platform::JsonLinesFile events(engine->Data(), engine->Log(), platform::OfflineAnalytics::EventsFile,
                                   100);
    ASSERT_EQ(events.Lines().size(), 3u);
    EXPECT_EQ(events.Lines()[2]["event"], "SessionClosed");
    EXPECT_EQ(events.Lines()[2]["parameters"], (nlohmann::json{{"TotalGunPlayCount", 2}}));
}

} // namespace
