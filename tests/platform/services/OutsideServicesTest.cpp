#include "platform/services/OutsideServices.h"

#include "platform/DataFolder.h"
#include "platform/Error.h"
#include "platform/services/AdMediation.h"
#include "platform/services/Analytics.h"
#include "platform/services/ConsentManagement.h"
#include "platform/services/JsonLinesFile.h"
#include "platform/services/OfflineAdMediation.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/services/OfflineAnalytics.h"
#include "platform/services/OfflineConsentManagement.h"
#include "platform/services/OfflineLocalNotifications.h"
#include "platform/services/ServicePump.h"
#include "platform/services/TestAdScreen.h"
#include "support/EngineFixture.h"

#include <gmock/gmock.h>
#include <thread>

using ::testing::HasSubstr;

namespace {

class OutsideServicesTest : public EngineTest {
protected:
    // The services belong to the current engine, so a test that calls Restart must install them
    // again and drop the old reference.
    platform::OutsideServices& Install(const nlohmann::json& json = nlohmann::json::object()) {
        return platform::OutsideServices::Install(*engine,
                                                  platform::ServiceSettings::Parse(json, "test settings"));
    }
    // Taken while the fixture is built, on the thread that also runs the test's body.
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(OutsideServicesTest, AdLoadsFillOrFailAsTheSettingsSayAndAnswerOnTheCallbackThread) {
    struct Case {
        const char* fill;
        double startAt;
        bool fills;
    };
    // The two after:3 cases differ only in when the load is asked for: at 0 seconds it fails, at 3
    // it fills.
    for (const Case& c : {Case{"always", 0, true}, Case{"never", 0, false}, Case{"after:3", 0, false},
                          Case{"after:3", 3, true}}) {
        // A fresh engine puts the time back to 0 and empties the list of loads, which the count of
        // 1 at the end relies on.
        Restart();
        auto& services = Install({{"adNetwork", {{"fill", c.fill}, {"loadSeconds", 1.0}}}});
        StepSeconds(static_cast<float>(c.startAt));
        int answers = 0;
        bool filled = false, offMainThread = false;
        // The callback writes to locals of this round, so the answer has to come before the round
        // ends; the 1.1 seconds stepped below cover the 1 second load.
        services.AdNetwork().Load(
            platform::AdFormat::Rewarded, "unit", {false},
            [&](std::shared_ptr<platform::FullScreenAd> ad, std::optional<platform::AdError> error) {
                ++answers;
                filled = ad && !error;
                offMainThread = std::this_thread::get_id() != mainThread;
            });
        // 0.9 seconds is short of the load time and 0.2 more passes it, so the answer comes
        // neither early nor twice.
        StepSeconds(0.9f);
        EXPECT_EQ(answers, 0) << c.fill;
        StepSeconds(0.2f);
        EXPECT_EQ(answers, 1) << c.fill;
        EXPECT_EQ(filled, c.fills) << c.fill << " at " << c.startAt;
        EXPECT_TRUE(offMainThread);
        ASSERT_EQ(services.OfflineAds().Loads().size(), 1u);
        EXPECT_FALSE(services.OfflineAds().Loads()[0].request.nonPersonalizedAds);
    }
}

TEST_F(OutsideServicesTest, RunOnNextFrameRunsOnTheMainThreadAtTheStartOfTheNextFrame) {
    auto& services = Install();
    bool ran = false, onMain = false;
    // Asked from another thread and joined at once: the request is certainly in before the check
    // below, and has not run on the thread that made it.
    std::thread([&] {
        services.AdNetwork().RunOnNextFrame([&] {
            ran = true;
            onMain = std::this_thread::get_id() == mainThread;
        });
    }).join();
    EXPECT_FALSE(ran);
    Step();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onMain);
}

TEST_F(OutsideServicesTest, ARewardedTestAdPaysAndOffersItsCloseButtonOnlyAfterItsWatchTime) {
    auto& services = Install({{"adNetwork", {{"loadSeconds", 0.1}, {"rewardedWatchSeconds", 2.0}}}});
    std::shared_ptr<platform::FullScreenAd> ad;
    services.AdNetwork().Load(platform::AdFormat::Rewarded, "unit", {},
                              [&](std::shared_ptr<platform::FullScreenAd> loaded, auto) { ad = loaded; });
    Step(2);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    // Set before Show so that the opening is recorded too.
    ad->OnAdFullScreenContentOpened = [&] { events.push_back("opened"); };
    ad->OnAdFullScreenContentClosed = [&] { events.push_back("closed"); };
    ad->Show([&](const platform::AdReward&) { events.push_back("reward"); });
    platform::TestAdScreen* screen = services.OfflineAds().Showing();
    ASSERT_TRUE(screen);
    Step();
    screen->Close(); // too early: nothing happens
    // 1.5 of the 2 seconds have been watched, so neither the reward nor the close button is due.
    StepSeconds(1.5f);
    EXPECT_FALSE(screen->CloseOffered());
    EXPECT_EQ(events, std::vector<std::string>{"opened"});
    // The player leaves the app: the watch time stands still.
    services.AdNetwork().SetAppPauseOnBackground(true);
    // The 3 seconds stepped now would complete the watch time if they counted.
    services.OfflineAds().SetAppInForeground(false);
    StepSeconds(3);
    EXPECT_FALSE(screen->CloseOffered());
    services.OfflineAds().SetAppInForeground(true);
    // 1.5 + 0.7 passes the 2 seconds, with the pause left out.
    StepSeconds(0.7f);
    EXPECT_TRUE(screen->CloseOffered());
    screen->Close();
    Step(2);
    // The order matters as well: the reward comes before the closing.
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward", "closed"}));
    EXPECT_FALSE(services.OfflineAds().Showing());
    // A shown ad is used up; another has to be loaded.
    EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(OutsideServicesTest, ConsentAnswersFollowTheSettings) {
    using platform::ConsentStatus;
    struct Case {
        const char* status;
        bool error;
        ConsentStatus after;
        bool form;
    };
    // A form is on offer for both obtained and required. The failing case reports an error and
    // leaves the status Unknown.
    for (const Case& c : {Case{"obtained", false, ConsentStatus::Obtained, true},
                          Case{"required", false, ConsentStatus::Required, true},
                          Case{"unknown", false, ConsentStatus::Unknown, false},
                          Case{"not-required", false, ConsentStatus::NotRequired, false},
                          Case{"failing", true, ConsentStatus::Unknown, false}}) {
        Restart();
        auto& consent = Install({{"consent", {{"status", c.status}}}}).ConsentManagement();
        // Two layers: the outer one says whether the callback came at all, the inner one whether
        // it carried an error. A single optional could not tell success from no answer.
        std::optional<std::optional<platform::ConsentError>> answer;
        consent.Update({}, [&](std::optional<platform::ConsentError> error) { answer = error; });
        StepSeconds(0.3f);
        ASSERT_TRUE(answer) << c.status;
        EXPECT_EQ(answer->has_value(), c.error) << c.status;
        EXPECT_EQ(consent.Status(), c.after) << c.status;
        EXPECT_EQ(consent.IsConsentFormAvailable(), c.form) << c.status;
    }
}

TEST_F(OutsideServicesTest, ARequiredConsentFormIsObtainedOnceThePlayerAnswersIt) {
    auto& services = Install({{"consent", {{"status", "required"}}}});
    auto& consent = services.ConsentManagement();
    consent.Update({}, [](auto) {});
    StepSeconds(0.3f);
    std::shared_ptr<platform::ConsentForm> form;
    // The form is loaded after the update has answered, which is what makes one available.
    consent.LoadForm([&](std::shared_ptr<platform::ConsentForm> loaded, auto) { form = loaded; });
    StepSeconds(0.3f);
    ASSERT_TRUE(form);
    bool dismissed = false;
    form->Show([&](std::optional<platform::ConsentError> error) { dismissed = !error; });
    ASSERT_TRUE(services.OfflineConsent().ShowingForm());
    // The player says no. Obtained means the question was answered, not that personalised ads were
    // allowed, so the two checks below differ.
    services.OfflineConsent().Answer(false);
    Step();
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(consent.Status(), platform::ConsentStatus::Obtained);
    EXPECT_FALSE(consent.PersonalizedAdsConsented());
}

TEST_F(OutsideServicesTest, AnalyticsAndNotificationsAreJsonLinesInTheDataFolderKeptToTheirBound) {
    auto& services = Install({{"analytics", {{"maxEntries", 3}}}, {"notifications", {{"maxEntries", 2}}}});
    // Events 0 to 4 with room for 3: the oldest two drop out, leaving Event2 to Event4.
    for (int i = 0; i < 5; ++i) services.Analytics().LogEvent("Event" + std::to_string(i), {{"n", i}});
    // A second reader on the same file checks what was written there. Its bound of 10 is larger
    // than the one under test, so it cannot be what trims the lines.
    platform::JsonLinesFile events(engine->Data(), engine->Log(), platform::OfflineAnalytics::EventsFile, 10);
    ASSERT_EQ(events.Lines().size(), 3u);
    EXPECT_EQ(events.Lines()[0]["event"], "Event2");
    EXPECT_EQ(events.Lines()[2]["parameters"]["n"], 4);

    auto& notifications = services.LocalNotifications();
    notifications.Initialize({{"channel_a", "A", "first"}});
    // Until initialising has finished, a frame later, there is no notification to be had; the loop
    // below may dereference the result because Initialized was asserted.
    EXPECT_FALSE(notifications.CreateNotification());
    Step();
    ASSERT_TRUE(notifications.Initialized());
    for (const char* body : {"one", "two", "three"}) {
        platform::Notification n = *notifications.CreateNotification();
        n.body = body;
        n.group = "channel_a";
        n.deliveryTime = std::chrono::sys_days{std::chrono::year{2026} / 12 / 25} + std::chrono::hours(21);
        notifications.Schedule(n);
    }
    platform::JsonLinesFile pending(engine->Data(), engine->Log(),
                                    platform::OfflineLocalNotifications::PendingFile, 10);
    // Three were scheduled with room for two, so "one" is gone.
    ASSERT_EQ(pending.Lines().size(), 2u);
    EXPECT_EQ(pending.Lines()[0]["body"], "two");
    EXPECT_EQ(pending.Lines()[1]["deliveryTime"], "2026-12-25T21:00:00");
    notifications.CancelAllPendingNotifications();
    EXPECT_TRUE(services.OfflineNotifications().Pending().empty());
}

TEST_F(OutsideServicesTest, BadSettingsNameTheFileAndTheField) {
    struct Case {
        nlohmann::json json;
        const char* where;
    };
    // Two fields with values that are not allowed, then a misspelt field and an unknown section:
    // names that are not known are refused, not ignored.
    for (const Case& c :
         {Case{{{"adNetwork", {{"fill", "sometimes"}}}}, "/adNetwork/fill"},
          Case{{{"consent", {{"status", "maybe"}}}}, "/consent/status"},
          Case{{{"adNetwork", {{"loadSecs", 1}}}}, "/adNetwork/loadSecs"}, Case{{{"ads", {}}}, "/ads"}}) {
        try {
            platform::ServiceSettings::Parse(c.json, "services/Services.json");
            ADD_FAILURE() << c.where;
        } catch (const platform::ContentError& error) {
            // The pointer leads to the faulty entry itself, and the message adds the file name
            // given to Parse.
            EXPECT_EQ(error.Pointer(), c.where);
            EXPECT_THAT(error.what(), HasSubstr("services/Services.json"));
        }
    }
    EXPECT_NO_THROW(platform::OutsideServices::ContentSettings(*engine)); // the game's own file is good
}

} // namespace

namespace {
TEST_F(OutsideServicesTest, ASetCalendarMovesOnWithTheEnginesRealTime) {
    using namespace std::chrono;
    // 23:30 UTC on 24 December; with the offset of -5 hours the local time is 18:30.
    const auto start = sys_days{year{2026} / 12 / 24} + hours(23) + minutes(30);
    engine->Clock().SetCalendar(start, hours(-5));
    StepSeconds(2);
    // Rounded down to whole seconds, because the stepped frames need not add up to exactly 2
    // seconds.
    EXPECT_EQ(floor<seconds>(engine->Clock().UtcNow()), start + seconds(2));
    EXPECT_EQ(floor<seconds>(engine->Clock().LocalNow()), start + seconds(2) - hours(5));
}
} // namespace
