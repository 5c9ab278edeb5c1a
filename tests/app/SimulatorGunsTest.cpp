/*
 * Plays the simulator scene by touch and checks how the bench gets its gun from the catalogue,
 * changes it with the HUD's arrows and copes with bad or slow content. Open puts a catalogue into
 * the engine's content, chooses a gun and loads the scene; the helpers turn positions in the gun
 * into finger touches and read the results from component states and the journal. The finger's
 * last position is shared between Press and Drag, so a drag needs a press before it. Restart gives
 * a fresh engine, after which changed content has to be put in again.
 */
#include "app/BenchHint.h"
#include "app/GestureHints.h"
#include "app/SimulatorStage.h"
#include "core/GameSettings.h"
#include "gun/Gun.h"
#include "menu/BundleManager.h"
#include "menu/GunsScriptable.h"
#include "platform/Camera.h"
#include "platform/ContentBundleSource.h"
#include "platform/Physics2D.h"
#include "platform/TextRenderer.h"
#include "platform/ui/RectTransform.h"
#include "support/Replay.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace {

using ::testing::HasSubstr;

// The time step of these tests, shorter than the 0.1 s of the plain fixture, so touches and moving
// parts advance in finer steps.
constexpr float Frame = 1.f / 45.f;
// Paths are relative to the gun object and name the part a finger lands on. The state often sits
// higher up: the carrier is touched, but Body/BoltHandle is read.
constexpr const char* BoltTouch = "Body/BoltHandle/Carrier";
constexpr const char* TriggerTouch = "Body/Trigger/Blade";
constexpr const char* SelectorTouch = "Body/Selector/Lever";
constexpr const char* MagazineTouch = "Body/MagazineWell/Handle/Magazine";

// The rifle twice, under two ids and two scales: enough to page between guns.
const nlohmann::json TwoGuns = {
    {"type", "GunsScriptable"},
    {"_gunDetailsList",
     {{{"_name", "AK-47"}, {"_id", "ak47"}, {"_gunPrefab", "Ak47"}, {"_selectionScale", 1.05}},
      {{"_name", "Second Rifle"}, {"_id", "rifle2"}, {"_gunPrefab", "Ak47"}, {"_selectionScale", 0.8}}}}};

// The simulator scene with its gun from the catalogue, worked by touches: finger 0 works the gun, finger 1
// taps the HUD's arrows.
class SimulatorGunsTest : public ReplayTest {
public:
    // A null catalogue leaves the one in the content as it is. The catalogue and the choice must
    // be in place before LoadScene, since the scene takes its gun from them while it starts; the
    // three frames then let the gun arrive.
    void Open(const nlohmann::json* catalogue = &TwoGuns, const std::string& gun = "") {
        if (catalogue) engine->Content().Put(GunsScriptable::File, *catalogue);
        FollowContent();
        SimulatorStage::ChooseGun(gun);
        engine->Scenes().LoadScene("Simulator");
        Frames(3);
    }
    // The downloadable content is packed from the content as this test changed it.
    void FollowContent() {
        // The factory captures nothing and uses the engine it is handed, so it does not hold on to
        // one that a restart has replaced.
        BundleManager::UseSource(
            [](platform::Engine& e) { return std::make_unique<platform::ContentBundleSource>(e.Content()); });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(Frame);
    }
    // Rounded to the nearest whole frame: one second is 45 frames, 0.2 s is 9.
    void WaitSeconds(float seconds) { Frames(static_cast<int>(seconds / Frame + 0.5f)); }

