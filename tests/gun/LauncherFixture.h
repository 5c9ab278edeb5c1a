#pragma once

#include "app/SimulatorStage.h"
#include "gun/GunBenchFixture.h"
#include "platform/SceneManager.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The simulator scene with the real rocket launcher from the catalogue, worked only by touches: a finger
// taps or drags a part's touch area one frame at a time at 45 frames per second. What the parts did is
// read from their dumped state and from the event journal.
class LauncherTest : public GunBenchTest {
public:
    static constexpr const char* StickTouch = "Body/StickHolder";
    static constexpr const char* RocketTouch = "Body/RocketHolder";
    static constexpr const char* HammerTouch = "Body/Hammer/Spur";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";

protected:
    static constexpr const char* Gun = "Gun_rpg";
    // Long enough for any stage clip, the hammer's turn or the slide-in of a fresh stick and warhead.
    static constexpr float Settle = 1.6f;

    LauncherTest() : GunBenchTest("rpg") {
        SimulatorStage::ChooseGun("rpg");
        engine->Scenes().LoadScene("Simulator");
        WaitSeconds(Settle); // the stick and the warhead have slid into their holders
    }
    ~LauncherTest() override { SimulatorStage::ChooseGun(""); }

    platform::SceneObject& Launcher() const { return GunBenchTest::Gun(); }
    // The stick or warhead objects a holder shows.
    int Pieces(std::string_view holder) const {
        int count = 0;
        for (platform::SceneObject* child : Part(holder).Children()) count += child ? 1 : 0;
        return count;
    }
    nlohmann::json GunState() const { return State("", "RPGGun"); }
    std::string Stage() const { return GunState()["CurrentReloadStage"]; }
    std::string HammerMode() const { return State("Body/Hammer", "RPGHammer")["CurrentMode"]; }
    int Rockets() const { return State("Body/RocketStore", "SimpleBulletProvider")["CurrentBullets"]; }

    // The launcher's parts move short: a drag takes three frames unless told.
    void Drag(glm::vec2 units, int frames = 3) { GunBenchTest::Drag(units, frames); }
    // A tap, then the time the part needs to finish what it started.
    void TapAndSettle(std::string_view touchPath) {
        Tap(touchPath);
        WaitSeconds(Settle);
    }
    // Stick, warhead, warhead, and the push home: a round is in the tube.
    void LoadRound() {
        TapAndSettle(StickTouch);
        TapAndSettle(RocketTouch);
        TapAndSettle(RocketTouch);
        TapAndSettle(StickTouch);
    }
    void Cock() { TapAndSettle(HammerTouch); }
    // Pulls the trigger through and lets it go.
    void Pull() {
        Press(TriggerTouch);
        Drag({-0.4f, 0.f});
        Lift();
        WaitSeconds(0.3f);
    }

    // Launched rounds still flying: rockets at the scene's root.
    int FlyingRockets() const { return LooseCartridges("Rocket"); }
};
