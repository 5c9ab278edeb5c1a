#pragma once

#include "gun/GunBenchFixture.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The simulator scene with the belt-fed machine gun on the bench, worked only by touches as a
// player works it: a finger is put down on a part's touch area, moved by world units and lifted, one frame
// at a time at 45 frames per second. What the parts did is read from their dumped state and the journal.
class MachineGunTest : public GunBenchTest {
protected:
    static constexpr const char* HandleTouch = "Body/ChargingHandle/Handle";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* SafetyTouch = "Body/Safety/Button";
    static constexpr const char* CoverTouch = "Body/Feed/Cover";
    static constexpr const char* BeltTouch = "Body/Feed/Belt";
    static constexpr const char* BipodTouch = "Body/Bipod/Legs";

    MachineGunTest() : GunBenchTest("m249") { PutOnBench(); }

    nlohmann::json BoltState() const { return State("Body/ChargingHandle", "M249BoltCarrier"); }
    nlohmann::json FeedState() const { return State("Body/Feed", "M249BulletProviderHolder"); }
    nlohmann::json BeltState() const { return State(BeltTouch, "BulletBelt"); }
    nlohmann::json GunState() const { return State("", "M249Gun"); }
    int BulletsLeft() const { return BeltState()["CurrentBullets"]; }
    std::string SafetyMode() const { return State("Body/Safety", "SafetySwitch")["CurrentSafetyMode"]; }
    float CoverOpening() const { return FeedState()["HandleNormalized"]; }

    // Pulls the charging handle all the way back and pushes it home again: the handle does not spring.
    void Charge() {
        Press(HandleTouch);
        Drag({-1.6f, 0.f});
        Drag({1.8f, 0.f});
        Lift();
        Frames(2);
    }
    // Squeezes the trigger and keeps it squeezed.
    void Squeeze() {
        Press(TriggerTouch);
        Drag({-0.5f, 0.f}, 3);
    }
    // Lifts the front of the feed cover by `lift` world units about its rear hinge and lets go.
    void SwingCover(float lift) {
        Press(CoverTouch);
        Drag({-0.2f * lift, lift}, 8);
        Lift();
    }
    void OpenCover() {
        SwingCover(2.5f);
        WaitSeconds(0.6f);
    }
    // Presses the lifted cover's front back down and lets go.
    void CloseCover() {
        Press(CoverTouch);
        Drag({0.8f, -2.5f}, 8);
        Lift();
        WaitSeconds(0.6f);
    }
    void Select(const std::string& mode) {
        for (int tap = 0; tap < 3 && SafetyMode() != mode; ++tap) {
            Tap(SafetyTouch);
            WaitSeconds(0.3f);
        }
        ASSERT_EQ(SafetyMode(), mode);
    }

    // Loose objects at the scene's root whose names start so: thrown-out cases ("Cartridge"), falling
    // links ("Link").
    int Loose(std::string_view prefix) const {
        int count = 0;
        engine->ForEachObject([&count, prefix](platform::SceneObject& object) {
            if (!object.Parent() && !object.IsDestroyed() && object.Name().starts_with(prefix)) ++count;
            return true;
        });
        return count;
    }
};