    SimulatorStage& Stage() const { return *engine->Find("Stage")->GetComponent<SimulatorStage>(); }
    // Reads the same state a scene dump would carry, so the tests need no access to the stage's
    // inside.
    nlohmann::json StageState() const {
        nlohmann::json state = nlohmann::json::object();
        Stage().WriteState(state);
        return state;
    }
    platform::SceneObject& GunObject() const {
        platform::SceneObject* gun = engine->Find("Gun_" + StageState()["GunId"].get<std::string>());
        // Throws because a reference must be returned and an ASSERT cannot be used here; the
        // exception fails the running test.
        if (!gun) throw std::runtime_error("no gun on the bench");
        return *gun;
    }
    nlohmann::json State(std::string_view path, std::string_view type) const {
        // An empty path stands for the gun object itself.
        platform::SceneObject* part = path.empty() ? &GunObject() : GunObject().Find(path);
        if (!part) throw std::runtime_error("no part " + std::string(path));
        nlohmann::json state = nlohmann::json::object();
        part->GetComponentByTypeName(type)->WriteState(state);
        return state;
    }
    // How many gun objects there are, at the scene's root or anywhere.
    int GunsOnTheBench() const {
        // Counted by name prefix, so an old gun that has not gone yet shows up as a second one
        // beside its successor.
        int count = 0;
        engine->ForEachObject([&count](platform::SceneObject& object) {
            if (object.Name().starts_with("Gun_")) ++count;
            return true;
        });
        return count;
    }

    // Aims at the middle of the part's touch box. The box's offset is in the part's own space, so
    // it goes through the part's transform, which carries the gun's catalogue scale too. A part
    // without a box is touched at its origin.
    glm::vec2 ScreenOf(std::string_view touchPath) const {
        platform::SceneObject& part = *GunObject().Find(touchPath);
        glm::vec2 centre{0.f};
        if (auto* box = part.GetComponent<platform::BoxCollider2D>()) centre = box->Offset();
        return glm::vec2(platform::Camera::Main()->WorldToScreenPoint(
            part.Transform().TransformPoint(glm::vec3(centre, 0.f))));
    }
    // Measured through the camera, so drags can be given in world units and do not depend on the
    // screen size or the camera's zoom.
    float PixelsPerUnit() const {
        const platform::Camera& camera = *platform::Camera::Main();
        return glm::length(glm::vec2(camera.WorldToScreenPoint({1, 0, 0})) -
                           glm::vec2(camera.WorldToScreenPoint({0, 0, 0})));
    }
    void Press(std::string_view touchPath) {
        // Remembered for Drag, which moves on from here.
        _finger = ScreenOf(touchPath);
        engine->Input().PressFinger(0, _finger);
        Frames(1);
    }
    // Splits the way into equal moves, one a frame, so the gun sees a finger travelling and not a
    // jump: 2.5 units in 6 frames are about 0.42 units each. The frame count must be above zero,
    // and the finger stays down at the end.
    void Drag(glm::vec2 units, int frames = 6) {
        const glm::vec2 step = units * PixelsPerUnit() / static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            _finger += step;
            engine->Input().MoveFinger(0, _finger);
            Frames(1);
        }
    }
    void Lift() {
        engine->Input().ReleaseFinger(0);
        // The release is acted on in a frame, so one has to run before the result is read.
        Frames(1);
    }
    // Draws the handle back and lets it go; the half second gives the bolt time to run forward
    // again before the state is read.
    void Rack() {
        Press(BoltTouch);
        Drag({-2.5f, 0.f});
        Lift();
        WaitSeconds(0.5f);
    }
    // Taps the selector until the mode is reached and taps nothing if it is set already. After
    // four taps it gives up without a word, so the caller has to check what follows.
    void SelectContinues() {
        for (int tap = 0;
             tap < 4 && State("Body/Selector", "SafetySwitch")["CurrentSafetyMode"] != "Continues"; ++tap) {
            Press(SelectorTouch);
            Lift();
            WaitSeconds(0.3f);
        }
    }
    // Leaves the finger on the trigger: call Lift for a single shot, or wait to hold a burst.
    void Squeeze() {
        Press(TriggerTouch);
        Drag({-0.6f, 0.f}, 3);
    }

    // Counts the shots of every gun since the engine started, so compare two counts when the gun
    // has changed in between.
    std::size_t Shots() const { return engine->Journal().CountOf("Fired"); }
    float TimeScale() const { return engine->Clock().TimeScale(); }

    platform::SceneObject& Arrow(const char* name) const { return *engine->Find("Hud")->Find(name); }
    // A tap of finger 1 on an arrow of the HUD, whatever finger 0 is doing.
    void TapArrow(const char* name) {
        // Maps two opposite corners of the arrow to the screen and takes their middle, which works
        // wherever the HUD's layout has put it.
        const platform::UiPlacement placement = platform::PlaceUi(Arrow(name));
        const glm::vec2 centre =
            (placement.ToScreen(placement.rect.min) + placement.ToScreen(placement.rect.max)) / 2.f;
        // Uses its own finger so that finger 0 can go on holding a part of the gun during the
        // change.
        engine->Input().PressFinger(1, centre);
        Frames(1);
        engine->Input().ReleaseFinger(1);
        Frames(1);
    }

    // After a change of gun: the old one is gone, nothing of it is held, the new one is ready as at start.
    void ExpectFreshGun(const std::string& id) {
        // Two frames for the change to finish. A gun that takes longer fails here, which is how
        // the tests tell a cached gun from one still being downloaded.
        Frames(2);
        EXPECT_EQ(StageState()["GunId"], id);
        EXPECT_EQ(StageState()["Ready"], true);
        EXPECT_EQ(GunsOnTheBench(), 1);
        EXPECT_TRUE(engine->Find("Gun_" + id));
        // A held burst slows the clock, and the clock outlives the gun, so a gun that goes must
        // give the normal speed back.
        EXPECT_FLOAT_EQ(engine->Clock().TimeScale(), 1.f);
        EXPECT_EQ(State("Body/Trigger", "Trigger")["IsActivated"], false);
        EXPECT_EQ(State("Body/BoltHandle", "Ak47BoltCarrier")["Loaded"], false);
    }

    glm::vec2 _finger{0.f};
};

