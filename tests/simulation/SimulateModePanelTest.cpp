// The simulate-mode panel on the simulator's bench: which buttons each gun gets, which can act now, and a
// held Fire button.
#include "gun/Gun.h"
#include "gun/GunBenchFixture.h"
#include "interaction/InputController.h"
#include "platform/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiText.h"
#include "simulation/GunAutoSimulator.h"
#include "simulation/HoldButton.h"
#include "simulation/SimulateModePanelScript.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// Each test starts with its gun on the bench and the panel already following it. The helpers look
// up parts on every call and keep nothing, so they show the panel as it is at that moment.
class PanelTest : public GunBenchTest {
protected:
    explicit PanelTest(const std::string& id) : GunBenchTest(id) {
        PutOnBench();
        WaitSeconds(0.6f); // the panel has taken the gun at its refresh
    }

    Build::SimulateModePanelScript& Panel() const {
        return *engine->Find("SimulatePanel")->GetComponent<Build::SimulateModePanelScript>();
    }
    // Found from the panel down, so that hidden buttons are found too.
    platform::SceneObject& PanelPart(const std::string& path) const {
        platform::SceneObject* part = Panel().Object().Find(path);
        if (!part) throw std::runtime_error("no " + path + " on the panel");
        return *part;
    }
    platform::Button& ButtonNamed(const std::string& name) const {
        return *PanelPart("Row/" + name).GetComponent<platform::Button>();
    }
    bool Shown(const std::string& name) const { return ButtonNamed(name).Object().ActiveSelf(); }
    bool Interactable(const std::string& name) const { return ButtonNamed(name).Interactable(); }
    GunAutoSimulator& Simulator() const { return *Gun().GetComponent<GunAutoSimulator>(); }
};

class RiflePanelTest : public PanelTest {
protected:
    RiflePanelTest() : PanelTest("ak47") {}
};

TEST_F(RiflePanelTest, ButtonsFollowWhatTheRifleCanDoNow) {
    // Inside the fixture, plain Gun names the inherited accessor, so the component type needs the
    // leading colons.
    EXPECT_EQ(Panel().Gun(), Gun().GetComponent<::Gun>());
    for (const char* name : {"Load", "Reload", "Fire", "Switch"}) EXPECT_TRUE(Shown(name)) << name;
    EXPECT_FALSE(Shown("Extra")) << "the rifle has no extra action";
    EXPECT_FALSE(Interactable("Fire")) << "nothing chambered";
    EXPECT_TRUE(Interactable("Load"));

    ButtonNamed("Load").Press();
    // No frame runs between the press and this check, so the buttons must go off within the press
    // itself.
    EXPECT_FALSE(Interactable("Reload")) << "a script is under way";
    WaitSeconds(1.2f);
    EXPECT_TRUE(Interactable("Fire"));

    // RefreshButtons applies the flag at once instead of at the next timed refresh. Fire was on
    // just before, so its going off shows that the flag wins over what the rifle could do.
    Panel().DisableActionButtons = true;
    Panel().RefreshButtons();
    for (const char* name : {"Load", "Reload", "Fire", "Switch"}) EXPECT_FALSE(Interactable(name)) << name;
}

TEST_F(RiflePanelTest, AHeldFireButtonStaysOnUntilLetGo) {
    ButtonNamed("Load").Press();
    WaitSeconds(1.2f);
    int completed = 0;
    // Subscribed only after the load has had its time, so that the counter starts at the held
    // shot.
    const platform::Subscription done(Panel().Complete, [&completed](auto*) { ++completed; });
    // The cast is unchecked and relies on the panel's Fire button being a HoldButton. Its separate
    // PointerDown and PointerUp let the test keep the press open across frames, which Press
    // cannot.
    auto& fire = static_cast<HoldButton&>(ButtonNamed("Fire"));
    fire.PointerDown({0, 0});
    EXPECT_TRUE(Panel().Triggering());
    WaitSeconds(1.1f); // two refreshes while the rifle is cycling and the trigger held
    EXPECT_TRUE(Interactable("Fire"));
    EXPECT_EQ(Count("Fired"), 1u) << "single fire: one shot per pull";
    fire.PointerUp({0, 0}, true);
    // Completion, the trigger and the simulator are all checked before another frame runs, so
    // letting go must settle them within PointerUp.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Panel().Triggering());
    EXPECT_FALSE(Simulator().Busy());
    WaitSeconds(0.5f);
    EXPECT_EQ(State("Body/Trigger", "Trigger")["IsActivated"], false);
}

TEST_F(RiflePanelTest, AFireButtonThatGoesWhileHeldLetsTheTriggerGo) {
    ButtonNamed("Load").Press();
    WaitSeconds(1.2f);
    static_cast<HoldButton&>(ButtonNamed("Fire")).PointerDown({0, 0});
    // An assertion that stops the test, because the checks below prove nothing unless the
    // simulator was busy first.
    ASSERT_TRUE(Simulator().Busy());
    // No PointerUp follows. Hiding the panel alone must end the hold and give the gun back to the
    // InputController, without waiting for a frame.
    Panel().Object().SetActive(false);
    EXPECT_FALSE(Simulator().Busy());
    EXPECT_EQ(Gun().GetComponent<::Gun>()->InteractionProvider(), InputController::Instance());
}

class LauncherPanelTest : public PanelTest {
protected:
    LauncherPanelTest() : PanelTest("rpg") {}
};

TEST_F(LauncherPanelTest, TheHammerGetsTheExtraSlotAndTooManyActionsAreRefused) {
    EXPECT_FALSE(Shown("Load"));
    EXPECT_FALSE(Shown("Switch"));
    ASSERT_TRUE(Shown("Extra"));
    EXPECT_EQ(PanelPart("Row/Extra/Label").GetComponent<platform::UiText>()->Text(), "Hammer");
    ButtonNamed("Extra").Press();
    WaitSeconds(0.5f);
    EXPECT_EQ(State("Body/Hammer", "RPGHammer")["CurrentMode"], "Pressed");

    // A panel with no extra slot cannot take the launcher.
    Panel().SetGun(nullptr);
    // The gun comes off before its slot is destroyed, and a frame passes before it is offered
    // again, so SetGun meets a row that has no Extra.
    PanelPart("Row/Extra").Destroy();
    Frames(1);
    EXPECT_THROW(Panel().SetGun(Gun().GetComponent<::Gun>()), platform::Error);
}

class RevolverPanelTest : public PanelTest {
protected:
    RevolverPanelTest() : PanelTest("revolver") {}
};

// A quick tap on Fire is a whole pull, however short: the hammer falls on a fresh chamber every time.
TEST_F(RevolverPanelTest, SixTapsOnFireFireTheSixChambers) {
    auto& fire = static_cast<HoldButton&>(ButtonNamed("Fire"));
    for (std::size_t tap = 1; tap <= 6; ++tap) {
        SCOPED_TRACE(tap);
        ASSERT_TRUE(Interactable("Fire"));
        // Every other tap lets go before the trigger has moved at all.
        fire.PointerDown({0, 0});
        Frames(static_cast<int>(tap % 2));
        fire.PointerUp({0, 0}, true);
        WaitSeconds(1.2f);
        ASSERT_EQ(Count("Fired"), tap);
        EXPECT_FALSE(Simulator().Busy());
    }
    EXPECT_EQ(Count("ShootAttemptFailed"), 0u);
    EXPECT_FALSE(Interactable("Fire")) << "every chamber is spent";
}

} // namespace
