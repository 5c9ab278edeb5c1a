#pragma once

#include "interaction/IInteractionProvider.h"
#include "interaction/InputController.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "support/EngineFixture.h"

#include <cstdio>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

// Names parameterised cases after their `name` field.
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& test) const {
        return test.param.name;
    }
};

// A simulator-like scene built in code: an orthographic main camera looking at the origin (72 screen
// pixels per world unit, the origin at the screen's centre) and the scene's input controller. Parts are
// boxes with 2D colliders; fingers are fed to the engine's input and a frame is stepped after each.
class InteractionTest : public EngineTest {
protected:
    static constexpr float PixelsPerUnit = 72.f;

    InteractionTest() {
        platform::SceneObject& view = engine->CreateObject("Main Camera");
        view.SetTag("MainCamera");
        view.Transform().SetPosition({0, 0, -10});
        camera = &view.AddComponent<platform::Camera>();
        controller = &engine->CreateObject("Input").AddComponent<InputController>();
        Step(); // the controller takes the camera before its first frame
    }

    // A part with a box collider of `size` world units at a world position.
    platform::SceneObject& Part(const std::string& name, glm::vec3 position, glm::vec2 size = {1, 1},
                                platform::SceneObject* parent = nullptr) {
        platform::SceneObject& part = engine->CreateObject(name, parent);
        part.Transform().SetPosition(position);
        part.AddComponent<platform::BoxCollider2D>().SetSize(size);
        return part;
    }

    glm::vec2 ScreenOf(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }

    platform::Input& Fingers() { return engine->Input(); }
    void Press(glm::vec2 screen, int finger = 0) {
        Fingers().PressFinger(finger, screen);
        Step();
    }
    void MoveTo(glm::vec2 screen, int finger = 0) {
        Fingers().MoveFinger(finger, screen);
        Step();
    }
    void Release(int finger = 0) {
        Fingers().ReleaseFinger(finger);
        Step();
    }

    platform::Camera* camera = nullptr;
    InputController* controller = nullptr;
};

// Writes every gesture event of a provider as text: "DragStart(Bolt)", "Drag(10,0)", "DragEnd(100,0)",
// "ZoomStart", "Zoom(0.5)", "ZoomEnd".
class GestureLog {
public:
    explicit GestureLog(IInteractionProvider& provider) {
        _subscriptions.emplace_back(provider.DragStart(), [this](platform::SceneObject* object) {
            Write("DragStart(" + (object ? object->Name() : std::string("none")) + ")");
        });
        _subscriptions.emplace_back(provider.Drag(),
                                    [this](glm::vec2 delta) { Write("Drag(" + Pair(delta) + ")"); });
        _subscriptions.emplace_back(provider.DragEnd(),
                                    [this](glm::vec2 speed) { Write("DragEnd(" + Pair(speed) + ")"); });
        _subscriptions.emplace_back(provider.ZoomStart(), [this] { Write("ZoomStart"); });
        _subscriptions.emplace_back(provider.ZoomEnd(), [this] { Write("ZoomEnd"); });
        if (auto* controller = dynamic_cast<InputController*>(&provider))
            _subscriptions.emplace_back(controller->Zoom,
                                        [this](float rate) { Write("Zoom(" + Number(rate) + ")"); });
    }

    // What was written since the last call, joined by spaces.
    std::string Take() { return std::exchange(_text, {}); }

    static std::string Number(float value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        return text;
    }
    static std::string Pair(glm::vec2 value) { return Number(value.x) + "," + Number(value.y); }

private:
    void Write(const std::string& entry) { _text += (_text.empty() ? "" : " ") + entry; }

    std::vector<platform::Subscription> _subscriptions;
    std::string _text;
};

// A provider a test drives by hand: raises exactly what the test tells it to.
class HandFinger : public IInteractionProvider {
public:
    platform::Event<platform::SceneObject*>& DragStart() override { return dragStart; }
    platform::Event<glm::vec2>& DragEnd() override { return dragEnd; }
    platform::Event<glm::vec2>& Drag() override { return drag; }
    platform::Event<>& ZoomStart() override { return zoomStart; }
    platform::Event<>& ZoomEnd() override { return zoomEnd; }

    platform::Event<platform::SceneObject*> dragStart;
    platform::Event<glm::vec2> dragEnd;
    platform::Event<glm::vec2> drag;
    platform::Event<> zoomStart;
    platform::Event<> zoomEnd;
};