TEST_F(SimulatorGunsTest, TheCataloguesFirstGunStandsOnTheBenchWithItsHintAndNoArrowsWhenItIsAlone) {
    // Uses the catalogue the game ships with, not the two test rifles.
    Open(nullptr);
    EXPECT_EQ(StageState()["GunId"], "ak47");
    EXPECT_EQ(StageState()["Ready"], true);
    platform::SceneObject* rifle = engine->Find("Gun_ak47");
    ASSERT_TRUE(rifle);
    EXPECT_FLOAT_EQ(rifle->Transform().LocalScale().x, 1.05f);
    EXPECT_FLOAT_EQ(rifle->Transform().Position().x, -1.f);
    const std::string hint =
        engine->Find("Backdrop")->Find("Hint")->GetComponent<platform::TextRenderer>()->Text();
    EXPECT_EQ(hint, GestureHints::LineOf(*rifle->GetComponent<::Gun>())) << "the parts say what they take";
    EXPECT_THAT(hint, HasSubstr("Draw the bolt handle back"));
    // The arrows are only expected to be hidden while the catalogue holds a single gun, so adding
    // another does not break the test.
    if (GunsScriptable::Load(engine->Content()).Count() == 1) {
        EXPECT_FALSE(Arrow("PreviousGun").ActiveSelf());
        EXPECT_FALSE(Arrow("NextGun").ActiveSelf());
    }
}

TEST_F(SimulatorGunsTest, TheChosenGunStandsThereAtItsOwnScaleAndAReplayChoosesItToo) {
    Open(&TwoGuns, "rifle2");
    EXPECT_EQ(StageState()["GunId"], "rifle2");
    EXPECT_FALSE(engine->Find("Gun_ak47"));
    ASSERT_TRUE(engine->Find("Gun_rifle2"));
    EXPECT_FLOAT_EQ(engine->Find("Gun_rifle2")->Transform().LocalScale().x, 0.8f);
    EXPECT_TRUE(Arrow("PreviousGun").ActiveSelf());
    EXPECT_TRUE(Arrow("NextGun").ActiveSelf());

    // The replay starts from a fresh engine, so the earlier choice cannot be what puts the second
    // rifle there.
    Restart();
    engine->Content().Put(GunsScriptable::File, TwoGuns);
    const nlohmann::json script = {
        {"frameTime", Frame}, {"screen", {1280, 720}}, {"steps", nlohmann::json::array()}};
    // The script has no steps: only the gun option matters. Four frames are numbered 0 to 3, so
    // the dump shows the last.
    const ReplayResult run =
        Play(script, ReplayOptions().InScene("Simulator").WithGun("rifle2").ForFrames(4).DumpAt(3));
    EXPECT_TRUE(FindDumpedObject(run.dumps.at(0).scene, "Gun_rifle2"));
    EXPECT_FALSE(FindDumpedObject(run.dumps.at(0).scene, "Gun_ak47"));
    const nlohmann::json* stage = FindDumpedState(run.dumps.at(0).scene, "Stage", "SimulatorStage");
    ASSERT_TRUE(stage);
    EXPECT_EQ((*stage)["GunId"], "rifle2");
}

