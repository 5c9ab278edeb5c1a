#pragma once

#include "interaction/InteractionTestScene.h"
#include "platform/AudioDevice.h"
#include "platform/Audio.h"
#include "platform/ObjectTemplate.h"
#include "platform/SceneObject.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

// The simulator scene of the interaction tests with gun content written inline, and a finger that works
// the parts by real touches: it is pressed on an object and then moved by world units.
class GunTest : public InteractionTest {
protected:
    platform::SceneObject& Build(const std::string& json) {
        return engine->Instantiate(platform::ObjectTemplate{
            std::make_shared<const nlohmann::json>(nlohmann::json::parse(json)), "inline.json", ""});
    }

    void PressOn(const platform::SceneObject& object, glm::vec2 worldOffset = {0, 0}) {
        _finger = ScreenOf(object.Transform().Position() + glm::vec3(worldOffset, 0));
        Press(_finger);
    }
    // Moves the pressed finger by this many world units.
    void MoveBy(glm::vec2 units) {
        _finger += units * PixelsPerUnit;
        MoveTo(_finger);
    }
    // A touch that begins on the object and ends at once.
    void Tap(const platform::SceneObject& object) {
        PressOn(object);
        Release();
    }

    // How many times a clip of that name has been started.
    std::size_t Played(const std::string& clip) { return engine->Audio().Recorder()->CountOf(clip); }

private:
    glm::vec2 _finger{0, 0};
};
