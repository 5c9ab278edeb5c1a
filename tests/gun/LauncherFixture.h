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

// The simulator scene with the real rocket launcher from the catalogue, worked only by touches: a finger
// taps or drags a part's touch area one frame at a time at 45 frames per second. What the parts did is
// read from their dumped state and from the event journal.
class LauncherTest : public EngineTest {
public:
    static constexpr const char* StickTouch = "Body/StickHolder";
    static constexpr const char* RocketTouch = "Body/RocketHolder";
    static constexpr const char* HammerTouch = "Body/Hammer/Spur";
    static constexpr const char* TriggerTouch = "Body/Trigger/Blade";

protected:
    static constexpr float Frame = 1.f / 45.f;
    static constexpr const char* Gun = "Gun_rpg";
    // Long enough for any stage clip, the hammer's turn or the slide-in of a fresh stick and warhead.
    static constexpr float Settle = 1.6f;

    LauncherTest() {
        SimulatorStage::ChooseGun("rpg");
        engine->Scenes().LoadScene("Simulator");
        WaitSeconds(Settle); // the stick and the warhead have slid into their holders
    }
    ~LauncherTest() override { SimulatorStage::ChooseGun(""); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(Frame);
    }
    void WaitSeconds(float seconds) { Frames(static_cast<int>(seconds / Frame + 0.5f)); }

    platform::SceneObject& Launcher() const {
        platform::SceneObject* gun = engine->Find(Gun);
        if (!gun) throw std::runtime_error("no launcher in the scene");
        return *gun;
    }
    platform::SceneObject& Part(std::string_view path) const {
        platform::SceneObject* part = Launcher().Find(path);
        if (!part) throw std::runtime_error("no part " + std::string(path));
        return *part;
    }
    nlohmann::json State(std::string_view path, std::string_view type) const {
        platform::SceneObject& part = path.empty() ? Launcher() : Part(path);
        if (platform::Component* component = part.GetComponentByTypeName(type)) {
            nlohmann::json state = nlohmann::json::object();
            component->WriteState(state);
            return state;
        }
        throw std::runtime_error("no " + std::string(type) + " on " + std::string(path));
    }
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
    void Drag(glm::vec2 units, int frames = 3) {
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

    std::size_t Count(std::string_view event) const { return engine->Journal().CountOf(event); }
    nlohmann::json LastRefusal() const {
        for (auto entry = engine->Journal().Entries().rbegin(); entry != engine->Journal().Entries().rend();
             ++entry)
            if ((*entry)["event"] == "ShootAttemptFailed") return (*entry)["reasons"];
        return nullptr;
    }
    // Launched rounds still flying: rockets at the scene's root.
    int FlyingRockets() const {
        int count = 0;
        engine->ForEachObject([&count](platform::SceneObject& object) {
            if (!object.Parent() && object.Name().starts_with("Rocket")) ++count;
            return true;
        });
        return count;
    }

private:
    glm::vec2 _finger{0.f};
};
