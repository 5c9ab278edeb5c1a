#pragma once

#include "app/SimulatorStage.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/EventJournal.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

// The simulator's bench with one gun of the catalogue on it (as --gun puts it there), worked only by touches
// as a player works it: a finger is put down on a part's touch area, moved by world units and lifted, one
// frame at a time at 45 frames per second. What the parts did is read from their dumped state and from the
// event journal. Each gun's tests add the paths of its parts and the hand movements that work it.
class GunBenchTest : public EngineTest {
protected:
    static constexpr float Frame = 1.f / 45.f;

    // `gunId` is the gun's id in the catalogue; nothing is on the bench until PutOnBench.
    explicit GunBenchTest(const std::string& gunId) : _id(gunId), _name("Gun_" + gunId) {}

    // Opens the simulator with the gun on the bench, as `--gun id` does.
    void PutOnBench() {
        SimulatorStage::ChooseGun(_id);
        OpenSimulator();
    }
    // Opens the simulator with whatever gun the catalogue and the last choice put there.
    void OpenSimulator() {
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
        platform::SceneObject* gun = engine->Find(_name);
        if (!gun) throw std::runtime_error("no " + _name + " on the bench");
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
        throw std::runtime_error("no " + std::string(type) + " on '" + std::string(path) + "'");
    }

    // The world point over the middle of a part's touch area.
    glm::vec3 WorldOf(std::string_view touchPath) const {
        platform::SceneObject& part = Part(touchPath);
        glm::vec2 centre{0.f};
        if (auto* box = part.GetComponent<platform::BoxCollider2D>()) centre = box->Offset();
        return part.Transform().TransformPoint(glm::vec3(centre, 0.f));
    }
    glm::vec2 ScreenOfWorld(glm::vec3 world) const {
        return glm::vec2(platform::Camera::Main()->WorldToScreenPoint(world));
    }
    // The screen point over the middle of a part's touch area.
    glm::vec2 ScreenOf(std::string_view touchPath) const { return ScreenOfWorld(WorldOf(touchPath)); }
    float PixelsPerUnit() const { return glm::length(ScreenOfWorld({1, 0, 0}) - ScreenOfWorld({0, 0, 0})); }
    // The touch area's size on screen, in pixels.
    glm::vec2 ScreenSizeOf(std::string_view touchPath) const {
        auto* box = Part(touchPath).GetComponent<platform::BoxCollider2D>();
        if (!box) throw std::runtime_error("no touch area on " + std::string(touchPath));
        const glm::vec3 scale = Part(touchPath).Transform().LossyScale();
        return box->Size() * glm::vec2(scale) * PixelsPerUnit();
    }
    // The touch area's smaller side on the screen, in pixels.
    float TouchAreaPixels(std::string_view touchPath) const {
        platform::SceneObject& part = Part(touchPath);
        auto* box = part.GetComponent<platform::BoxCollider2D>();
        if (!box) return 0;
        const glm::vec3 scale = part.Transform().LossyScale();
        return std::min(box->Size().x * std::abs(scale.x), box->Size().y * std::abs(scale.y)) *
               PixelsPerUnit();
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

    std::size_t Count(std::string_view event) const { return engine->Journal().CountOf(event); }
    // The reasons of the last refused shot, null when none was refused.
    nlohmann::json LastRefusal() const {
        const auto& entries = engine->Journal().Entries();
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            if ((*entry)["event"] == "ShootAttemptFailed") return (*entry)["reasons"];
        return nullptr;
    }
    // Thrown-out cases and rounds: cartridges flying free at the scene's root.
    int LooseCartridges(std::string_view prefix = "Cartridge") const {
        int count = 0;
        engine->ForEachObject([&count, prefix](platform::SceneObject& object) {
            if (!object.Parent() && object.Name().starts_with(prefix)) ++count;
            return true;
        });
        return count;
    }

    // Where the finger is on the screen while it is down.
    glm::vec2 _finger{0.f};

private:
    std::string _id;
    std::string _name;
};
