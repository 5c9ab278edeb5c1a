// The build panel in the real "Build" scene, worked by touches: slot buttons, the part browser, nested
// slots, back steps, purchases and Finish.
#include "app/GameManager.h"
#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "builder/BuildLevelManager.h"
#include "builder/BuildPanelScript.h"
#include "builder/BuildPartButton.h"
#include "builder/BuildPartScrollPanel.h"
#include "builder/BuildPartTileUI.h"
#include "builder/BuildUIManager.h"
#include "builder/GoTypePartBuilder.h"
#include "builder/GunBuilder.h"
#include "builder/MaterialBuilder.h"
#include "builder/StepScroller.h"
#include "gun/Gun.h"
#include "persistence/GlobalHandler.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/Engine.h"
#include "platform/EventJournal.h"
#include "platform/SceneManager.h"
#include "platform/services/OfflineAdNetwork.h"
#include "platform/services/OutsideServices.h"
#include "platform/services/TestAdScreen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* SavedBuildKey = "save_objectGun_ak47";

// Runs an action inside the next frame, as the game's own callers do (what it destroys waits for the
// frame's end).
class FrameCall : public platform::Component {
public:
    std::function<void()> action;

protected:
    void Update() override {
        if (auto run = std::exchange(action, {})) run();
    }
};

class BuildPanelTest : public EngineTest {
protected:
    BuildPanelTest() { OpenBuildScene(); }

    void OpenBuildScene() {
        GameManager::BuildLoadGunDetails().gunId = "ak47";
        engine->Scenes().LoadScene("Build");
        for (int i = 0; i < 200 && !(Build::LevelManager::Instance() && Level().Initialized()); ++i) Step();
        ASSERT_TRUE(Level().Initialized());
        Step(5);
    }
    void RestartGame() {
        Restart();
        OpenBuildScene();
    }

    static Build::LevelManager& Level() { return Need(Build::LevelManager::Instance()); }
    static Build::UIManager& Ui() { return Need(Build::UIManager::Instance()); }
    static BuildPanelScript& Panel() { return Need(Ui().BuildPanelScript()); }
    static platform::SceneObject& GunObject() { return Need(Level().Gun()).Object(); }
    static GunBuilder& Builder() { return Need(GunObject().GetComponent<GunBuilder>()); }
    static ItemablePartBuilder& Slot(const std::string& name) {
        for (IPartBuild* part : Builder().PartBuilders())
            if (part->Name() == name) return Need(dynamic_cast<ItemablePartBuilder*>(part));
        throw std::runtime_error("no slot " + name);
    }
    static bool PartShown(const char* path) { return Need(GunObject().Find(path)).ActiveSelf(); }

    void EnterBuildMode() {
        Level().SetCurrentMode(Build::Mode::BuildMode);
        Step(5);
        ASSERT_TRUE(Panel().Showing());
    }

    void TapScreen(glm::vec2 screen) {
        engine->Input().PressFinger(0, screen);
        Step();
        engine->Input().ReleaseFinger(0);
        Step();
    }
    void TapObject(const platform::SceneObject& object) {
        const platform::UiPlacement placement = platform::PlaceUi(object);
        TapScreen(placement.ToScreen(placement.rect.Center()));
    }
    // The slot buttons on screen, by the slot they open.
    std::vector<std::string> OfferedButtons() const {
        std::vector<std::string> names;
        for (const auto& entry : Panel().BuildersUiDetails())
            if (entry.button && entry.button->Object().ActiveInHierarchy())
                names.push_back(entry.button->BuilderItem()->Name());
        return names;
    }
    BuildPartButton& ButtonFor(const std::string& slot) {
        return Need(Panel().GetButtonForPartBuilder(&Slot(slot)));
    }
    void OpenSlot(const std::string& slot) {
        TapObject(ButtonFor(slot).Object());
        Step(4);
        ASSERT_TRUE(Browser()) << "no browser for " << slot;
        ASSERT_TRUE(Browser()->Showing());
    }
    static BuildPartScrollPanel* Browser() { return Panel().CurrentlyActiveScrollPanel(); }
    BuildPartTileUI& Tile(int index) {
        return Need(Browser()->GetPartUI(Browser()->Tiles().at(static_cast<std::size_t>(index))));
    }
    // A tap on the tile: off the middle it glides there (and previews), in the middle it equips.
    void TapTile(int index) {
        TapObject(Tile(index).Object());
        Step(12);
    }
    void TapBackOrFinish() {
        TapObject(Need(Panel().BackOrFinishBtn()).Object());
        Step(4);
    }
    // Taps the shared pop-up's button of that title.
    void Answer(const std::string& title) {
        StepSeconds(0.5f);
        PopUpPanel& popUp = Need(SharedUIManager::PopUpPanel());
        for (std::size_t i = 0; i < popUp.ButtonCount(); ++i) {
            platform::SceneObject* button = popUp.ButtonObject(i);
            if (button && button->ActiveInHierarchy() && i < popUp.MViewModel().Buttons.size() &&
                popUp.MViewModel().Buttons[i].Title == title) {
                TapObject(*button);
                return;
            }
        }
        ADD_FAILURE() << "the pop-up has no button " << title;
    }
    // Watches the rewarded ad on screen until it offers its close button, then closes it.
    void WatchTheAd() {
        platform::OfflineAdNetwork& network = platform::OutsideServices::Of(*engine).OfflineAds();
        for (int i = 0; i < 200; ++i) {
            if (platform::TestAdScreen* screen = network.Showing(); screen && screen->CloseOffered()) {
                screen->Close();
                Step(5);
                return;
            }
            Step();
        }
        ADD_FAILURE() << "no rewarded ad offered its close button";
    }
    void InFrame(std::function<void()> action) {
        if (!frameCall) frameCall = &engine->CreateObject("FrameCall").AddComponent<FrameCall>();
        frameCall->action = std::move(action);
        Step(2);
    }
    FrameCall* frameCall = nullptr;

