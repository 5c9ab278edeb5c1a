#include "app/GameManager.h"
#include "app/LoadTheGame.h"
#include "app/LoadingPanel.h"
#include "app/PopUpPanel.h"
#include "app/SceneLoader.h"
#include "app/SharedUIManager.h"
#include "persistence/PrefManager.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/TestAdScreen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "services/AdsManager.h"
#include "services/PrivacyManager.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// The game started from its first scene, with the offline services answering as a test sets them, and
// taps on the shared loading panel's controls by their place on the screen.
class LoadingTest : public EngineTest {
protected:
    // The services go in before the scene loads, since its start-up asks them for consent and ads.
    // Their waits are cut to fractions of a second, so the bar's own time decides how long a start
    // takes.
    platform::OutsideServices& StartGame(const char* consent = "not-required") {
        services = &platform::OutsideServices::Install(
            *engine, platform::ServiceSettings::Parse(
                         {{"consent", {{"status", consent}, {"answerSeconds", 0.2}}},
                          {"adNetwork",
                           {{"loadSeconds", 0.1}, {"initializeSeconds", 0.1}, {"closeAfterSeconds", 0.5}}}},
                         "test"));
        engine->Scenes().LoadScene(StartSceneName);
        return *services;
    }

    // Looked up anew at each call, because a panel kept from before a Restart() would belong to
    // the engine that is gone.
    LoadingPanel& Panel() { return Need(Need(SharedUIManager::Instance()).LoadingPanel()); }
    platform::SceneObject& PanelPart(const std::string& path) { return Need(Panel().Object().Find(path)); }
    // False also when the part itself is on but something above it is hidden.
    bool Shows(const std::string& path) { return PanelPart(path).ActiveInHierarchy(); }
    std::string Text(const std::string& path) {
        return Need(PanelPart(path).GetComponent<platform::UiText>()).Text();
    }
    std::string SceneName() { return engine->Scenes().ActiveScene().Name(); }

    // A finger down in the middle of the object's rectangle, lifted in the next frame.
    void TapOn(const platform::SceneObject& object) {
        const platform::UiPlacement placement = platform::PlaceUi(object);
        engine->Input().PressFinger(0, placement.ToScreen(placement.rect.Center()));
        // The frame between press and release lets the controls see the finger down; done in one
        // frame, the two could cancel out.
        Step();
        engine->Input().ReleaseFinger(0);
        Step();
    }

    // Steps until Continue is offered (at most `seconds`), checking on the way that the bar never goes
    // back and that Continue never shows before the next scene is in. The seconds it took.
    double UntilContinue(float seconds = 15) {
        const double start = engine->Clock().RealTime();
        float shown = 0;
        while (!Shows("Continue") && engine->Clock().RealTime() - start < seconds) {
            Step();
            // Compared with the frame before, not with the start, so even a small step back is
            // caught.
            EXPECT_GE(Panel().CurrentProgress(), shown) << "the bar went back";
            shown = Panel().CurrentProgress();
        }
        // The loop also ends when the time is up; this tells the two apart.
        EXPECT_TRUE(Shows("Continue"));
        EXPECT_EQ(SceneName(), "MainMenu") << "Continue over a scene that is not in yet";
        return engine->Clock().RealTime() - start;
    }

    platform::OutsideServices* services = nullptr;
};

TEST_F(LoadingTest, AFirstStartAsksForThePolicyBehindTheSpinnerAndALaterStartDoesNot) {
    StartGame("unknown");
    StepSeconds(1);
    PrivacyManager& privacy = Need(PrivacyManager::Instance());
    ASSERT_TRUE(privacy.PopUpShowing());
    EXPECT_TRUE(Panel().Object().ActiveInHierarchy());
    EXPECT_TRUE(Shows("Spinner"));
    for (const char* hidden : {"Percent", "Bar", "Tip", "Continue", "Ready"})
        EXPECT_FALSE(Shows(hidden)) << hidden;
    StepSeconds(3);
    // The service has long answered by now, so only the player's tap can move the start-up on.
    EXPECT_TRUE(Need(LoadTheGame::Instance()).CheckConsent()) << "a player who has not accepted stays here";
    EXPECT_FALSE(Need(AdsManager::Instance()).Inilized());

    TapOn(Need(engine->Find("Privacy")->Find("PopUp/Window/Buttons/Accept")));
    EXPECT_FALSE(privacy.PopUpShowing());
    // The answer is kept as the text "true", which the next start reads to skip the question.
    EXPECT_EQ(PrefManager::GetString(LoadTheGame::USER_ACCEPTED_POLICY), "true");
    EXPECT_FALSE(Shows("Spinner"));
    for (const char* shown : {"Percent", "Bar", "Tip"}) EXPECT_TRUE(Shows(shown)) << shown;
    EXPECT_TRUE(Need(AdsManager::Instance()).Inilized());
    UntilContinue();

    Restart();
    // The service still answers "unknown"; what keeps the pop-up away is the stored acceptance
    // alone.
    StartGame("unknown");
    // Checked in each frame, so a pop-up that flashes up and closes again would fail too.
    for (int frame = 0; frame < 20; ++frame) {
        Step();
        ASSERT_FALSE(Need(PrivacyManager::Instance()).PopUpShowing()) << "frame " << frame;
    }
    EXPECT_TRUE(Shows("Bar"));
    UntilContinue();
}

