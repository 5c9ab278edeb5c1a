// The build scene: a gun opened from the menu's choice, its two modes, the undo stack and the way back, the
// saved build across a restart, and the camera fitted to the gun.
#include "app/GameManager.h"
#include "builder/BuildLevelManager.h"
#include "builder/BuildUIManager.h"
#include "builder/GoTypePartBuilder.h"
#include "builder/GunBuilder.h"
#include "builder/UndoCommand.h"
#include "core/GameSettings.h"
#include "core/IResolve.h"
#include "gun/Gun.h"
#include "gun/SafetySwitch.h"
#include "interaction/InputController.h"
#include "menu/GunSelectionPanel.h"
#include "persistence/PrefManager.h"
#include "persistence/SaveNode.h"
#include "platform/Camera.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/TextRenderer.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "simulation/SimulateModePanelScript.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

class BuildSceneTest : public EngineTest {
protected:
    // Opens "Build" on the gun as the menu's OPEN does, and waits for its start-up.
    void Open(const std::string& gunId = "ak47") {
        GameManager::BuildLoadGunDetails().gunId = gunId;
        engine->Scenes().LoadScene("Build");
        for (int i = 0; i < 60 && !(Build::LevelManager::Instance() && Level().Initialized()); ++i) Step();
        ASSERT_TRUE(Level().Initialized());
    }
    Build::LevelManager& Level() const { return Need(Build::LevelManager::Instance()); }
    Build::UIManager& Ui() const { return Need(Build::UIManager::Instance()); }
    Gun& TheGun() const { return Need(Level().Gun()); }
    GunBuilder& Builder() const { return Need(TheGun().Builder()); }
    GoTypePartBuilder& Slot(const std::string& name) const {
        for (GoTypePartBuilder* slot : TheGun().Object().GetComponents<GoTypePartBuilder>())
            if (slot->Name() == name) return *slot;
        throw std::runtime_error("no slot " + name);
    }
    std::string Shown(const std::string& slot) const {
        const std::optional<int> shown = Slot(slot).CurrentlyActive();
        return shown ? Slot(slot).GetItem(*shown)->Name() : "(nothing)";
    }
    std::string HintText() const {
        return Need(Object("Backdrop/Hint").GetComponent<platform::TextRenderer>()).Text();
    }
    std::string SceneName() const { return engine->Scenes().ActiveScene().Name(); }
    // Found from its root down, so that hidden objects are found too.
    platform::SceneObject& Object(const std::string& path) const {
        const std::size_t slash = path.find('/');
        platform::SceneObject& root = Need(engine->Scenes().ActiveScene().FindRoot(path.substr(0, slash)));
        return slash == std::string::npos ? root : Need(root.Find(path.substr(slash + 1)));
    }
    bool Showing(const std::string& path) const { return Object(path).ActiveSelf(); }
    platform::Button& PanelButton(const std::string& name) const {
        return Need(Object("SimulatePanel/" + name).GetComponent<platform::Button>());
    }
    // A finger's tap on the middle of a button: its click runs inside the frame, as in the game.
    void Tap(const platform::Button& button) {
        const platform::UiPlacement placement = platform::PlaceUi(button.Object());
        engine->Input().PressFinger(0, placement.ToScreen(placement.rect.Center()));
        Step();
        engine->Input().ReleaseFinger(0);
        Step();
    }
    // Swaps and commits a slot's part, then finishes the build as the build panel does.
    void BuildWith(const std::string& slot, const std::string& partId) {
        Level().SetCurrentMode(Build::Mode::BuildMode);
        ASSERT_TRUE(Slot(slot).SelectItem(partId));
        Slot(slot).CommitSelection();
        Builder().Save();
        Level().SetCurrentMode(Build::Mode::SimulationMode);
    }
};

