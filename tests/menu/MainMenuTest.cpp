#include "app/BackKeyQuitConfirmation.h"
#include "app/GameManager.h"
#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "app/SimulatorStage.h"
#include "builder/BuildLevelManager.h"
#include "builder/StatTileUI.h"
#include "builder/StatsPanel.h"
#include "gun/Gun.h"
#include "menu/DailyRewadManager.h"
#include "menu/DailyRewardPanel.h"
#include "menu/GunIcons.h"
#include "menu/GunSelectionPanel.h"
#include "menu/GunSelectionUIManager.h"
#include "menu/GunTileUI.h"
#include "menu/GunsManager.h"
#include "menu/SpecialOfferPanel.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "persistence/SaveNode.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/EventJournal.h"
#include "platform/Input.h"
#include "platform/services/OfflineAnalytics.h"
#include "platform/services/OutsideServices.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "services/AdsManager.h"
#include "support/EngineFixture.h"
#include "support/Need.h"
#include "support/Replay.h"
#include "tutorial/GestureHighlightPanel.h"
#include "tutorial/TutorialManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The main menu scene as the game opens it, with offline services that answer at once, worked by taps on
// its buttons and on the gun's preview.
class MainMenuTest : public EngineTest {
protected:
    // `fill`: whether the ads load ("always", "never").
    void Open(const char* fill = "always") {
        services = &platform::OutsideServices::Install(
            *engine, platform::ServiceSettings::Parse({{"consent", {{"status", "not-required"}}},
                                                       {"adNetwork",
                                                        {{"fill", fill},
                                                         {"loadSeconds", 0.1},
                                                         {"initializeSeconds", 0.1},
                                                         {"closeAfterSeconds", 0.3},
                                                         {"rewardedWatchSeconds", 0.5}}},
                                                       {"adMediation", {{"rewardedWatchSeconds", 0.5}}}},
                                                      "test"));
        // The player has answered the first-run tutorial question (no): the menu is all there is.
        if (answeredTutorial && !PrefManager::HasKey("AllowTutorial"))
            PrefManager::SetBool("AllowTutorial", false);
        engine->Scenes().LoadScene("MainMenu");
        StepSeconds(1);
        if (closeTheCalendar) CloseTheCalendar();
    }
    // A first start opens the week's reward calendar over the menu; its close button puts it away.
    void CloseTheCalendar() {
        ASSERT_TRUE(Calendar().Showing()) << "the calendar opens on a day still to collect";
        TapOn("/Rewards/DailyRewards/Window/Close");
        StepSeconds(1);
        ASSERT_FALSE(Calendar().Showing());
    }
    DailyRewardPanel& Calendar() {
        return Need(Need(GunSelection::UIManager::Instance()).DailyRewardPanel());
    }
    SpecialOfferPanel& Offer() { return Need(Panel().SpecialOfferPanel()); }

    GunSelectionPanel& Panel() { return Need(Need(GunSelection::UIManager::Instance()).GunSelectionPanel()); }
    platform::SceneObject& Hud() { return Need(engine->Find("Hud")); }
    // Under the HUD, or from a root of the scene with a leading "/".
    platform::SceneObject& Part(const std::string& path) {
        if (path.empty() || path[0] != '/') return Need(Hud().Find(path));
        // For "/Rewards/DailyRewards/Window/Close" the second slash is at index 8, so the root is
        // "Rewards" and the rest is searched below it. With no second slash the whole name is the
        // root.
        const std::size_t slash = path.find('/', 1);
        platform::SceneObject& root = Need(engine->Find(path.substr(1, slash - 1)));
        return slash == std::string::npos ? root : Need(root.Find(path.substr(slash + 1)));
    }
    // The object must exist either way; it counts as shown only when its parents are active too.
    bool Shows(const std::string& path) { return Part(path).ActiveInHierarchy(); }
    std::string Text(const std::string& path) {
        return Need(Part(path).GetComponent<platform::UiText>()).Text();
    }
    std::string SceneName() { return engine->Scenes().ActiveScene().Name(); }

