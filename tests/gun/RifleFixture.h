#pragma once

#include "gun/GunBenchFixture.h"
#include "menu/GunsScriptable.h"
#include "platform/ContentLibrary.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The simulator scene with the real rifle, worked only by touches as a player works it: a finger is put
// down on a part's touch area, moved by world units and lifted, one frame at a time at 45 frames per
// second. What the parts did is read from their dumped state and from the event journal.
class RifleTest : public GunBenchTest {
protected:
    static constexpr const char* Bolt = "Body/BoltHandle";
    static constexpr const char* BoltTouch = "Body/BoltHandle/Carrier";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* SelectorTouch = "Body/Selector/Lever";
    static constexpr const char* MagazineTouch = "Body/MagazineWell/Handle/Magazine";

    RifleTest() : GunBenchTest("ak47") {
        // Only the rifle in the catalogue: a stray tap on the bench's arrows brings the rifle back, as
        // the tests of the rifle expect, instead of another gun.
        nlohmann::json catalogue = *engine->Content().Load(GunsScriptable::File);
        nlohmann::json& guns = catalogue["_gunDetailsList"];
        for (auto gun = guns.begin(); gun != guns.end();)
            gun = (*gun)["_id"] == "ak47" ? gun + 1 : guns.erase(gun);
        engine->Content().Put(GunsScriptable::File, std::move(catalogue));
        OpenSimulator();
    }

    platform::SceneObject& Rifle() const { return Gun(); }
    nlohmann::json BoltState() const { return State(Bolt, "Ak47BoltCarrier"); }
    int BulletsLeft() const { return State(MagazineTouch, "Magazine")["CurrentBullets"]; }
    std::string SafetyMode() const { return State("Body/Selector", "SafetySwitch")["CurrentSafetyMode"]; }

    // Pulls the charging handle all the way back and lets it fly home.
    void Rack() {
        Press(BoltTouch);
        Drag({-2.5f, 0.f});
        Lift();
        WaitSeconds(0.5f);
    }
    // Squeezes the trigger and keeps it squeezed.
    void Squeeze() {
        Press(TriggerTouch);
        Drag({-0.6f, 0.f}, 3);
    }
    // Taps the selector until it shows `mode` (at most four taps).
    void Select(const std::string& mode) {
        for (int tap = 0; tap < 4 && SafetyMode() != mode; ++tap) {
            Tap(SelectorTouch);
            WaitSeconds(0.3f);
        }
        ASSERT_EQ(SafetyMode(), mode);
    }
};