TEST_F(BuildSceneTest, OpensTheChosenGunAtTheGunPointInTheSimulator) {
    Open("pistol");
    EXPECT_EQ(Level().CurrentMode(), Build::Mode::SimulationMode);
    EXPECT_EQ(Level().GunId(), "pistol");
    EXPECT_EQ(Build::LevelManager::TotalLoadCount(), 1);
    platform::SceneObject& gun = TheGun().Object();
    EXPECT_EQ(gun.Name(), "Gun_pistol");
    EXPECT_EQ(gun.Parent(), nullptr) << "at the scene root, where its saved build is found";
    EXPECT_EQ(gun.Transform().Position(), Need(engine->Find("GunPoint")).Transform().Position());
    EXPECT_TRUE(TheGun().Interaction());
    EXPECT_FALSE(Builder().Active());
    EXPECT_TRUE(Builder().Initialized());
    EXPECT_TRUE(Ui().Initialized());
    // The simulator's panel works this gun, with the build scene's own buttons.
    StepSeconds(0.6f);
    auto& panel = Need(Need(engine->Find("SimulatePanel")).GetComponent<Build::SimulateModePanelScript>());
    EXPECT_TRUE(panel.Showing());
    EXPECT_EQ(panel.Gun(), &TheGun());
    EXPECT_TRUE(Need(panel.BuildBtn()).Object().ActiveSelf());
    EXPECT_FALSE(
        Need(Need(engine->Find("Backdrop/Hint")).GetComponent<platform::TextRenderer>()).Text().empty());
}

TEST_F(BuildSceneTest, ModesSwapPanelsAndAreRefusedWhileTheGunMoves) {
    Open();
    std::vector<Build::Mode> raised;
    const platform::Subscription heard(Build::LevelManager::ModeChanged(),
                                       [&raised](Build::Mode mode) { raised.push_back(mode); });
    // The simulate panel's Build button: normal time, then build mode.
    engine->Clock().SetTimeScale(0.4f);
    PanelButton("Build").Press();
    EXPECT_EQ(engine->Clock().TimeScale(), 1.f);
    EXPECT_EQ(Level().CurrentMode(), Build::Mode::BuildMode);
    EXPECT_FALSE(TheGun().Interaction());
    EXPECT_TRUE(Builder().Active());
    StepSeconds(1);
    EXPECT_FALSE(Showing("SimulatePanel"));
    EXPECT_TRUE(Showing("BuildCanvas/BuildPanel"));
    EXPECT_EQ(HintText(), "") << "nothing to work on the gun in the builder";

    Level().SetCurrentMode(Build::Mode::BuildMode);
    EXPECT_EQ(raised, std::vector<Build::Mode>{Build::Mode::BuildMode}) << "the same mode again is no change";

    Level().SetCurrentMode(Build::Mode::SimulationMode);
    StepSeconds(1);
    EXPECT_TRUE(Showing("SimulatePanel"));
    EXPECT_FALSE(Showing("BuildCanvas/BuildPanel"));
    EXPECT_TRUE(TheGun().Interaction());
    EXPECT_NE(HintText(), "");

    // The Load button sets the bolt moving: no switch until it is home.
    StepSeconds(0.6f);
    PanelButton("Row/Load").Press();
    Step();
    ASSERT_TRUE(TheGun().IsInTransition());
    Level().SetCurrentMode(Build::Mode::BuildMode);
    EXPECT_EQ(Level().CurrentMode(), Build::Mode::SimulationMode);
    EXPECT_EQ(raised.size(), 2u);
}