    void TapAt(glm::vec2 screen) {
        engine->Input().PressFinger(0, screen);
        Step();
        engine->Input().ReleaseFinger(0);
        Step();
    }
    void TapOn(const std::string& path) { TapOnObject(Part(path)); }
    void TapOnObject(const platform::SceneObject& object) {
        const platform::UiPlacement placement = platform::PlaceUi(object);
        TapAt(placement.ToScreen(placement.rect.Center()));
    }
    // A tap on the middle of the selected gun's preview.
    void TapOnGun() {
        GunTileUI& tile = Need(Panel().CurrentTile());
        const glm::vec3 screen =
            Need(platform::Camera::Main()).WorldToScreenPoint(tile.Transform().Position());
        TapAt({screen.x, screen.y - 40});
    }
    std::string PopUpTitle() {
        ::PopUpPanel& popUp = Need(SharedUIManager::PopUpPanel());
        if (!popUp.Showing()) return "";
        nlohmann::json state;
        popUp.WriteState(state);
        return state["Title"].get<std::string>();
    }
    // Steps until the rewarded video is ready (at most five seconds).
    void UntilRewardedAd() {
        for (int i = 0; i < 50 && !AdsManager::IsAdsAvaliable(AdsManager::VideoType::Rewarded); ++i) Step();
        ASSERT_TRUE(AdsManager::IsAdsAvaliable(AdsManager::VideoType::Rewarded));
    }
    // Steps through a rewarded video to its end and closes it, as the player does.
    void WatchTheAd() {
        StepSeconds(1);
        platform::SceneObject* close =
            engine->Find("TestAd") ? engine->Find("TestAd")->FindInChildren("CloseButton") : nullptr;
        ASSERT_TRUE(close && close->ActiveInHierarchy()) << "no ad to close";
        const platform::UiPlacement placement = platform::PlaceUi(*close);
        TapAt(placement.ToScreen(placement.rect.Center()));
        StepSeconds(0.5f);
    }
    std::vector<nlohmann::json> Analytics(std::string_view name) {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& event : services->OfflineEvents().Events())
            if (event["event"] == name) found.push_back(event["parameters"]);
        return found;
    }
    std::vector<nlohmann::json> Journal(std::string_view name) {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& entry : engine->Journal().Entries())
            if (entry["event"] == name) found.push_back(entry);
        return found;
    }

    platform::OutsideServices* services = nullptr;
    bool closeTheCalendar = true;
    bool answeredTutorial = true;
};

TEST_F(MainMenuTest, AFirstStartShowsTheFirstGunWithItsStatsAndRemembersIt) {
    Open();
    GunSelectionPanel& panel = Panel();
    ASSERT_EQ(panel.Guns().size(), 8u);
    EXPECT_EQ(panel.SelectedIndex(), 0);
    // The gun is stored as soon as the menu shows it, without a choice by the player.
    EXPECT_EQ(PrefManager::GetString(GunSelectionPanel::LastOrCurrentSelectGunId), "ak47");
    EXPECT_EQ(Text("Name"), "AK-47");
    GunTileUI& tile = Need(panel.CurrentTile());
    ASSERT_TRUE(tile.Gun()) << tile.Error();
    const Gun& preview = Need(tile.Gun());
    EXPECT_TRUE(preview.PreviewMode());
    EXPECT_EQ(preview.Object().Name(), "Gun_ak47");
    EXPECT_EQ(preview.Object().Transform().LocalPosition(), glm::vec3(0.f)) << "a ready preview is in place";
    const std::vector<StatTileUI*> stats = Need(Part("Stats").GetComponent<StatsPanel>()).Tiles();
    const auto& base = panel.Guns()[0]->BaseStats();
    // Both lists are indexed together below, so unequal lengths must stop the test here.
    ASSERT_EQ(stats.size(), base.size());
    for (std::size_t i = 0; i < stats.size(); ++i) {
        EXPECT_EQ(stats[i]->Stat().Stat.value, base[i].value);
        EXPECT_EQ(stats[i]->Stat().Difference, 0);
    }
    EXPECT_FALSE(Shows("Lock"));
    EXPECT_TRUE(Shows("Open"));
    EXPECT_FALSE(Need(Part("Previous").GetComponent<platform::Button>()).Interactable());
    EXPECT_TRUE(Need(Part("Next").GetComponent<platform::Button>()).Interactable());
}

