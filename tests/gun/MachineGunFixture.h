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

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// The simulator scene with the belt-fed machine gun on the bench, worked only by touches as a
// player works it: a finger is put down on a part's touch area, moved by world units and lifted, one frame
// at a time at 45 frames per second. What the parts did is read from their dumped state and the journal.
class MachineGunTest : public EngineTest {
protected:
    static constexpr float Frame = 1.f / 45.f;
    static constexpr const char* HandleTouch = "Body/ChargingHandle/Handle";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* SafetyTouch = "Body/Safety/Button";
    static constexpr const char* CoverTouch = "Body/Feed/Cover";
    static constexpr const char* BeltTouch = "Body/Feed/Belt";
    static constexpr const char* BipodTouch = "Body/Bipod/Legs";

    MachineGunTest() {
        SimulatorStage::ChooseGun("m249");
        engine->Scenes().LoadScene("Simulator");
        Frames(3); // the gun is up and answers touches
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(frameTime);
    }
    void WaitSeconds(float seconds) { Frames(static_cast<int>(seconds / frameTime + 0.5f)); }

    // The time of one frame; a test may play at another frame rate.
    float frameTime = Frame;

    platform::SceneObject& Gun() const {
        platform::SceneObject* gun = engine->Find("Gun_m249");
        if (!gun) throw std::runtime_error("no machine gun in the scene");
        return *gun;
    }
    platform::SceneObject& Part(std::string_view path) const {
        platform::SceneObject* part = Gun().Find(path);
        if (!part) throw std::runtime_error("no part " + std::string(path));
        return *part;
    }
    // A component's state as a scene dump shows it.
    nlohmann::json State(std::string_view path, std::string_view type) const {
        platform::SceneObject& part = path.empty() ? Gun() : Part(path);
        if (platform::Component* component = part.GetComponentByTypeName(type)) {
            nlohmann::json state = nlohmann::json::object();
            component->WriteState(state);
            return state;
        }
        throw std::runtime_error("no " + std::string(type) + " on " + std::string(path));
    }
    nlohmann::json BoltState() const { return State("Body/ChargingHandle", "M249BoltCarrier"); }
    nlohmann::json FeedState() const { return State("Body/Feed", "M249BulletProviderHolder"); }
    nlohmann::json BeltState() const { return State(BeltTouch, "BulletBelt"); }
    nlohmann::json GunState() const { return State("", "M249Gun"); }
    int BulletsLeft() const { return BeltState()["CurrentBullets"]; }
    std::string SafetyMode() const { return State("Body/Safety", "SafetySwitch")["CurrentSafetyMode"]; }
    float CoverOpening() const { return FeedState()["HandleNormalized"]; }

    // The screen point over the middle of a part's touch area.
    glm::vec2 ScreenOf(std::string_view touchPath) const {
        platform::SceneObject& part = Part(touchPath);
        glm::vec2 centre{0.f};
        if (auto* box = part.GetComponent<platform::BoxCollider2D>()) centre = box->Offset();
        const glm::vec3 world = part.Transform().TransformPoint(glm::vec3(centre, 0.f));
        return glm::vec2(platform::Camera::Main()->WorldToScreenPoint(world));
    }
    float PixelsPerUnit() const {
        const platform::Camera& camera = *platform::Camera::Main();
        return glm::length(glm::vec2(camera.WorldToScreenPoint({1, 0, 0})) -
                           glm::vec2(camera.WorldToScreenPoint({0, 0, 0})));
    }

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
    void Lift() {
        engine->Input().ReleaseFinger(0);
        Frames(1);
    }
    void Tap(std::string_view touchPath) {
        Press(touchPath);
        Lift();
    }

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

    std::size_t Count(std::string_view event) const { return engine->Journal().CountOf(event); }
    // The reasons of the last refused shot.
    nlohmann::json LastRefusal() const {
        for (auto entry = engine->Journal().Entries().rbegin(); entry != engine->Journal().Entries().rend();
             ++entry)
            if ((*entry)["event"] == "ShootAttemptFailed") return (*entry)["reasons"];
        return nullptr;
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

private:
    glm::vec2 _finger{0.f};
};