// The speed setting slows the simulator only; a shake fires one round.
TEST_F(BuildSceneTest, TheSpeedSettingAndAShakeWorkTheGun) {
    Open();
    GameSettings::SetNormalizedSimulationSpeed(0);
    EXPECT_EQ(engine->Clock().TimeScale(), GameSettings::SimulationSpeed());
    EXPECT_LT(engine->Clock().TimeScale(), 1.f);
    Level().SetCurrentMode(Build::Mode::BuildMode);
    engine->Clock().SetTimeScale(1);
    GameSettings::SetNormalizedSimulationSpeed(0.5f);
    EXPECT_EQ(engine->Clock().TimeScale(), 1.f) << "the builder keeps normal time";

    StepSeconds(0.6f);
    Level().SetCurrentMode(Build::Mode::SimulationMode);
    StepSeconds(0.6f);
    PanelButton("Row/Load").Press();
    StepSeconds(1.5f);
    Need(TheGun().SafetySwitch()).SetCurrentSafetyMode(SafetySwitch::SafetyMode::Single);
    int fired = 0;
    const platform::Subscription shots(TheGun().Fired, [&fired] { ++fired; });
    for (int i = 0; i < 3; ++i) {
        InputController::ShakeDetected().Raise();
        Step();
    }
    StepSeconds(1);
    EXPECT_EQ(fired, 1);
    GameSettings::SetEnableShakeFire(false);
    InputController::ShakeDetected().Raise();
    StepSeconds(1);
    EXPECT_EQ(fired, 1) << "shake to fire is off";
}

TEST_F(BuildSceneTest, BackUndoesStepByStepThenLeavesForTheMenu) {
    Open();
    Level().SetCurrentMode(Build::Mode::BuildMode);
    std::vector<std::string> undone;
    Ui().AddToBackStack(std::make_shared<UndoCommand>([&undone] { undone.push_back("first"); }));
    Ui().AddToBackStack(nullptr);
    Ui().AddToBackStack(std::make_shared<UndoCommand>(
        UndoCommand::ActionWithCallback([&undone](std::function<void()> finished) {
            undone.push_back("second");
            finished();
        })));
    int finished = 0;
    EXPECT_TRUE(Ui().Back([&finished] { ++finished; }));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(Ui().Back([&finished] { ++finished; })) << "an empty entry";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Ui().UndoCount(), 1);

    // A mode change forgets what could be undone: back now leads to the menu.
    Level().SetCurrentMode(Build::Mode::SimulationMode);
    EXPECT_EQ(Ui().UndoCount(), 0);
    EXPECT_EQ(undone, std::vector<std::string>{"second"});
    StepSeconds(0.6f);
    engine->Input().PressBack();
    StepSeconds(0.5f);
    EXPECT_EQ(SceneName(), "MainMenu");
}

// The mission chooser's way back reopens the same gun, as built.
TEST_F(BuildSceneTest, TheRangeButtonOpensTheMissionChooserWhoseBackReturnsToTheGun) {
    Open("shotgun");
    StepSeconds(0.6f);
    Tap(PanelButton("Range"));
    StepSeconds(0.5f);
    ASSERT_EQ(SceneName(), "LevelChooser");
    engine->Input().PressBack();
    StepSeconds(0.5f);
    ASSERT_EQ(SceneName(), "Build");
    for (int i = 0; i < 60 && !Level().Initialized(); ++i) Step();
    EXPECT_EQ(Level().GunId(), "shotgun");
    EXPECT_EQ(Build::LevelManager::TotalLoadCount(), 2);
}

TEST_F(BuildSceneTest, ExitResolvesTheLastRegisteredFirstThenLeaves) {
    Open();
    struct Pending : IResolve {
        Pending(std::vector<std::string>& into, std::string called) : log(&into), name(std::move(called)) {}
        std::vector<std::string>* log;
        std::string name;
        std::function<void()> later;
        void Resolve(std::function<void()> onComplete) override {
            log->push_back(name);
            later = std::move(onComplete);
        }
    };
    std::vector<std::string> log;
    Pending a(log, "a"), b(log, "b");
    Level().AddToResolveBeforeExit(&a);
    Level().AddToResolveBeforeExit(&b);
    Level().AddToResolveBeforeExit(&a);
    Level().RemoveFromResolveBeforeExit(&a);
    const platform::Subscription exitted(Build::LevelManager::Exitted(),
                                         [&log] { log.push_back("exitted"); });
    EXPECT_THROW(Level().Exit({}), platform::Error);
    Level().Exit([&log] { log.push_back("next scene"); });
    EXPECT_EQ(log, std::vector<std::string>{"a"}) << "one at a time";
    a.later();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    b.later();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "exitted", "next scene"}));
}