TEST_F(SimulatorGunsTest, AGunTheCatalogueDoesNotHaveIsRefusedNamingTheKnownOnes) {
    engine->Content().Put(GunsScriptable::File, TwoGuns);
    try {
        // The message must hold the unknown id and the known ids in catalogue order.
        SimulatorStage::RequireGun(*engine, "pistol");
        ADD_FAILURE() << "accepted";
    } catch (const UnknownGunError& error) {
        EXPECT_THAT(error.what(), HasSubstr("'pistol'"));
        EXPECT_THAT(error.what(), HasSubstr("ak47, rifle2"));
    }
    const nlohmann::json script = {
        {"frameTime", Frame}, {"screen", {1280, 720}}, {"steps", nlohmann::json::array()}};
    // A replay refuses the id with the same error and does not fall back to another gun.
    EXPECT_THROW(Play(script, ReplayOptions().InScene("Simulator").WithGun("pistol").ForFrames(2)),
                 UnknownGunError);
}

TEST_F(SimulatorGunsTest, TheArrowsPageThroughTheCatalogueAroundItsEndsAndTheNewGunWorks) {
    Open();
    // With two guns, the second tap goes past the end back to the first, and the tap on the other
    // arrow goes past the start to the last.
    TapArrow("NextGun");
    ExpectFreshGun("rifle2");
    EXPECT_FLOAT_EQ(GunObject().Transform().LocalScale().x, 0.8f);
    TapArrow("NextGun");
    ExpectFreshGun("ak47");
    TapArrow("PreviousGun");
    ExpectFreshGun("rifle2");

    // The new gun is worked by touch from its start as the first one was.
    Rack();
    EXPECT_EQ(State("Body/BoltHandle", "Ak47BoltCarrier")["Loaded"], true);
    Squeeze();
    Lift();
    const auto shots = engine->Journal().CountOf("Fired");
    // One pull of the trigger from a fresh gun must fire exactly once.
    EXPECT_EQ(shots, 1u);
    for (const auto& entry : engine->Journal().Entries())
        if (entry["event"] == "Fired") {
            // Names the gun that fired, so a shot from one that was paged away would show.
            EXPECT_EQ(entry["object"], "Gun_rifle2");
        }
}

