#pragma once

#include "menu/GunsScriptable.h"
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

// The simulator scene with the real rifle, worked only by touches as a player works it: a finger is put
// down on a part's touch area, moved by world units and lifted, one frame at a time at 45 frames per
// second. What the parts did is read from their dumped state and from the event journal.
class RifleTest : public EngineTest {
protected:
    static constexpr float Frame = 1.f / 45.f;
    static constexpr const char* Bolt = "Body/BoltHandle";
    static constexpr const char* BoltTouch = "Body/BoltHandle/Carrier";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";
    static constexpr const char* SelectorTouch = "Body/Selector/Lever";
    static constexpr const char* MagazineTouch = "Body/MagazineWell/Handle/Magazine";

    RifleTest() {
        // Only the rifle in the catalogue: a stray tap on the bench's arrows brings the rifle back, as
        // the tests of the rifle expect, instead of another gun.
        nlohmann::json catalogue = *engine->Content().Load(GunsScriptable::File);
        nlohmann::json& guns = catalogue["_gunDetailsList"];
        for (auto gun = guns.begin(); gun != guns.end();)
            gun = (*gun)["_id"] == "ak47" ? gun + 1 : guns.erase(gun);
        engine->Content().Put(GunsScriptable::File, std::move(catalogue));
        engine->Scenes().LoadScene("Simulator");
        Frames(3); // the gun is up and answers touches
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(Frame);
    }
    void WaitSeconds(float seconds) { Frames(static_cast<int>(seconds / Frame + 0.5f)); }

    platform::SceneObject& Rifle() const {
        platform::SceneObject* rifle = engine->Find("Gun_ak47");
        if (!rifle) throw std::runtime_error("no rifle in the scene");
        return *rifle;
    }
    platform::SceneObject& Part(std::string_view path) const {
        platform::SceneObject* part = Rifle().Find(path);
        if (!part) throw std::runtime_error("no part " + std::string(path));
        return *part;
    }
    // A component's state as a scene dump shows it.
    nlohmann::json State(std::string_view path, std::string_view type) const {
        platform::SceneObject& part = path.empty() ? Rifle() : Part(path);
        if (platform::Component* component = part.GetComponentByTypeName(type)) {
            nlohmann::json state = nlohmann::json::object();
            component->WriteState(state);
            return state;
        }
        throw std::runtime_error("no " + std::string(type) + " on " + std::string(path));
    }
    nlohmann::json BoltState() const { return State(Bolt, "Ak47BoltCarrier"); }
    int BulletsLeft() const { return State(MagazineTouch, "Magazine")["CurrentBullets"]; }
    std::string SafetyMode() const { return State("Body/Selector", "SafetySwitch")["CurrentSafetyMode"]; }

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

    std::size_t Count(std::string_view event) const { return engine->Journal().CountOf(event); }
    // The reasons of the last refused shot.
    nlohmann::json LastRefusal() const {
        for (auto entry = engine->Journal().Entries().rbegin(); entry != engine->Journal().Entries().rend(); ++entry)
            if ((*entry)["event"] == "ShootAttemptFailed") return (*entry)["reasons"];
        return nullptr;
    }
    // Ejected cases and rounds: cartridges flying free at the scene's root.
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
