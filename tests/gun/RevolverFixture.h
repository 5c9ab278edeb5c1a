#pragma once

#include "gun/GunBenchFixture.h"

#include <cmath>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

// The simulator's bench with the real revolver on it (the catalogue's "revolver"), worked only by touches as
// a player works it: a finger is put down on a part's touch area, moved by world units (or round a pivot)
// and lifted, one frame at a time at 45 frames per second. What the parts did is read from their dumped state
// and from the event journal.
class RevolverTest : public GunBenchTest {
protected:
    static constexpr const char* Latch = "Body/Latch";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* HammerTouch = "Body/Hammer/Head";
    static constexpr const char* CylinderTouch = "Body/Crane/Cylinder/Picture";
    static constexpr const char* RodTouch = "Body/Crane/Cylinder/Rod";
    static constexpr const char* CraneTouch = "Body/Crane";
    static constexpr const char* Box = "CartridgeBox";
    // The crane's swing from closed to open, in world units.
    static constexpr float CraneTravel = 1.784f;

    RevolverTest() : GunBenchTest("revolver") { PutOnBench(); }

    platform::SceneObject& Revolver() const { return GunBenchTest::Gun(); }
    nlohmann::json Cylinder() const { return State("Body/Crane/Cylinder", "RevolverBarrel"); }
    nlohmann::json Crane() const { return State("Body/Crane", "RevolverBulletProviderHolder"); }
    nlohmann::json Hammer() const { return State("Body/Hammer", "RevolverHammerHolder"); }
    nlohmann::json TriggerState() const { return State("Body/Trigger", "Trigger"); }
    nlohmann::json Gun() const { return State("", "Revolver"); }
    int Index() const { return Cylinder()["CurrentBulletIndex"]; }
    float Angle() const { return Cylinder()["Angle"]; }
    nlohmann::json Chambers() const { return Cylinder()["Chambers"]; }

    // Moves the pressed finger round the origin of `pivotPath` by `degrees` (counter-clockwise on screen).
    void DragAround(std::string_view pivotPath, float degrees, int frames = 6) {
        const glm::vec2 centre = ScreenOfWorld(Part(pivotPath).Transform().Position());
        const float step = glm::radians(degrees) / static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            const glm::vec2 arm = _finger - centre;
            _finger = centre + glm::vec2(arm.x * std::cos(step) - arm.y * std::sin(step),
                                         arm.x * std::sin(step) + arm.y * std::cos(step));
            engine->Input().MoveFinger(0, _finger);
            Frames(1);
        }
    }
    // A double-action pull right through, held for a moment, and let go.
    void PullThrough() {
        Press(TriggerTouch);
        Drag({-0.5f, 0.f}, 4);
        WaitSeconds(0.3f);
        Lift();
        WaitSeconds(0.3f);
    }
    // Thumbs the hammer back past its lock point and lets go.
    void CockWithThumb() {
        Press(HammerTouch);
        DragAround(HammerTouch, 50);
        Lift();
        WaitSeconds(0.2f);
    }
    void OpenCylinder() {
        Tap(Latch);
        WaitSeconds(0.4f);
    }
    // Drags the crane up by `share` of its swing and lets go.
    void PushCraneUp(float share) {
        Press(CraneTouch);
        Drag({0.f, share * CraneTravel});
        Frames(3);
        Lift();
        WaitSeconds(0.4f);
    }
    void EjectWithRod(float units = 1.3f) {
        Press(RodTouch);
        Drag({-units, 0.f});
        Lift();
        WaitSeconds(0.4f);
    }
    // Turns the open cylinder by dragging it down `units` slowly, holds it still, and lets go.
    void TurnCylinder(float units) {
        Press(CylinderTouch);
        Drag({0.f, -units}, 10);
        Frames(4);
        Lift();
        WaitSeconds(0.5f);
    }
    void LoadFromBox() {
        Tap(Box);
        WaitSeconds(2.5f);
    }

    std::vector<nlohmann::json> EntriesOf(std::string_view event) const {
        std::vector<nlohmann::json> entries;
        for (const nlohmann::json& entry : engine->Journal().Entries())
            if (entry["event"] == event) entries.push_back(entry);
        return entries;
    }
};
