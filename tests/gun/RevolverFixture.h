#pragma once

#include "app/SimulatorStage.h"
#include "platform/Camera.h"
#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/EventJournal.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "support/EngineFixture.h"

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
class RevolverTest : public EngineTest {
protected:
    static constexpr float Frame = 1.f / 45.f;
    static constexpr const char* Latch = "Body/Latch";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* HammerTouch = "Body/Hammer/Head";
    static constexpr const char* CylinderTouch = "Body/Crane/Cylinder/Picture";
    static constexpr const char* RodTouch = "Body/Crane/Cylinder/Rod";
    static constexpr const char* CraneTouch = "Body/Crane";
    static constexpr const char* Box = "CartridgeBox";
    // The crane's swing from closed to open, in world units.
    static constexpr float CraneTravel = 1.784f;

    RevolverTest() {
        SimulatorStage::ChooseGun("revolver");
        engine->Scenes().LoadScene("Simulator");
        Frames(3); // the gun is up and answers touches
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(Frame);
    }
    void WaitSeconds(float seconds) { Frames(static_cast<int>(seconds / Frame + 0.5f)); }

    platform::SceneObject& Revolver() const {
        platform::SceneObject* gun = engine->Find("Gun_revolver");
        if (!gun) throw std::runtime_error("no revolver in the scene");
        return *gun;
    }
    platform::SceneObject& Part(std::string_view path) const {
        platform::SceneObject* part = Revolver().Find(path);
        if (!part) throw std::runtime_error("no part " + std::string(path));
        return *part;
    }
    // A component's state as a scene dump shows it.
    nlohmann::json State(std::string_view path, std::string_view type) const {
        platform::SceneObject& part = path.empty() ? Revolver() : Part(path);
        if (platform::Component* component = part.GetComponentByTypeName(type)) {
            nlohmann::json state = nlohmann::json::object();
            component->WriteState(state);
            return state;
        }
        throw std::runtime_error("no " + std::string(type) + " on " + std::string(path));
    }
    nlohmann::json Cylinder() const { return State("Body/Crane/Cylinder", "RevolverBarrel"); }
    nlohmann::json Crane() const { return State("Body/Crane", "RevolverBulletProviderHolder"); }
    nlohmann::json Hammer() const { return State("Body/Hammer", "RevolverHammerHolder"); }
    nlohmann::json TriggerState() const { return State("Body/Trigger", "Trigger"); }
    nlohmann::json Gun() const { return State("", "Revolver"); }
    int Index() const { return Cylinder()["CurrentBulletIndex"]; }
    float Angle() const { return Cylinder()["Angle"]; }
    nlohmann::json Chambers() const { return Cylinder()["Chambers"]; }

    glm::vec2 ScreenOfWorld(glm::vec3 world) const {
        return glm::vec2(platform::Camera::Main()->WorldToScreenPoint(world));
    }
    // The screen point over the middle of a part's touch area.
    glm::vec2 ScreenOf(std::string_view touchPath) const {
        platform::SceneObject& part = Part(touchPath);
        glm::vec2 centre{0.f};
        if (auto* box = part.GetComponent<platform::BoxCollider2D>()) centre = box->Offset();
        return ScreenOfWorld(part.Transform().TransformPoint(glm::vec3(centre, 0.f)));
    }
    float PixelsPerUnit() const { return glm::length(ScreenOfWorld({1, 0, 0}) - ScreenOfWorld({0, 0, 0})); }

    void Press(std::string_view touchPath) {
        _finger = ScreenOf(touchPath);
        engine->Input().PressFinger(0, _finger);
        Frames(1);
    }
    // Moves the pressed finger by world units over `frames` frames, as a hand does.
    void Drag(glm::vec2 units, int frames = 6) {
        const glm::vec2 step = units * PixelsPerUnit() / static_cast<float>(frames);
        for (int i = 0; i < frames; ++i) {
            _finger += step;
            engine->Input().MoveFinger(0, _finger);
            Frames(1);
        }
    }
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
    void Lift() {
        engine->Input().ReleaseFinger(0);
        Frames(1);
    }
    void Tap(std::string_view touchPath) {
        Press(touchPath);
        Lift();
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

    std::size_t Count(std::string_view event) const { return engine->Journal().CountOf(event); }
    // The reasons of the last refused shot.
    nlohmann::json LastRefusal() const {
        for (auto entry = engine->Journal().Entries().rbegin(); entry != engine->Journal().Entries().rend();
             ++entry)
            if ((*entry)["event"] == "ShootAttemptFailed") return (*entry)["reasons"];
        return nullptr;
    }
    std::vector<nlohmann::json> EntriesOf(std::string_view event) const {
        std::vector<nlohmann::json> entries;
        for (const nlohmann::json& entry : engine->Journal().Entries())
            if (entry["event"] == event) entries.push_back(entry);
        return entries;
    }
    // Rounds and cases loose at the scene's root: thrown out by the ejector.
    int LooseCartridges() const {
        int count = 0;
        engine->ForEachObject([&count](platform::SceneObject& object) {
            if (!object.Parent() && object.Name().starts_with("Cartridge")) ++count;
            return true;
        });
        return count;
    }

private:
    glm::vec2 _finger{0.f};
};