// Paging keeps three previews alive around the selected gun and lets go of the rest; the page after the
// last gun tells of more guns and ends the paging.
TEST_F(MainMenuTest, PagingMovesAWindowOfThreePreviewsAndEndsOnTheMoreGunsPage) {
    Open();
    GunSelectionPanel& panel = Panel();
    GunsManager& guns = Need(GunsManager::Instance());
    // Expected start of the window by page; entry 0 is not used. It is the page less one, kept
    // between 0 and 5, because eight guns leave 5 as the last start for three tiles. Page 4 gives
    // 3, while pages 7 and 8 both give 5.
    const int windows[] = {0, 0, 1, 2, 3, 4, 5, 5, 5};
    for (int page = 1; page <= 8; ++page) {
        SCOPED_TRACE(page);
        TapOn("Next");
        EXPECT_EQ(panel.SelectedIndex(), page);
        EXPECT_EQ(panel.TileWindowStart(), windows[page]);
        EXPECT_EQ(panel.Tiles().size(), 3u);
        // A dropped gun that is still loading moves from the first count to the second, so one
        // that was not let go would push the sum above three.
        EXPECT_EQ(guns.InUse() + guns.Waiting(), 3u) << "every dropped tile lets its gun go";
        EXPECT_TRUE(Need(Part("Previous").GetComponent<platform::Button>()).Interactable());
    }
    EXPECT_TRUE(Shows("MoreGuns"));
    // The last three tiles stay in the window on this page but are all inactive, so stepping back
    // can show them again.
    for (GunTileUI* tile : panel.Tiles()) EXPECT_FALSE(tile->Active());
    for (const char* hidden : {"Stats", "Lock", "Unlock/Coins", "Unlock/Video", "Open"})
        EXPECT_FALSE(Shows(hidden)) << hidden;
    EXPECT_FALSE(Need(Part("Next").GetComponent<platform::Button>()).Interactable());
    TapOn("Next");
    EXPECT_EQ(panel.SelectedIndex(), 8) << "nothing after the more-guns page";

    TapOn("Previous");
    EXPECT_EQ(panel.SelectedIndex(), 7);
    EXPECT_FALSE(Shows("MoreGuns"));
    EXPECT_TRUE(Shows("Stats"));
    EXPECT_EQ(Text("Name"), panel.Guns()[7]->Name());
    // Gives the preview time to load if it is not ready yet.
    StepSeconds(1);
    EXPECT_TRUE(Need(panel.CurrentTile()).Gun());
}

TEST_F(MainMenuTest, TheRememberedGunOpensTheMenuAndAnUnknownOneFallsBackToTheFirst) {
    struct Case {
        const char* remembered;
        int selected;
        int windowStart;
    };
    for (const Case& c : {Case{"shotgun", 5, 4}, Case{"revolver", 7, 5}, Case{"gone-gun", 0, 0}}) {
        SCOPED_TRACE(c.remembered);
        // Every round starts from a fresh engine and writes the id before Open, which is when the
        // menu picks its gun. The window starts one before the selection, 4 for gun 5, but no
        // later than 5, as for gun 7.
        Restart();
        PrefManager::SetString(GunSelectionPanel::LastOrCurrentSelectGunId, c.remembered);
        Open();
        EXPECT_EQ(Panel().SelectedIndex(), c.selected);
        EXPECT_EQ(Panel().TileWindowStart(), c.windowStart);
        EXPECT_TRUE(Need(Panel().CurrentTile()).Active());
    }
}