    std::string BackOrFinishLabel() {
        return Need(Need(Panel().BackOrFinishBtn()).Object().GetComponentInChildren<platform::UiText>(true))
            .Text();
    }
};

TEST_F(BuildPanelTest, ASlotOpensItsBrowserAPreviewShowsOnTheGunAndBackPutsTheEquippedPartBack) {
    EnterBuildMode();
    EXPECT_EQ(OfferedButtons(),
              (std::vector<std::string>{"Stock", "Muzzle", "Handguard", "Receiver finish"}));
    EXPECT_EQ(BackOrFinishLabel(), "Finish");
    EXPECT_EQ(Need(ButtonFor("Muzzle").Object().GetComponentInChildren<platform::UiText>()).Text(), "Muzzle");

    std::vector<bool> subMenu;
    const platform::Subscription watch(Panel().OnSubMenuStateChanged(),
                                       [&](ISubMenuContainer&, bool open) { subMenu.push_back(open); });
    OpenSlot("Handguard");
    EXPECT_TRUE(OfferedButtons().empty()) << "the browser replaces the slot buttons";
    EXPECT_TRUE(Panel().ShowingSubMenu());
    EXPECT_EQ(Panel().CurrentBottomFillerState(), BottomFillerState::Filled);
    EXPECT_EQ(BackOrFinishLabel(), "Back");
    ASSERT_EQ(Browser()->Tiles().size(), 3u);

    TapTile(1);
    EXPECT_TRUE(PartShown("Body/PolymerHandguard")) << "centred: previewed";
    EXPECT_FALSE(PartShown("Body/LowerHandguard"));
    EXPECT_EQ(Slot("Handguard").Selected(), 0);

    TapBackOrFinish();
    EXPECT_FALSE(Browser());
    EXPECT_TRUE(PartShown("Body/LowerHandguard")) << "the preview is dropped";
    EXPECT_FALSE(PartShown("Body/PolymerHandguard"));
    EXPECT_EQ(OfferedButtons(),
              (std::vector<std::string>{"Stock", "Muzzle", "Handguard", "Receiver finish"}));
    EXPECT_EQ(Ui().UndoCount(), 0);
    EXPECT_EQ(BackOrFinishLabel(), "Finish");
    EXPECT_EQ(subMenu, (std::vector<bool>{true, false}));
}

TEST_F(BuildPanelTest, FinishWithoutChangesWritesNothingAndReturnsToTheSimulator) {
    EnterBuildMode();
    const bool savedBefore = PrefManager::HasKey(SavedBuildKey);
    const std::string before = PrefManager::GetString(SavedBuildKey);
    TapBackOrFinish();
    EXPECT_EQ(Level().CurrentMode(), Build::Mode::SimulationMode);
    EXPECT_FALSE(Panel().Showing());
    EXPECT_EQ(PrefManager::HasKey(SavedBuildKey), savedBefore) << "nothing written";
    EXPECT_EQ(PrefManager::GetString(SavedBuildKey), before);
}

