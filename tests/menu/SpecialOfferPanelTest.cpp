/*
 * Drives the offer panel through its countdown, its two buttons and its hiding, in a scene set up
 * by the daily reward fixture. Open starts the game, puts the panel on a fresh canvas, subscribes
 * a counter to TimerEnd and shows the offer; the tests then step time and check the counter, the
 * labels and the ads state. The counter runs on across repeated shows, so later expectations build
 * on earlier ones.
 */
#include "menu/SpecialOfferPanel.h"

#include "DailyRewardTestScene.h"
#include "platform/ui/UiText.h"

namespace {

TEST(SpecialOfferTextTest, TheCountdownShowsWholeSecondsRoundedHalfToEven) {
    struct Case {
        float left;
        const char* text;
    };
    // Ties go to the even second, so 4.5 and 3.5 both read 4, while 2.6 goes to the nearer 3.
    for (const Case& c : {Case{5, "VIDEO STARTING IN 5.."}, Case{4.5f, "VIDEO STARTING IN 4.."},
                          Case{3.5f, "VIDEO STARTING IN 4.."}, Case{2.6f, "VIDEO STARTING IN 3.."},
                          Case{0.4f, "VIDEO STARTING IN 0.."}, Case{0, "VIDEO STARTING IN 0.."}})
        EXPECT_EQ(SpecialOfferPanel::TimerText(c.left), c.text) << c.left;
    EXPECT_EQ(SpecialOfferPanel::Message(250), "WATCH AD AND RECEIVE <color=#FFFF00>250</color> Coins?");
}

class SpecialOfferTest : public DailyRewardTest {
protected:
    SpecialOfferPanel& Open() {
        StartOn(LocalNoon(2026, 7, 15));
        auto& canvas = engine->CreateObject("Canvas").AddComponent<platform::UiCanvas>();
        offer = &Need(engine->Instantiate("ui/SpecialOfferPanel.json", &canvas.Object())
                          .GetComponent<SpecialOfferPanel>());
        // Subscribed before Show so that no end is missed. The lambda captures this, so the
        // subscription is kept as a member of the same fixture.
        ends = platform::Subscription(offer->TimerEnd, [this] { ++endCount; });
        offer->Show(true, {});
        return *offer;
    }
    std::string Label(const char* path) {
        return Need(Need(offer->Object().Find(path)).GetComponent<platform::UiText>()).Text();
    }

    SpecialOfferPanel* offer = nullptr;
    platform::Subscription ends;
    int endCount = 0;
};

TEST_F(SpecialOfferTest, TheCountdownRunsOutOnceThenThePanelHidesAndAShowStartsItAgain) {
    Open();
    EXPECT_EQ(Label("Window/Message"), SpecialOfferPanel::Message(offer->RewardAmount()));
    EXPECT_EQ(Label("Window/Timer"), "VIDEO STARTING IN 5..");
    StepSeconds(2);
    EXPECT_EQ(Label("Window/Timer"), "VIDEO STARTING IN 3..");
    EXPECT_EQ(endCount, 0);
    // Together 5.05 seconds have passed, just beyond the 5 second countdown, so one end is due.
    StepSeconds(3.05f);
    EXPECT_EQ(endCount, 1);
    EXPECT_EQ(Label("Window/Timer"), "VIDEO STARTING IN 0..");
    StepSeconds(2);
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(offer->Showing());

    offer->Show(true, {});
    EXPECT_FLOAT_EQ(offer->TimeLeft(), 5);
    StepSeconds(5.1f);
    EXPECT_EQ(endCount, 2);
}

TEST_F(SpecialOfferTest, AcceptingEndsItAtOnceAndDecliningNeverEndsItButStopsTheOffers) {
    Open();
    StepSeconds(4.9f); // the hide that follows outlasts what is left of the countdown
    Need(Need(offer->Object().Find("Window/Buttons/Watch")).GetComponent<platform::Button>()).Press();
    EXPECT_EQ(endCount, 1);
    StepSeconds(2);
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(offer->Showing());
    EXPECT_FALSE(ads->UserDeclineWatchRewInt());

    offer->Show(true, {});
    StepSeconds(4.9f);
    Need(Need(offer->Object().Find("Window/Buttons/No")).GetComponent<platform::Button>()).Press();
    StepSeconds(2);
    // Still 1, from the accepted offer: declining must stop the countdown, or the last 0.1 seconds
    // would run out during the hide and add a second end.
    EXPECT_EQ(endCount, 1);
    EXPECT_FALSE(offer->Showing());
    EXPECT_TRUE(ads->UserDeclineWatchRewInt());
    EXPECT_FALSE(ads->CanShowAndLoadRewInt());
}

} // namespace