TEST_F(MainMenuTest, ALockedGunShowsItsTermsAndCannotBeOpened) {
    Open();
    struct Case {
        int page;
        bool coins, video;
        const char* price;
        const char* videos;
    };
    // The rifle is sold for coins; the sniper rifle for coins or three videos.
    for (const Case& c : {Case{1, true, false, "500", nullptr}, Case{6, true, true, "1500", "0/3"}}) {
        SCOPED_TRACE(c.page);
        Panel().SetSelectedIndex(c.page);
        StepSeconds(1);
        EXPECT_TRUE(Shows("Lock"));
        EXPECT_FALSE(Shows("Open"));
        EXPECT_EQ(Shows("Unlock/Coins"), c.coins);
        EXPECT_EQ(Shows("Unlock/Video"), c.video);
        EXPECT_EQ(Text("Unlock/Coins/Price"), c.price);
        // The rifle has no video offer, so its case carries a null text and the count is not
        // compared.
        if (c.videos) {
            EXPECT_EQ(Text("Unlock/Video/Count"), c.videos);
        }
        // The preview has to be loaded, or the tap below would prove nothing about a locked gun.
        ASSERT_TRUE(Need(Panel().CurrentTile()).Gun());
        TapOnGun();
        // The Open button is hidden and cannot be tapped, so its handler is called directly; the
        // lock must hold on this way in too.
        Panel().OnClickOpen();
        // Leaves time for a scene change that must not happen.
        StepSeconds(1);
        EXPECT_EQ(SceneName(), "MainMenu");
    }
}

// Coins buy the rifle at once; the machine gun costs more than is left, so the player is offered a video
// that unlocks it; the sniper rifle counts its three videos.
TEST_F(MainMenuTest, LockedGunsAreBoughtWithCoinsOrUnlockedByVideos) {
    Open();
    Panel().SetSelectedIndex(1);
    Step(); // the offers are laid out
    TapOn("Unlock/Coins");
    // The rifle's price is 500, so the 500 left mean that the player began with 1000.
    EXPECT_EQ(ResourceManager::Coins(), 500);
    EXPECT_FALSE(Shows("Lock"));
    EXPECT_FALSE(Shows("Unlock/Coins"));
    EXPECT_TRUE(Shows("Open"));
    ASSERT_EQ(Analytics("GunUnLocked").size(), 1u);
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(Analytics("GunUnLocked")[0], (nlohmann::json{{"Id", "american-rifle"}, {"Type", "Coins"}}));

    Panel().SetSelectedIndex(2);
    Step();
    // A video has to be ready before the purchase is tried, so that the pop-up's second button can
    // play one.
    UntilRewardedAd();
    TapOn("Unlock/Coins");
    EXPECT_EQ(PopUpTitle(), "NOT ENOUGH COINS");
    // Lets the pop-up finish opening before its button is tapped.
    StepSeconds(0.5f);
    TapOn("/SharedUI/PopUp/Window/Buttons/Second");
    WatchTheAd();
    EXPECT_EQ(ResourceManager::Coins(), 500) << "the video paid for it";
    EXPECT_FALSE(Shows("Lock"));
    EXPECT_TRUE(Shows("Open"));

    Panel().SetSelectedIndex(6);
    Step();
    for (const char* count : {"1/3", "2/3"}) {
        // Each watched video uses up an ad, so the next one must be loaded before the button is
        // tapped again.
        UntilRewardedAd();
        TapOn("Unlock/Video");
        WatchTheAd();
        EXPECT_EQ(Text("Unlock/Video/Count"), count);
        EXPECT_TRUE(Shows("Lock"));
    }
    // The third video reaches 3/3 and unlocks the gun, so the lock is checked here instead of the
    // count.
    UntilRewardedAd();
    TapOn("Unlock/Video");
    WatchTheAd();
    EXPECT_FALSE(Shows("Lock"));
    EXPECT_EQ(Analytics("GunUnLocked").back(), (nlohmann::json{{"Id", "sniper"}, {"Type", "Videos"}}));
    EXPECT_EQ(ResourceManager::Coins(), 500);

    // The coins' + pays for a video.
    UntilRewardedAd();
    TapOn("Coins/Add");
    WatchTheAd();
    EXPECT_EQ(ResourceManager::Coins(), 500 + Need(ResourceManager::Instance()).WatchVideoCoins());
    // Rules out an amount of zero, with which the check above would pass without any coins being
    // paid.
    EXPECT_GT(Need(ResourceManager::Instance()).WatchVideoCoins(), 0);

    // What was bought stays bought.
    Restart();
    // Selects the rifle for the new run, so that the lock being checked is that of the gun bought
    // with coins.
    PrefManager::SetString(GunSelectionPanel::LastOrCurrentSelectGunId, "american-rifle");
    Open();
    EXPECT_FALSE(Shows("Lock"));
}