// The load into the main menu takes its seven seconds however fast the scene is built: the bar stops at a
// random 15-50 % while the scene builds, fills over the rest, and Continue comes once the menu is in.
TEST_F(LoadingTest, TheStartUpFillsTheBarOverSevenSecondsAndContinueOpensTheMainMenu) {
    StartGame();
    while (!Need(LoadTheGame::Instance()).Finished()) Step();
    SceneLoader& loader = Need(SceneLoader::Instance());
    EXPECT_TRUE(loader.Loading());
    EXPECT_EQ(loader.MinTimeLoader(), 7.f);
    StepSeconds(1);
    EXPECT_EQ(SceneName(), "Loading") << "the previous scene stays behind the panel";
    EXPECT_GE(Panel().CurrentProgress(), 0.15f);
    EXPECT_LE(Panel().CurrentProgress(), 0.5f);
    // UntilContinue counts from its own call, so the second already stepped is added. The sum has
    // to lie between 6.85 and 7.3 seconds.
    const double seconds = 1 + UntilContinue();
    EXPECT_GE(seconds, 0.98 * 7 - 0.01);
    EXPECT_LE(seconds, 7.3);
    EXPECT_FALSE(Shows("Bar"));
    EXPECT_FALSE(Shows("Percent"));
    EXPECT_TRUE(Shows("Ready"));

    TapOn(PanelPart("Continue"));
    EXPECT_FALSE(Panel().Object().ActiveInHierarchy());
    EXPECT_TRUE(Need(engine->Find("Tiles")).Find("Tile_ak47/Gun_ak47")) << "the menu shows the first gun";
    // One for the loading scene and one for the main menu: no scene was loaded twice on the way.
    EXPECT_EQ(engine->Journal().CountOf("SceneLoaded"), 2u);
    EXPECT_EQ(LoadTheGame::Instance(), &Need(engine->Find("Services")->GetComponent<LoadTheGame>()))
        << "the menu's copy of the start-up stepped aside";
}

TEST_F(LoadingTest, TheLabelsDotsComeAndGoAndThePercentageRoundsHalvesToEven) {
    StartGame();
    Step();
    // Spaces make up for missing dots, so all of these are 11 characters long and the label keeps
    // its length as the dots change.
    const std::vector<std::string> expected = {"Loading..  ", "Loading... ", "Loading.   ", "Loading..  "};
    std::vector<std::string> labels = {Text("Status")};
    for (int frame = 0; frame < 45; ++frame) {
        Step();
        // Only changes are kept, so the list shows the order of the labels and not how many frames
        // each one stood.
        if (Text("Status") != labels.back()) labels.push_back(Text("Status"));
    }
    EXPECT_EQ(labels.front(), "Loading");
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 1, labels.end()), expected);

    struct Case {
        float progress;
        const char* shows;
    };
    // The eighths are exact in binary and give true halves: 12.5 goes down to 12, 37.5 up to 38
    // and 62.5 down to 62, each to the even neighbour. Plain rounding would show 13% and 63%.
    for (const Case& c : {Case{0, "0%"}, Case{0.125f, "12%"}, Case{0.375f, "38%"}, Case{0.625f, "62%"},
                          Case{0.994f, "99%"}, Case{1, "100%"}}) {
        Panel().UpdateProgress(c.progress);
        EXPECT_EQ(Text("Percent"), c.shows) << c.progress;
        EXPECT_FLOAT_EQ(Panel().CurrentProgress(), c.progress);
    }
}