TEST_F(BuildSceneTest, AFinishedBuildComesBackAfterARestart) {
    Open();
    BuildWith("Muzzle", "ak47Body/Suppressor");
    BuildWith("Stock", "ak47Body/FoldingStock");
    EXPECT_FALSE(Builder().Dirty());
    // A preview left pending when the scene goes is not part of the build.
    Level().SetCurrentMode(Build::Mode::BuildMode);
    ASSERT_TRUE(Slot("Handguard").SelectItem("ak47Body/RailedHandguard"));

    Restart();
    Open();
    EXPECT_EQ(Shown("Muzzle"), "Suppressor");
    EXPECT_EQ(Shown("Stock"), "Folding stock");
    EXPECT_EQ(Shown("Handguard"), "Wooden handguard");
    EXPECT_EQ(Slot("Muzzle").Selected(), 2);
    EXPECT_FALSE(Builder().Dirty());
    EXPECT_FALSE(Need(TheGun().Object().Find("Body/MuzzleBrake")).ActiveSelf());
}

TEST_F(BuildSceneTest, ASavedPartThatIsGoneGivesTheSlotItsDefaultAndKeepsTheRest) {
    Open();
    BuildWith("Muzzle", "ak47Body/Suppressor");
    BuildWith("Stock", "ak47Body/SkeletonStock");
    // The muzzle device of the saved build has since been renamed in the game's content.
    const std::string key = "Gun_ak47";
    std::string text = PrefManager::GetString(std::string(SaveNode::SAVE_OBJECT) + key);
    const auto at = text.find("\"Suppressor\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 12, "\"OldSuppressor\"");
    PrefManager::SetString(std::string(SaveNode::SAVE_OBJECT) + key, text);

    Restart();
    Open();
    EXPECT_EQ(Shown("Muzzle"), "Slant brake");
    EXPECT_EQ(Shown("Stock"), "Skeleton stock") << "the rest of the build is kept";
    EXPECT_TRUE(engine->Log().Contains(
        "Gun_ak47: the saved build's Muzzle 'OldSuppressor' is no longer there", platform::LogLevel::Warning))
        << LogText();
}

TEST_F(BuildSceneTest, TheCameraIsFittedToTheGunForTheScreen) {
    EXPECT_NEAR(Build::LevelManager::FitOrthographicSize(5, 1080, 1920, 1080.f / 1920.f), 14.22f, 0.01f);
    EXPECT_FLOAT_EQ(Build::LevelManager::FitOrthographicSize(5, 1280, 720, 1280.f / 720.f), 5);
    struct Case {
        float aspect;
        float k;
    };
    // A single-precision 1.6 is above the double 1.6.
    for (const Case& test : {Case{2.1f, 0.5f}, Case{1.7f, 0.5f}, Case{1.65f, 0.4f}, Case{1.6f, 0.4f},
                             Case{1.55f, 0.5f}, Case{1.5f, 0.5f}, Case{1.49f, 0.45f}})
        EXPECT_EQ(Build::LevelManager::AspectFactor(test.aspect), test.k) << test.aspect;

    Open();
    StepSeconds(1);
    const platform::Camera& camera = Need(Level().Camera());
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), Level().TargetOrthographicSize());
    EXPECT_FLOAT_EQ(Level().TargetOrthographicSize(), TheGun().CameraFov());
}

TEST_F(BuildSceneTest, OpenedWithoutAChoiceItShowsTheMenusLastGun) {
    PrefManager::SetString(GunSelectionPanel::LastOrCurrentSelectGunId, "revolver");
    Open("");
    EXPECT_EQ(Level().GunId(), "revolver");
}

} // namespace