TEST_F(MainMenuTest, WithoutARewardedVideoTheVideoButtonsSayNoAds) {
    Open("never");
    Panel().SetSelectedIndex(6);
    Step();
    for (const char* button : {"Unlock/Video", "Coins/Add"}) {
        SCOPED_TRACE(button);
        TapOn(button);
        EXPECT_EQ(PopUpTitle(), "No Ads");
        StepSeconds(0.5f);
        // The message is closed before the next button's turn, so the second title cannot be left
        // over from the first.
        TapOn("/SharedUI/PopUp/Window/Buttons/First");
        StepSeconds(0.5f);
    }
    // Tapping without an ad to show must not count as a watched video.
    EXPECT_EQ(Text("Unlock/Video/Count"), "0/3");
}

// The preview's tap opens the gun into the build scene's simulator; the back key there comes back to the menu
// on that gun. The plain simulator's arrows pass over the guns still locked, both ways round.
TEST_F(MainMenuTest, TappingAnUnlockedGunOpensItOnTheBenchAndTheBackKeyReturns) {
    PrefManager::SetString(GunSelectionPanel::LastOrCurrentSelectGunId, "pistol");
    Open();
    ASSERT_TRUE(Need(Panel().CurrentTile()).Gun());
    TapOnGun();
    StepSeconds(2.5f);
    ASSERT_EQ(SceneName(), "Build");
    EXPECT_EQ(Need(Build::LevelManager::Instance()).GunId(), "pistol");
    EXPECT_EQ(Need(Build::LevelManager::Instance()).CurrentMode(), Build::Mode::SimulationMode);
    EXPECT_EQ(GameManager::BuildLoadGunDetails().gunId, "pistol");

    engine->Input().PressBack();
    StepSeconds(1);
    ASSERT_EQ(SceneName(), "MainMenu");
    EXPECT_EQ(Need(Panel().CurrentGun()).Id(), "pistol");
    EXPECT_EQ(PopUpTitle(), "") << "the back key on the bench does not ask to quit";

    SimulatorStage::ChooseGun("pistol");
    GameManager::LoadScene("Simulator", false);
    StepSeconds(1);
    SimulatorStage& bench = Need(Need(engine->Find("Stage")).GetComponent<SimulatorStage>());
    bench.NextGun();
    EXPECT_EQ(Need(bench.GunDetails()).Id(), "ak47");
    bench.PreviousGun();
    EXPECT_EQ(Need(bench.GunDetails()).Id(), "pistol");
    bench.PreviousGun();
    EXPECT_EQ(Need(bench.GunDetails()).Id(), "ak47");
    bench.NextGun();
    StepSeconds(0.5f);
    engine->Input().PressBack();
    StepSeconds(1);
    ASSERT_EQ(SceneName(), "MainMenu");
}

