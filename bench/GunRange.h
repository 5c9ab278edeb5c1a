#pragma once

#include "app/GameSetup.h"
#include "app/SimulatorStage.h"
#include "platform/Camera.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics2D.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// The headless game on a data folder of its own, at 45 frames per second, with one gun of the catalogue on
// the simulator's bench, worked by touches as a player works it.
class GunRange {
public:
    static constexpr float Frame = 1.f / 45.f;

    // `gunId` is the gun's id in the catalogue; nothing is on the bench until PutOnBench or OpenSimulator.
    explicit GunRange(const std::string& gunId) : _id(gunId), _name("Gun_" + gunId) {
        platform::EngineOptions options;
        options.dataFolder = _data.Path();
        options.fixedFrameTime = Frame;
        options.echoLog = false;
        engine = std::make_unique<platform::Engine>(options);
        RegisterGame(*engine);
        platform::UseSdlImageServices(*engine);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step();
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / Frame + 0.5f)); }

    std::unique_ptr<platform::Engine> engine;

protected:
    // Opens the simulator with the gun on the bench, as `--gun id` does.
    void PutOnBench() {
        SimulatorStage::ChooseGun(_id);
        OpenSimulator();
    }
    // Opens the simulator with the gun the game puts there first.
    void OpenSimulator() { engine->Scenes().LoadScene("Simulator"); }

    platform::SceneObject& Part(std::string_view path) const {
        platform::SceneObject* part = engine->Find(_name)->Find(path);
        if (!part) throw std::runtime_error(_name + " has no " + std::string(path));
        return *part;
    }
    // Objects loose at the scene's root whose names start with one of `prefixes`: thrown-out cases, links.
    int Loose(std::initializer_list<std::string_view> prefixes) const {
        int count = 0;
        engine->ForEachObject([&count, prefixes](platform::SceneObject& object) {
            if (object.Parent()) return true;
            for (std::string_view prefix : prefixes)
                if (object.Name().starts_with(prefix)) {
                    ++count;
                    break;
                }
            return true;
        });
        return count;
    }

    void Press(std::string_view path) {
        platform::SceneObject& part = Part(path);
        glm::vec2 centre{0.f};
        if (auto* box = part.GetComponent<platform::BoxCollider2D>()) centre = box->Offset();
        _finger = glm::vec2(platform::Camera::Main()->WorldToScreenPoint(
            part.Transform().TransformPoint(glm::vec3(centre, 0))));
        engine->Input().PressFinger(0, _finger);
        Frames(1);
    }
    // Moves the pressed finger by world units over `frames` frames, as a hand does.
    void Drag(glm::vec2 units, int frames) {
        const platform::Camera& camera = *platform::Camera::Main();
        const float pixels = glm::length(glm::vec2(camera.WorldToScreenPoint({1, 0, 0})) -
                                         glm::vec2(camera.WorldToScreenPoint({0, 0, 0})));
        for (int i = 0; i < frames; ++i) {
            _finger += units * pixels / static_cast<float>(frames);
            engine->Input().MoveFinger(0, _finger);
            Frames(1);
        }
    }
    void Lift() {
        engine->Input().ReleaseFinger(0);
        Frames(1);
    }

private:
    platform::TemporaryFolder _data{"armory-forge-bench"};
    std::string _id;
    std::string _name;
    glm::vec2 _finger{0.f};
};
