/*
 * Drives the ads manager against a simulated ad network and mediation and checks which ad units it
 * asks for, when an ad appears and what the caller is told. A test usually starts the game with
 * settings, calls Init, steps the clock long enough for ads to load, asks for an ad and then
 * watches it to the end. Answers are gathered in a list, so a missing answer and a doubled one
 * both fail the comparison. Saved preferences outlive a restart, and several tests rely on that to
 * build up a start count or a waiting period.
 */
#include "AdsTestScene.h"
#include "core/CoreTestSupport.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"

using platform::AdFormat;
using VideoType = AdsManager::VideoType;
using namespace std::chrono_literals;

namespace {

TEST_F(AdsTest, NothingLoadsBeforeInitAndAppOpenAdsLoadOnlyFromTheThirdStart) {
    // Each pass is a new run an hour later. The saved start counter carries over, while the
    // network's list of loads begins again, so the counts below are per run.
    for (int start = 1; start <= 3; ++start) {
        RestartGame({}, Start() + std::chrono::hours(start));
        StepSeconds(1);
        EXPECT_TRUE(Network().Loads().empty());
        EXPECT_FALSE(Network().InitializeCalled());
        ads->Init();
        ads->Init(); // once per run
        StepSeconds(5);
        // The counter would be ahead of the pass number if the second Init counted as well.
        EXPECT_EQ(PrefManager::GetInt(AdsManager::GAME_START_COUNTER), start);
        EXPECT_EQ(Loads(AdFormat::AppOpen).size(), start >= 3 ? 1u : 0u) << "start " << start;
        EXPECT_EQ(Loads(AdFormat::Interstitial).size(), 1u);
        EXPECT_EQ(Loads(AdFormat::Rewarded).size(), 1u);
        EXPECT_EQ(Loads(AdFormat::Banner).size(), 1u);
        // Init does not ask for this format. A test that needs it has to call TryLoadRewInt.
        EXPECT_TRUE(Loads(AdFormat::RewardedInterstitial).empty());
        EXPECT_EQ(Network().TestDeviceIds(), ads->TestIds());
    }
}

TEST_F(AdsTest, AFailingWaterfallWalksEveryTierThenAsksTheMediationAndRetriesAtMostEvery90Seconds) {
    // With nothing ever filling, a walk goes through the four interstitial units in order and ends
    // on index 3.
    StartGame({{"adNetwork", {{"fill", "never"}}}});
    ads->Init();
    StepSeconds(2);
    EXPECT_EQ(Loads(AdFormat::Interstitial), Units(AdFormat::Interstitial));
    EXPECT_EQ(ads->TierIndex(AdFormat::Interstitial), 3);
    EXPECT_EQ(services->OfflineMediation().AppKey(), "1f3a9c0b7"); // the walk's end set the mediation up
    // At this point the mediation is set up but has not been asked for an interstitial.
    EXPECT_EQ(services->OfflineMediation().InterstitialLoads(), 0);

    EXPECT_FALSE(AdsManager::IsAdsAvaliable(VideoType::Interstitial)); // restarts the walk
    EXPECT_FALSE(AdsManager::IsAdsAvaliable(VideoType::Interstitial)); // throttled
    StepSeconds(2);
    // Two walks of four units. A third would make 12, so the second query did not start one.
    EXPECT_EQ(Loads(AdFormat::Interstitial).size(), 8u);
    EXPECT_EQ(services->OfflineMediation().InterstitialLoads(), 2); // the forced reload and the walk's end
    // The next query comes about 82 seconds after the walk was restarted, still within the 90, and
    // the one after it at about 94.
    StepSeconds(80);
    EXPECT_FALSE(AdsManager::IsAdsAvaliable(VideoType::Interstitial));
    StepSeconds(2);
    EXPECT_EQ(Loads(AdFormat::Interstitial).size(), 8u);
    StepSeconds(10);
    EXPECT_FALSE(AdsManager::IsAdsAvaliable(VideoType::Interstitial));
    StepSeconds(2);
    EXPECT_EQ(Loads(AdFormat::Interstitial).size(), 12u);
}

TEST_F(AdsTest, AWaterfallStopsAtTheFirstTierThatFillsAndTheNextLoadStartsAtTheTop) {
    // With this setting early requests fail and later ones fill, so one run shows both outcomes: a
    // walk through all tiers and one that ends at its first.
    StartGame({{"adNetwork", {{"fill", "after:1"}}}});
    ads->Init();
    StepSeconds(6);
    const auto rewarded = Loads(AdFormat::Rewarded); // asked 4 s after start: fills at once
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(rewarded[0], Units(AdFormat::Rewarded)[0]);
    const auto interstitial = Loads(AdFormat::Interstitial); // asked at once: fails down to the last tier
    EXPECT_EQ(interstitial, Units(AdFormat::Interstitial));
    EXPECT_TRUE(ads->IsLoadedRewarded());
}

// Every request gets exactly one answer, whatever happens to it.
TEST_F(AdsTest, EveryRequestGetsExactlyOneAnswer) {
    struct Case {
        const char* name;
        nlohmann::json settings;
        VideoType type;
        std::vector<bool> expected;
    };
    // The settings choose where a request ends: the ad plays, it fails to show, nothing is loaded,
    // or the mediation steps in for the empty network.
    const std::vector<Case> cases{
        {"rewarded watched to the end", {}, VideoType::Rewarded, {true}},
        {"rewarded that fails to show", {{"adNetwork", {{"showFails", true}}}}, VideoType::Rewarded, {false}},
        {"rewarded with nothing loaded", {{"adNetwork", {{"fill", "never"}}}}, VideoType::Rewarded, {false}},
        {"rewarded from the mediation",
         {{"adNetwork", {{"fill", "never"}}},
          {"adMediation", {{"fill", "always"}, {"loadSeconds", 0.1}, {"rewardedWatchSeconds", 1.0}}}},
         VideoType::Rewarded,
         {true}},
        {"interstitial closed", {}, VideoType::Interstitial, {true}},
        {"interstitial that fails to show",
         {{"adNetwork", {{"showFails", true}}}},
         VideoType::Interstitial,
         {false}},
        {"rewarded interstitial watched", {}, VideoType::RewardedInterstitial, {true}},
    };
    for (const Case& c : cases) {
        // A restart gives each case its own settings, and the manager begins with no ad showing.
        RestartGame(c.settings, Start());
        ads->Init();
        // Needed for the last case, as Init leaves this format unloaded. It has to come before the
        // wait so that the ad is ready in time.
        ads->TryLoadRewInt();
        StepSeconds(6);
        if (c.settings.contains("adMediation")) {
            // The queries are made for their side effect of starting loads, and their results are
            // ignored. The 100 seconds in between take the last query past the 90 second limit on
            // retries.
            AdsManager::IsAdsAvaliable(VideoType::Rewarded); // the mediation loads on demand
            StepSeconds(1);
            AdsManager::IsAdsAvaliable(VideoType::Rewarded);
            StepSeconds(100);
            AdsManager::IsAdsAvaliable(VideoType::Rewarded);
            StepSeconds(1);
        }
        std::vector<bool> answers;
        ads->ShowAds(c.type, Collect(answers));
        StepSeconds(3);
        WatchToTheEnd(c.expected == std::vector<bool>{true});
        StepSeconds(2);
        EXPECT_EQ(answers, c.expected) << c.name;
        // The manager must be free again and the cover gone after failures too, since a request
        // made while an ad counts as showing is refused.
        EXPECT_FALSE(ads->ShowingAds()) << c.name;
        EXPECT_FALSE(OverlayActive()) << c.name;
    }
}

TEST_F(AdsTest, ASecondRequestWhileAnAdShowsIsAnsweredAtOnceAndTheFirstKeepsItsAnswer) {
    StartGame();
    ads->Init();
    StepSeconds(6);
    std::vector<bool> first, second;
    ads->ShowAds(VideoType::Rewarded, Collect(first));
    Step(2);
    ads->ShowAds(VideoType::Interstitial, Collect(second));
    // Checked without a Step in between: the refusal is given inside the call itself.
    EXPECT_EQ(second, std::vector<bool>{false});
    WatchToTheEnd();
    EXPECT_EQ(first, std::vector<bool>{true});
    // Checked again after the first ad has closed, since its end must not answer the second caller
    // as well.
    EXPECT_EQ(second, std::vector<bool>{false});
}

TEST_F(AdsTest, PausingTheAppDuringARewardedAdStillGivesOneAnswerAndNoAppOpenAdOverIt) {
    // Two short runs raise the saved counter, so that the next one is the third and app-open ads
    // are loaded. Without them the test would pass simply because no such ad exists.
    for (int start = 1; start <= 2; ++start) RestartGame({}, Start()), ads->Init(), StepSeconds(1);
    RestartGame({}, Start() + 10min);
    ads->Init(); // the third start: app-open ads load
    StepSeconds(6);
    std::vector<bool> answers;
    ads->ShowAds(VideoType::Rewarded, Collect(answers));
    Step(3);
    Network().SetAppInForeground(false);
    StepSeconds(5);
    // Time in the background neither finishes the ad nor cancels the request.
    EXPECT_TRUE(answers.empty());
    Network().SetAppInForeground(true);
    EXPECT_EQ(services->OfflineMediation().Paused(), false);
    WatchToTheEnd();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The saved time keeps its minimum value, so no app-open ad was recorded on the return.
    EXPECT_TRUE(PrefManager::GetTime(AdsManager::LastTimeAOShowed) == DateTime::MinValue());
}

TEST_F(AdsTest, ReturningFromTheGamesOwnLinkShowsNoAppOpenAdButALaterReturnDoes) {
    for (int start = 1; start <= 2; ++start) RestartGame({}, Start()), ads->Init(), StepSeconds(1);
    RestartGame({}, Start() + 2h);
    ads->Init();
    StepSeconds(6);
    // The flag covers a single return: coming back clears it and shows nothing, and the next
    // return is treated as an ordinary one.
    AdsManager::VisitingMyLinks() = true;
    Network().SetAppInForeground(false);
    Network().SetAppInForeground(true);
    EXPECT_FALSE(AdsManager::VisitingMyLinks());
    EXPECT_FALSE(Network().Showing());
    Network().SetAppInForeground(false);
    Network().SetAppInForeground(true);
    EXPECT_TRUE(Network().Showing());
    EXPECT_TRUE(ads->ShowingAds());
    WatchToTheEnd();
    EXPECT_FALSE(ads->ShowingAds());
}

TEST_F(AdsTest, AnInterstitialShowsBehindTheFadingCoverWhichLeavesNothingBehind) {
    StartGame();
    ads->Init();
    StepSeconds(6);
    std::vector<bool> answers;
    ads->ShowAds(VideoType::Interstitial, Collect(answers));
    Step(2);
    EXPECT_TRUE(OverlayActive());
    // This request has no callback, so the refusal must cope with an empty one, and it must not
    // disturb the first request's answer.
    ads->ShowAds(VideoType::Interstitial, {}); // refused: one at a time
    StepSeconds(0.3f);
    EXPECT_TRUE(answers.empty());
    StepSeconds(2);
    WatchToTheEnd();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(OverlayActive());
    // The time of the last interstitial is saved when one is shown. A fresh game has the minimum
    // value here.
    EXPECT_GT(PrefManager::GetTime(AdsManager::LastInterstitalShowedTime), DateTime::MinValue());
}

TEST_F(AdsTest, AnInterstitialThatExpiresDuringTheCoverLeavesNoCoverAndAnswersFalse) {
    StartGame();
    ads->Init();
    StepSeconds(6);
    std::vector<bool> answers;
    ads->ShowAds(VideoType::Interstitial, Collect(answers));
    // Half a second in, the cover is up but the ad is not on screen yet. The loaded ad has to
    // expire in exactly this interval to test the path that gives up.
    StepSeconds(0.5f);
    EXPECT_TRUE(OverlayActive());
    EXPECT_TRUE(ads->ShowingAds());
    Network().ExpireLoadedAds();
    StepSeconds(1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(OverlayActive());
    EXPECT_FALSE(ads->ShowingAds());
    EXPECT_FALSE(Network().Showing());
}

TEST_F(AdsTest, SceneChangeInterstitialsWaitForTheFifthLoadTheCountdownAndTheGap) {
    StartGame();
    ads->Init();
    StepSeconds(6);
    // Puts the countdown near its end, so that the number of scene loads is what holds back the
    // first ones.
    PrefManager::SetInt(AdsManager::InMainActivity, 1);
    int shown = 0;
    for (int load = 1; load <= 8; ++load) {
        // Odd loads go to Build and even ones to MainMenu, so each load is a real change of scene.
        engine->Scenes().LoadScene(load % 2 ? "Build" : "MainMenu");
        StepSeconds(2);
        if (Network().Showing()) {
            ++shown;
            EXPECT_GE(ads->StartCount(), 5);
            WatchToTheEnd();
        }
    }
    EXPECT_EQ(shown, 1); // then the 50 s gap and the new countdown of 3 to 5 hold it back
    const int left = PrefManager::GetInt(AdsManager::InMainActivity);
    // The new countdown is drawn at random and later loads may have lowered it, so a range is
    // checked, not one value.
    EXPECT_GE(left, 1);
    EXPECT_LE(left, 5);
}

TEST_F(AdsTest, MissionGameOversShowAnInterstitialOnceTheirCountdownRunsOutAndAMinuteHasPassed) {
    StartGame();
    ads->Init();
    StepSeconds(6);
    ads->ShowInSR();
    ads->ShowInSR();
    EXPECT_FALSE(Network().Showing());
    // Two calls leave 1, so the countdown of a fresh game begins at 3.
    EXPECT_EQ(PrefManager::GetInt(AdsManager::GameOverLeftToShowAds), 1);
    ads->ShowInSR(); // the third: counter at 0
    // Gives the cover time to finish before the ad is expected on screen.
    StepSeconds(2);
    ASSERT_TRUE(Network().Showing());
    WatchToTheEnd();
    const int next = PrefManager::GetInt(AdsManager::GameOverLeftToShowAds);
    // The next countdown is random, with two possible values.
    EXPECT_TRUE(next == 3 || next == 4);
}

TEST_F(AdsTest, ThreeBannerClicksBlackOutTheBannerForThreeHoursAlsoAcrossRestarts) {
    StartGame();
    ads->Init();
    StepSeconds(6);
    ads->ShowBanner();
    ASSERT_TRUE(ads->IsBannerShowing());
    platform::SceneObject* strip = engine->Find("TestBanner");
    ASSERT_TRUE(strip);
    // Two pixels below the top edge of a 720 pixel high screen, in the middle, where the banner
    // is.
    const glm::vec2 top{640, 718};
    for (int click = 0; click < 3; ++click) {
        engine->Input().PressFinger(0, top);
        Step();
        engine->Input().ReleaseFinger(0);
        // The frames after the release let one click be handled before the next press begins.
        Step(3);
    }
    EXPECT_EQ(ads->BanerClickCont(), 3);
    EXPECT_FALSE(ads->IsBannerShowing());

    RestartGame({}, Start() + 1h);
    ads->Init();
    StepSeconds(6);
    ads->ShowBanner();
    EXPECT_FALSE(ads->IsBannerShowing());
    // The blackout stops the loading too, not just the showing.
    EXPECT_TRUE(Loads(AdFormat::Banner).empty());

    // The clicks came some seconds after Start(), so exactly three hours would still fall within
    // the blackout. The extra minute goes past it.
    RestartGame({}, Start() + 3h + 1min);
    ads->Init();
    StepSeconds(6);
    ads->ShowBanner();
    EXPECT_TRUE(ads->IsBannerShowing());
}

TEST_F(AdsTest, AdRequestsCarryThePlayersChoiceOfPersonalisedAds) {
    struct Case {
        const char* consent;
        const char* ownChoice; // "" for none
        bool nonPersonalized;
    };
    // An unknown status means non-personalised ads, and the player's own choice outweighs the
    // status. The cases without an own choice come first, because a saved choice would stay in the
    // preferences for the runs after it.
    for (const Case& c :
         {Case{"not-required", "", false}, Case{"unknown", "", true},
          Case{"unknown", "PERSONAL_CONSENT", false}, Case{"obtained", "NON_PERSONAL_CONSENT_ONLY", true}}) {
        RestartGame({{"consent", {{"status", c.consent}}}}, Start());
        if (*c.ownChoice) PrefManager::SetString("ConsentState", c.ownChoice);
        // The status has to be known before Init, since the requests that Init starts already
        // carry the setting.
        services->ConsentManagement().Update({}, [](auto) {});
        StepSeconds(1);
        ads->Init();
        StepSeconds(6);
        // With no loads the loop below would check nothing and pass.
        ASSERT_FALSE(Network().Loads().empty());
        for (const auto& load : Network().Loads())
            EXPECT_EQ(load.request.nonPersonalizedAds, c.nonPersonalized) << c.consent << " " << c.ownChoice;
    }
}

TEST_F(AdsTest, TheBannersCompanionsFollowItsShowingAndSize) {
    StartGame();
    // The strings that begin with @ link a component to another by object name and type. An empty
    // name means the object itself, so _canvas is the companion's own canvas.
    platform::SceneObject& companions = engine->Instantiate(core_test::Template(R"({"name": "Companions",
        "components": [{"type": "Canvas"}, {"type": "AdsManagerBannerSize", "_backdrop": "@Backdrop:RectTransform", "_canvas": "@:Canvas"}],
        "children": [{"name": "Backdrop", "components": [{"type": "RectTransform"}]},
                     {"name": "Camera", "transform": {"position": [3, 0, -10]},
                      "components": [{"type": "CameraPositionerBanner", "_yPos": 0.6}]}]})"));
    platform::SceneObject* camera = companions.Find("Camera");
    platform::SceneObject* backdrop = companions.Find("Backdrop");
    Step();
    // With no banner the camera is moved from x 3 to the centre and sits at height 0.
    EXPECT_EQ(camera->Transform().Position(), glm::vec3(0, 0, -10));
    ads->Init();
    StepSeconds(6);
    ads->ShowBanner();
    // Read right after ShowBanner, without a Step, so the companions react to the banner's change
    // and do not wait for a frame.
    EXPECT_EQ(camera->Transform().Position(), glm::vec3(0, 0.6f, -10));
    ASSERT_TRUE(backdrop->ActiveSelf());
    const float scale = companions.GetComponent<platform::UiCanvas>()->ScaleFactor();
    // The banner measures 480 x 75 pixels. Dividing by the scale turns that into canvas units, and
    // the backdrop adds 5 and 2 units; at a scale of 2 it would be 245 x 39.5.
    EXPECT_NEAR(Need(backdrop->GetComponent<platform::RectTransform>()).SizeDelta().x, 480 / scale + 5, 1e-3);
    EXPECT_NEAR(Need(backdrop->GetComponent<platform::RectTransform>()).SizeDelta().y, 75 / scale + 2, 1e-3);
    ads->HideBanner();
    EXPECT_EQ(camera->Transform().Position(), glm::vec3(0, 0, -10));
}

} // namespace