TEST_F(MainMenuTest, TheBackKeyAsksBeforeQuitting) {
    Open();
    engine->Input().PressBack();
    Step();
    EXPECT_EQ(PopUpTitle(), BackKeyQuitConfirmation::Title);
    StepSeconds(0.5f);
    TapOn("/SharedUI/PopUp/Window/Buttons/Second");
    // Quitting is a request recorded on the engine, which is still there to be asked after the
    // tap.
    EXPECT_TRUE(platform::Application::QuitRequested(*engine));
}

TEST_F(MainMenuTest, RateShareAndMoreGamesAskFirstAndOpenTheStorePages) {
    Open();
    GunSelection::UIManager& ui = Need(GunSelection::UIManager::Instance());
    struct Case {
        const char* button;
        const char* title;
        std::string url; // empty: nothing opens
    };
    const Case cases[] = {
        {"Links/Share", "Share Game", ""},
        {"Links/More", "More Games", ui.DeveloperPage()},
        {"Links/Rate", "Rate us on store?", ui.GameStorePage()},
    };
    EXPECT_EQ(ui.GameStorePage(), "https://play.google.com/store/apps/details?id=com.armoryforge.game");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared in each round, so the flag found set at the end of the round comes from this
        // link and not from the one before.
        AdsManager::VisitingMyLinks() = false;
        // The journal keeps growing through the test, so the check compares with the count before
        // the tap: plus 0 for sharing, plus 1 for the two store pages.
        const std::size_t opened = Journal("LinkOpened").size();
        TapOn(c.button);
        EXPECT_EQ(PopUpTitle(), c.title);
        StepSeconds(0.5f);
        TapOn("/SharedUI/PopUp/Window/Buttons/Second");
        StepSeconds(0.5f);
        EXPECT_EQ(PopUpTitle(), "");
        const auto links = Journal("LinkOpened");
        ASSERT_EQ(links.size(), opened + (c.url.empty() ? 0 : 1));
        // Sharing opens no link, so there is no url to compare and the visiting flag is not
        // checked.
        if (c.url.empty()) continue;
        EXPECT_EQ(links.back()["url"], c.url);
        EXPECT_TRUE(AdsManager::VisitingMyLinks());
    }
    // Accepting the last case, the rating, also marks the game as rated.
    EXPECT_TRUE(ResourceManager::Rated());
}

} // namespace

namespace {

// How much of the picture is covered, 0 to 1.
double Coverage(const platform::Image& image) {
    std::size_t covered = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) covered += image.At(x, y).a > 0;
    // The cast comes before the division, which would otherwise drop the fraction: 5000 covered
    // pixels of 200 by 100 give 0.25. A pixel counts however faint its alpha is, and the picture
    // must not be empty.
    return static_cast<double>(covered) / (image.width * image.height);
}

TEST_F(MainMenuTest, ThePagingButtonsShowTheNeighboursIconsDrawnFromTheirTemplates) {
    Open();
    EXPECT_FALSE(Shows("Previous/Icon")) << "nothing before the first gun";
    ASSERT_TRUE(Shows("Next/Icon"));
    // Holding the texture lets the checks below compare identity: the same pointer after paging
    // means that the icon was reused, not drawn again.
    const std::shared_ptr<platform::Texture> next =
        Need(Part("Next/Icon").GetComponent<platform::UiImage>()).Sprite();
    ASSERT_TRUE(next);
    EXPECT_EQ(next, GunIcons::Find("american-rifle"));
    const platform::Image& pixels = next->Pixels();
    EXPECT_EQ(glm::ivec2(pixels.width, pixels.height), GunIcons::Size);
    // The gun fills the picture's width, in proportion, on a clear background.
    EXPECT_GT(Coverage(pixels), 0.15);
    // The lower bound catches a nearly empty picture and this one a filled background; the corner
    // pixel below must be fully clear.
    EXPECT_LT(Coverage(pixels), 0.9);
    EXPECT_GT(DistinctColours(pixels), 50u) << "drawn with the gun's materials, not a flat shape";
    EXPECT_EQ(pixels.At(0, 0).a, 0);

    TapOn("Next");
    Step();
    EXPECT_EQ(Need(Part("Previous/Icon").GetComponent<platform::UiImage>()).Sprite(), GunIcons::Find("ak47"));
    EXPECT_EQ(GunIcons::Find("american-rifle"), next) << "each gun's icon is drawn once";
    EXPECT_FALSE(engine->Find("Icon_american-rifle")) << "the copy it was drawn from is gone";
    // Index 7 is the last gun, so the neighbour on its right is the more-guns page.
    Panel().SetSelectedIndex(7);
    Step();
    EXPECT_FALSE(Shows("Next/Icon")) << "the more-guns page has no icon";
}