TEST_F(BuildPanelTest, AnEquippedPartIsSavedByFinishAndComesBackAfterARestart) {
    EnterBuildMode();
    OpenSlot("Handguard");
    TapTile(1);
    TapTile(1);
    EXPECT_EQ(Slot("Handguard").Selected(), 1) << "a tap on the centred tile equips it";
    EXPECT_TRUE(Need(Browser()->Object().Find("Frame/Equipped")).ActiveSelf());
    TapBackOrFinish();
    EXPECT_TRUE(PartShown("Body/PolymerHandguard")) << "an equipped part stays when the browser closes";
    EXPECT_TRUE(Builder().Dirty());

    TapBackOrFinish();
    EXPECT_EQ(Level().CurrentMode(), Build::Mode::SimulationMode);
    EXPECT_FALSE(Builder().Dirty());
    EXPECT_TRUE(PrefManager::HasKey(SavedBuildKey));

    RestartGame();
    EXPECT_TRUE(PartShown("Body/PolymerHandguard"));
    EXPECT_FALSE(PartShown("Body/LowerHandguard"));
}

TEST_F(BuildPanelTest, ANestedSlotTakesTheButtonsAndBackStepsUpOneLevelAtATime) {
    ResourceManager::SetCoins(2000);
    EnterBuildMode();
    OpenSlot("Handguard");
    TapTile(2);
    TapTile(2); // bought with coins, equipped at once
    ASSERT_EQ(Slot("Handguard").Selected(), 2);
    EXPECT_EQ(ResourceManager::Coins(), 1200);
    EXPECT_EQ(OfferedButtons(), std::vector<std::string>{"Optic"}) << "the railed handguard's own slot";

    // Looking at another handguard offers nothing; back on the equipped one the optic returns.
    TapTile(0);
    EXPECT_TRUE(OfferedButtons().empty());
    TapTile(2);
    EXPECT_EQ(OfferedButtons(), std::vector<std::string>{"Optic"});

    OpenSlot("Optic");
    EXPECT_TRUE(OfferedButtons().empty());
    TapTile(1);
    TapTile(1);
    EXPECT_TRUE(PartShown("Body/RailedHandguard/RedDot"));
    EXPECT_EQ(Ui().UndoCount(), 2);

    TapBackOrFinish(); // out of the optics
    ASSERT_TRUE(Browser());
    EXPECT_EQ(Browser()->BuilderPart(), &Slot("Handguard")) << "the handguard's browser again";
    EXPECT_EQ(Need(Browser()->StepScroller().Tile(2)).IsActive(), true) << "on the equipped handguard";
    EXPECT_EQ(OfferedButtons(), std::vector<std::string>{"Optic"});

    TapBackOrFinish(); // out of the handguards
    EXPECT_FALSE(Browser());
    EXPECT_EQ(OfferedButtons(),
              (std::vector<std::string>{"Stock", "Muzzle", "Handguard", "Receiver finish"}));
    EXPECT_EQ(Ui().UndoCount(), 0);
    EXPECT_TRUE(PartShown("Body/RailedHandguard/RedDot")) << "what was equipped stays";
}

TEST_F(BuildPanelTest, TooFewCoinsLeaveTheLockedPartPreviewedAndBackDropsIt) {
    ResourceManager::SetCoins(100);
    EnterBuildMode();
    OpenSlot("Stock");
    EXPECT_EQ(Need(Tile(1).Object().Find("Lock/Price")).GetComponent<platform::UiText>()->Text(), "600");
    TapTile(1);
    TapTile(1);
    EXPECT_EQ(Need(SharedUIManager::PopUpPanel()).MViewModel().Title, "NOT ENOUGH COINS");
    Answer("No");
    EXPECT_EQ(Slot("Stock").Selected(), 0) << "not bought";
    EXPECT_TRUE(Tile(1).Tile()->Locked());
    EXPECT_EQ(ResourceManager::Coins(), 100);
    EXPECT_TRUE(PartShown("Body/FoldingStock")) << "still looked at";
    StepSeconds(1); // the pop-up has gone
    TapBackOrFinish();
    EXPECT_EQ(Ui().UndoCount(), 0);
    EXPECT_TRUE(PartShown("Body/Stock"));
    EXPECT_FALSE(PartShown("Body/FoldingStock"));
}

TEST_F(BuildPanelTest, AVideoPartIsUnlockedByARewardedVideoAndEquippedAtOnce) {
    StepSeconds(3); // the first rewarded ad has loaded
    EnterBuildMode();
    OpenSlot("Stock");
    EXPECT_TRUE(Need(Tile(2).Object().Find("Lock/Video")).ActiveSelf());
    EXPECT_FALSE(Need(Tile(2).Object().Find("Lock/Price")).ActiveSelf());
    const int coins = ResourceManager::Coins();
    TapTile(2);
    TapTile(2);
    PopUpPanel& popUp = Need(SharedUIManager::PopUpPanel());
    EXPECT_EQ(popUp.MViewModel().Title, "Locked");
    Answer("Yes");
    WatchTheAd();
    EXPECT_FALSE(Tile(2).Tile()->Locked());
    EXPECT_EQ(Slot("Stock").Selected(), 2) << "equipped without a second tap";
    EXPECT_TRUE(PartShown("Body/SkeletonStock"));
    EXPECT_EQ(ResourceManager::Coins(), coins) << "a video costs no coins";
}