// Whatever the old gun was doing when the arrow was tapped, it goes cleanly and leaves nothing held.
TEST_F(SimulatorGunsTest, ChangingGunMidDragMidBurstOrMidReloadLeavesNothingBehind) {
    // Each start brings the gun into the middle of something. It takes the test as a parameter
    // because the lambdas capture nothing.
    struct Case {
        const char* name;
        std::function<void(SimulatorGunsTest&)> start;
    };
    const Case cases[] = {
        {"handle held back",
         [](SimulatorGunsTest& t) {
             t.Press(BoltTouch);
             // No Lift follows: finger 0 still holds the handle when the gun is changed.
             t.Drag({-1.5f, 0.f});
         }},
        {"burst under way",
         [](SimulatorGunsTest& t) {
             GameSettings::SetNormalizedSimulationSpeed(0); // the held trigger slows the game down
             t.Rack();
             t.SelectContinues();
             t.Squeeze();
             t.WaitSeconds(0.2f);
             // These make sure a burst really is under way; without them the case could pass with
             // nothing to interrupt.
             ASSERT_GE(t.Shots(), 1u);
             ASSERT_LT(t.TimeScale(), 1.f);
         }},
        {"magazine coming out",
         [](SimulatorGunsTest& t) {
             t.Press(MagazineTouch);
             t.Drag({0.3f, -2.5f});
             t.Lift();
             // Four frames are meant to catch the magazine on its way, not after it has come out.
             t.Frames(4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Open();
        c.start(*this);
        // An ASSERT inside the lambda leaves only the lambda, so the test has to stop itself here.
        if (HasFatalFailure()) return;
        TapArrow("NextGun");
        // Taken after the tap and before the finger goes up, so a shot set off by the release or
        // in the second after it counts as the old gun firing on.
        const std::size_t shots = engine->Journal().CountOf("Fired");
        // The finger goes up when the gun it was holding has been replaced; the new gun must not
        // take this for a touch of its own.
        Lift();
        ExpectFreshGun("rifle2");
        WaitSeconds(1);
        EXPECT_EQ(engine->Journal().CountOf("Fired"), shots) << "the old gun fired on";
        EXPECT_EQ(GunsOnTheBench(), 1);
        // And the new gun answers the next touch.
        Rack();
        EXPECT_EQ(State("Body/BoltHandle", "Ak47BoltCarrier")["Loaded"], true);
        EXPECT_EQ(engine->Log().CountAtLeast(platform::LogLevel::Error), 0u) << LogText();
    }
}

} // namespace

namespace {
// A gun whose content is bad stays off the bench: the player reads why where the hint goes, the arrows
// still lead to the other guns, and nothing crashes.
TEST_F(SimulatorGunsTest, AGunWithBadContentIsNamedOnTheBenchAndTheOthersStillWork) {
    nlohmann::json rifle = *engine->Content().Load("guns/Ak47.json");
    // Puts text where a number belongs. The file still parses as JSON, so the error must come from
    // reading the component, with the path to the field.
    rifle["components"][2]["speedFactor"] = "fast";
    nlohmann::json guns = TwoGuns;
    // The second gun now names a template with bad content and a third names one no bundle holds,
    // which covers two separate ways to fail. The first gun stays sound.
    guns["_gunDetailsList"][1]["_gunPrefab"] = "Broken";
    guns["_gunDetailsList"].push_back(
        {{"_name", "Lost Gun"}, {"_id", "lost"}, {"_gunPrefab", "NoSuchTemplate"}});
    // The expected text is looked for in the stage's state, the hint and the log, so all three
    // must carry the same reason.
    const struct {
        const char* id;
        const char* named;
    } cases[] = {{"rifle2", "guns/Broken.json: /components/2/speedFactor: expected a number"},
                 {"lost", "there is no bundle 'NoSuchTemplate' in the downloadable content"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Restart();
        expectLogErrors = true;
        engine->Content().Put("guns/Broken.json", rifle);
        nlohmann::json bundles = *engine->Content().Load("bundles.json");
        // The bad template needs a bundle of its own; without this entry the first case would end
        // in the missing bundle error that the second one is about. It must be added before Open.
        bundles["bundles"]["Broken"] = {"guns/Broken.json"};
        engine->Content().Put("bundles.json", bundles);
        Open(&guns, c.id);
        // The stage keeps the failed gun's id, so the arrows can go on from its place in the
        // catalogue.
        EXPECT_EQ(StageState()["GunId"], c.id);
        EXPECT_EQ(StageState()["Ready"], false);
        EXPECT_THAT(StageState()["GunError"].get<std::string>(), HasSubstr(c.named));
        EXPECT_EQ(GunsOnTheBench(), 0);
        const std::string hint =
            engine->Find("Backdrop")->Find("Hint")->GetComponent<platform::TextRenderer>()->Text();
        EXPECT_THAT(hint, HasSubstr("could not be loaded"));
        EXPECT_THAT(hint, HasSubstr(c.named));
        EXPECT_THAT(LogText(), HasSubstr(c.named));

        TapArrow("PreviousGun");
        Frames(2);
        // One step back from the last gun is the second, which is broken too; one step back from
        // the second is the sound rifle. The std::string is needed because comparing two char
        // pointers would compare addresses.
        EXPECT_EQ(StageState()["GunId"], c.id == std::string("lost") ? "rifle2" : "ak47");
    }
    // From the broken ones back to the rifle, which works as ever.
    TapArrow("NextGun");
    TapArrow("NextGun");
    ExpectFreshGun("ak47");
    // The error of the guns paged through must not stay behind once a gun stands on the bench.
    EXPECT_EQ(StageState()["GunError"], "");
    Rack();
    EXPECT_EQ(State("Body/BoltHandle", "Ak47BoltCarrier")["Loaded"], true);
}
} // namespace

namespace {
TEST_F(SimulatorGunsTest, ABadCatalogueLeavesAnEmptyBenchThatSaysWhy) {
    expectLogErrors = true;
    // A catalogue without guns is an error and not an empty choice: the reason names the file and
    // the list inside it.
    const nlohmann::json empty = {{"_gunDetailsList", nlohmann::json::array()}};
    Open(&empty);
    Frames(5);
    EXPECT_THAT(StageState()["GunError"].get<std::string>(), HasSubstr("guns/Guns.json: /_gunDetailsList"));
    EXPECT_EQ(GunsOnTheBench(), 0);
    EXPECT_FALSE(Arrow("PreviousGun").ActiveSelf());
    EXPECT_FALSE(Arrow("NextGun").ActiveSelf());
    const std::string hint =
        engine->Find("Backdrop")->Find("Hint")->GetComponent<platform::TextRenderer>()->Text();
    EXPECT_THAT(hint, HasSubstr("could not be loaded"));
    Stage().NextGun(); // nothing to page to, and nothing breaks
    Frames(2);
    EXPECT_EQ(GunsOnTheBench(), 0);
}
} // namespace

namespace {
// A gun still on its way: the bench says so, the gun comes up as at start once it is there, and paging
// on meanwhile lets the load go without leaving anything behind.
TEST_F(SimulatorGunsTest, AGunStillDownloadingIsAwaitedAndCanBePagedPast) {
    // Slows the download down so the frames Open runs end before the gun is there. The change must
    // be made before Open, as the scene reads this file when it is built.
    nlohmann::json managers = *engine->Content().Load("managers/BundleManager.json");
    managers["components"][0]["bytesPerSecond"] = 40000; // some frames for the rifle's bundle
    engine->Content().Put("managers/BundleManager.json", managers);
    Open();
    // Finds the text again on each call, as the hint changes while the test runs.
    const auto hintText = [this] {
        return engine->Find("Backdrop")->Find("Hint")->GetComponent<platform::TextRenderer>()->Text();
    };
    EXPECT_THAT(hintText(), HasSubstr("Loading the AK-47"));
    EXPECT_EQ(GunsOnTheBench(), 0);
    EXPECT_EQ(StageState()["Ready"], false);
    WaitSeconds(2);
    EXPECT_EQ(StageState()["Ready"], true);
    EXPECT_EQ(GunsOnTheBench(), 1);
    EXPECT_THAT(hintText(), HasSubstr("Draw the bolt handle back"));

    // The second rifle shares the first one's bundle, now in the cache: it is there at once.
    TapArrow("NextGun");
    // Passes only if the gun comes from the cache: at the slowed rate a download would not be done
    // within these few frames.
    ExpectFreshGun("rifle2");
    // Back and forth while a fresh download is under way.
    std::filesystem::remove(dataFolder.Path() / "bundles" / "ak47.bundle");
    TapArrow("PreviousGun");
    EXPECT_THAT(hintText(), HasSubstr("Loading the AK-47"));
    // Leaves the load and comes back to it within a few frames. Afterwards there must be one gun
    // and no error, so the load that was let go may neither add a second gun nor report a failure.
    TapArrow("NextGun");
    TapArrow("PreviousGun");
    WaitSeconds(2);
    ExpectFreshGun("ak47");
    EXPECT_EQ(StageState()["GunError"], "");
}
} // namespace