// The calendar opens by itself while today's reward is to collect; collecting pays once, and the next start
// on the same day leaves the calendar closed.
TEST_F(MainMenuTest, AFirstStartShowsTheCalendarAndCollectingPaysOnceADay) {
    // Stays false for both starts: the first needs the calendar open, and in the second there is
    // none to close.
    closeTheCalendar = false;
    Open();
    ASSERT_TRUE(Calendar().Showing());
    const std::optional<DailyReward> today = DailyRewadManager::TodayDailyReward();
    ASSERT_TRUE(today);
    ASSERT_FALSE(today->Collected());
    const int coins = ResourceManager::Coins();
    TapOn("/Rewards/DailyRewards/Window/Collect");
    StepSeconds(1);
    EXPECT_EQ(ResourceManager::Coins(), coins + today->Amount());
    // Asked for anew, because the copy taken above still holds the state from before collecting.
    EXPECT_TRUE(DailyRewadManager::TodayDailyReward()->Collected());
    EXPECT_FALSE(Calendar().Showing()) << "collecting puts the calendar away";

    Restart();
    Open();
    EXPECT_FALSE(Calendar().Showing()) << "today's reward is already collected";
    EXPECT_EQ(ResourceManager::Coins(), coins + today->Amount());
    // The calendar opens over the menu, so a tap that turns the page also shows that nothing is
    // left in its way.
    TapOn("Next");
    Step();
    EXPECT_EQ(Panel().SelectedIndex(), 1) << "the menu is free to use";
}

// With a rewarded interstitial on hand the menu offers it, but only once the calendar is put away; the
// countdown's end plays the ad and watching it pays the offer's coins.
TEST_F(MainMenuTest, TheSpecialOfferWaitsForTheCalendarAndPaysAfterTheAd) {
    Open();
    // Asks for the rewarded interstitial explicitly and waits up to 50 steps for it, so that one
    // is on hand when the menu loads again.
    Need(AdsManager::Instance()).TryLoadRewInt();
    for (int i = 0; i < 50 && !AdsManager::IsAdsAvaliable(AdsManager::VideoType::RewardedInterstitial); ++i)
        Step();
    ASSERT_TRUE(AdsManager::IsAdsAvaliable(AdsManager::VideoType::RewardedInterstitial));
    // Loaded directly and not through Open, which would install the services anew and close the
    // calendar before the check. The calendar was closed earlier without collecting, so it opens
    // again.
    engine->Scenes().LoadScene("MainMenu");
    StepSeconds(1);
    ASSERT_TRUE(Calendar().Showing()) << "still to collect today";
    EXPECT_FALSE(Offer().Showing()) << "the offer waits behind the calendar";
    CloseTheCalendar();
    ASSERT_TRUE(Offer().Showing());
    const int coins = ResourceManager::Coins();
    // Steps half a second past the countdown, so that its end, not a tap, starts the ad.
    StepSeconds(Offer().TimeLeft() + 0.5f);
    EXPECT_FALSE(Offer().Showing());
    WatchTheAd();
    // Compares with the coins held before the countdown ran out, so the offer's amount is the
    // whole gain.
    EXPECT_EQ(ResourceManager::Coins(), coins + Offer().RewardAmount());
}