TEST_F(BuildPanelTest, GivingUpTheBottomStripClosesTheBrowserAndTakingItBackReopensTheSameSlot) {
    EnterBuildMode();
    OpenSlot("Muzzle");
    TapTile(1);
    InFrame([] { Panel().Clear(); });
    EXPECT_FALSE(Browser());
    EXPECT_EQ(Panel().CurrentBottomFillerState(), BottomFillerState::Cleared);
    EXPECT_TRUE(PartShown("Body/MuzzleBrake")) << "the closed browser dropped its preview";
    InFrame([] { Panel().Fill(); });
    Step(3);
    ASSERT_TRUE(Browser());
    EXPECT_TRUE(Browser()->Showing());
    EXPECT_EQ(Browser()->BuilderPart(), &Slot("Muzzle"));
    EXPECT_EQ(Panel().CurrentBottomFillerState(), BottomFillerState::Filled);
    TapBackOrFinish();
    EXPECT_EQ(Panel().CurrentBottomFillerState(), BottomFillerState::None);
}

TEST_F(BuildPanelTest, APaintBuilderOnOfferOpensTheExplorerAndWithdrawingItClosesIt) {
    EnterBuildMode();
    platform::SceneObject& explorerObject = engine->CreateObject("Explorer");
    auto& explorer = explorerObject.AddComponent<ShowHidable>();
    explorerObject.SetActive(false);
    Panel().materialExplorerPanel = &explorer;
    auto& paint = GunObject().AddComponent<MaterialBuilder>();
    InFrame([&] { Panel().SetBuilders({&paint}, true); });
    EXPECT_TRUE(explorer.Showing());
    const std::vector<IPartBuild*> offered = Panel().CurrentlyActiveBuilders();
    EXPECT_NE(std::find(offered.begin(), offered.end(), &paint), offered.end()) << "offered without a button";
    EXPECT_EQ(OfferedButtons().size(), 4u);
    InFrame([&] { Panel().SetBuilders({&paint}, false); });
    EXPECT_FALSE(explorer.Showing());
}

TEST_F(BuildPanelTest, FinishReportsTheBuildDoneOnlyWhileNoRatingPromptIsDue) {
    ResourceManager::SetIsBasicTutorialCompleted(true);
    ResourceManager::SetRatingTotalLeftToShow(5);
    int done = 0;
    const platform::Subscription builds(Build::UIManager::BuildDone(), [&done] { ++done; });
    EnterBuildMode();
    TapBackOrFinish();
    EXPECT_EQ(done, 1);

    ResourceManager::SetRatingTotalLeftToShow(0);
    EnterBuildMode();
    TapBackOrFinish();
    EXPECT_EQ(done, 1) << "the rating prompt comes first";
}

TEST_F(BuildPanelTest, ABackStepOffersTheDueRatingPromptAndYesOpensTheStorePage) {
    ResourceManager::SetIsBasicTutorialCompleted(true);
    ResourceManager::SetRatingTotalLeftToShow(0);
    EnterBuildMode();
    OpenSlot("Stock");
    TapBackOrFinish();
    EXPECT_EQ(Need(SharedUIManager::PopUpPanel()).MViewModel().Title, "Rate us on store?");
    Answer("Yes");
    EXPECT_TRUE(ResourceManager::Rated());
    ASSERT_EQ(engine->Journal().CountOf("LinkOpened"), 1u);
    EXPECT_EQ(engine->Journal().Entries().back()["url"], "market://details?id=com.armoryforge.game");
}

TEST_F(BuildPanelTest, ASlotThatIsNotAnItemSlotLogsAndStillPushesAStepBack) {
    EnterBuildMode();
    expectLogErrors = true;
    Panel().OnRequestToPartBuild(nullptr);
    EXPECT_EQ(engine->Log().CountAtLeast(platform::LogLevel::Error), 1u);
    EXPECT_EQ(Ui().UndoCount(), 1);
    TapBackOrFinish();
    EXPECT_EQ(Ui().UndoCount(), 0);
    EXPECT_EQ(OfferedButtons(),
              (std::vector<std::string>{"Stock", "Muzzle", "Handguard", "Receiver finish"}));
    EXPECT_THROW(Panel().OnScrollPanelEquipped(Slot("Stock").GetItem(0)), platform::Error);
}

} // namespace