// App-open ads load from the third start on; one shown while the bar fills takes the interstitial's place.
TEST_F(LoadingTest, AnAppOpenAdWhileTheBarFillsSuppressesTheInterstitialAfterContinue) {
    for (const bool third : {true, false}) {
        SCOPED_TRACE(third ? "third start" : "first start");
        Restart();
        // Set after the restart and before the start, which counts itself: a stored 2 makes this
        // the third start, a stored 0 the first.
        PrefManager::SetInt(AdsManager::GAME_START_COUNTER, third ? 2 : 0);
        platform::OutsideServices& ads = StartGame();
        std::vector<std::string> kinds;
        const double start = engine->Clock().RealTime();
        // UntilContinue does not serve here, because an ad that comes up has to be closed on the
        // way to Continue.
        while (!Shows("Continue") && engine->Clock().RealTime() - start < 20) {
            Step();
            platform::TestAdScreen* screen = ads.OfflineAds().Showing();
            if (!screen) continue;
            nlohmann::json state;
            screen->WriteState(state);
            // An ad stays up for many frames; its kind is noted once, when it differs from the
            // last one noted.
            if (kinds.empty() || kinds.back() != state["Kind"]) kinds.push_back(state["Kind"]);
            // The screen offers its close only after a while, half a second here, so the loop
            // keeps stepping until then.
            if (screen->CloseOffered()) screen->Close();
        }
        EXPECT_EQ(kinds, third ? std::vector<std::string>{"App open"} : std::vector<std::string>{});
        EXPECT_EQ(Panel().CanShowInterstitial(), !third);
        TapOn(PanelPart("Continue"));
        // Gives the interstitial time to appear after the tap, so its absence on the third start
        // means something.
        StepSeconds(2);
        platform::TestAdScreen* after = ads.OfflineAds().Showing();
        if (third) {
            EXPECT_FALSE(after);
        } else {
            ASSERT_TRUE(after);
            nlohmann::json state;
            after->WriteState(state);
            EXPECT_EQ(state["Kind"], "Interstitial");
        }
    }
}

// A scene opened directly still passes consent and starts the ads, and stays where it is.
TEST_F(LoadingTest, AScenesOwnStartUpRunsWhenTheGameOpensOnIt) {
    // Installed by hand because StartGame would open the first scene, and this test is about
    // opening another one.
    services = &platform::OutsideServices::Install(
        *engine, platform::ServiceSettings::Parse({{"consent", {{"status", "not-required"}}}}, "test"));
    engine->Scenes().LoadScene("Simulator");
    StepSeconds(2);
    EXPECT_TRUE(Need(LoadTheGame::Instance()).Finished());
    EXPECT_TRUE(Need(AdsManager::Instance()).Inilized());
    EXPECT_FALSE(Panel().Object().ActiveInHierarchy());
    EXPECT_EQ(SceneName(), "Simulator");
    // A single load proves that the start-up did not go on to the main menu.
    EXPECT_EQ(engine->Journal().CountOf("SceneLoaded"), 1u);
}

TEST_F(LoadingTest, LoadingASceneWithoutThePanelRestoresTheTimeScaleFirst) {
    for (const bool withPanel : {false, true}) {
        SCOPED_TRACE(withPanel ? "with the panel" : "without");
        Restart();
        engine->Scenes().LoadScene("Simulator");
        StepSeconds(1);
        engine->Clock().SetTimeScale(0); // a paused mission
        GameManager::LoadScene("AdTest", withPanel);
        // Asked before any step, so the time scale has to be back by the time the call returns,
        // not once the new scene is in.
        EXPECT_EQ(engine->Clock().TimeScale(), 1.f);
        // The load behind the panel needs longer, and the panel then waits with Continue; without
        // it the scene is in within a moment.
        StepSeconds(withPanel ? 3 : 0.2f);
        EXPECT_EQ(SceneName(), "AdTest");
        EXPECT_EQ(Shows("Continue"), withPanel);
    }
}

TEST_F(LoadingTest, TheBuildSceneOpensWithTheChosenGun) {
    engine->Scenes().Register("Build", [](platform::TemplateBuild&) {});
    engine->Scenes().LoadScene("Simulator");
    StepSeconds(1);
    GameManager::LoadBuildScene("ak47");
    StepSeconds(2);
    EXPECT_EQ(SceneName(), "Build");
    EXPECT_EQ(GameManager::BuildLoadGunDetails().gunId, "ak47");
}

} // namespace