// A new player is asked once whether to take the tutorial. Yes: the calendar's collect button is pointed
// out first, then the hand taps on the gun shown, whose saved build is cleared, and only OPEN answers; OPEN
// puts the gun on the bench, where the first-shot lesson takes over.
TEST_F(MainMenuTest, ANewPlayerWhoTakesTheTutorialIsLedFromTheCalendarToTheFirstGun) {
    answeredTutorial = false;
    closeTheCalendar = false;
    PrefManager::SetString(std::string(SaveNode::SAVE_OBJECT) + "Gun_ak47", "{}");
    Open();
    ASSERT_EQ(PopUpTitle(), "Start Tutorial?");
    ::PopUpPanel& popUp = Need(SharedUIManager::PopUpPanel());
    TapOnObject(Need(popUp.ButtonObject(1))); // "Yes"
    StepSeconds(1);
    EXPECT_TRUE(Core::TutorialManager::AllowTutorial());

    GestureHighlightPanel& hand = Need(Core::TutorialManager::GestureHighlightPanel());
    ASSERT_TRUE(hand.Showing());
    const platform::UiPlacement collect = platform::PlaceUi(Need(Calendar().CollectBtn()).Object());
    const glm::vec3 pointed = Need(platform::Camera::Main()).WorldToScreenPoint(hand.TargetPosition());
    EXPECT_LT(glm::length(glm::vec2(pointed) - collect.ToScreen(collect.rect.Center())), 2.f);
    TapOn("/Rewards/DailyRewards/Window/Collect");
    StepSeconds(1);
    ASSERT_FALSE(Calendar().Showing());

    ASSERT_TRUE(hand.Showing());
    GunTileUI& tile = Need(Panel().CurrentTile());
    EXPECT_LT(glm::length(hand.TargetPosition() - (tile.Transform().Position() - glm::vec3(0, 0.1f, 0))),
              1e-4f);
    EXPECT_FALSE(PrefManager::HasKey(std::string(SaveNode::SAVE_OBJECT) + "Gun_ak47"))
        << "the lesson starts from the default build";
    EXPECT_FALSE(Need(Part("Next").GetComponent<platform::Button>()).IsInteractable());
    EXPECT_TRUE(Need(Part("Open").GetComponent<platform::Button>()).IsInteractable());
    TapOn("Next");
    EXPECT_EQ(Need(Panel().CurrentGun()).Id(), "ak47");
    engine->Input().PressBack();
    StepSeconds(0.5f);
    EXPECT_EQ(PopUpTitle(), "") << "the back key stays with the lesson";

    TapOn("Open");
    StepSeconds(4);
    ASSERT_EQ(SceneName(), "Build");
    EXPECT_TRUE(Need(Core::TutorialManager::GestureHighlightPanel()).Showing()) << "the bench's lesson";
}

TEST_F(MainMenuTest, APlayerWhoDeclinesTheTutorialIsNotAskedAgain) {
    answeredTutorial = false;
    closeTheCalendar = false;
    Open();
    ASSERT_EQ(PopUpTitle(), "Start Tutorial?");
    TapOnObject(Need(Need(SharedUIManager::PopUpPanel()).ButtonObject(0))); // "No"
    StepSeconds(1);
    EXPECT_TRUE(Core::TutorialManager::HasUserDecidedAboutTutorial());
    EXPECT_FALSE(Core::TutorialManager::AllowTutorial());
    EXPECT_FALSE(Need(Core::TutorialManager::GestureHighlightPanel()).Showing());
    EXPECT_TRUE(Need(Part("Next").GetComponent<platform::Button>()).IsInteractable());

    Restart();
    Open();
    EXPECT_EQ(PopUpTitle(), "");
}

} // namespace
