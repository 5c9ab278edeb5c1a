/*
 * Turns the hammer between two marker poses and reports each change of mode. A tap, wired up in
 * Start, goes through ToggleMode to SetMode, which plays a sound and starts a turn over time;
 * Arrive runs at its end, and only there does _currentMode change. Code that reads CurrentMode
 * during a turn still sees the mode being left.
 */
#include "gun/RPGHammer.h"

#include "core/SimpleCoroutine.h"
#include "interaction/TapInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

const char* RPGHammer::ModeName(Mode mode) { return mode == Mode::Pressed ? "Pressed" : "Normal"; }

// The mode's number is the index into positionPoints. Dividing out the parent's rotation makes the
// pose relative to it: with the parent at 30 degrees and the marker at 75 about the same axis, the
// result is 45.
glm::quat RPGHammer::LocalRotationOf(Mode mode) const {
    const auto& marker = positionPoints.at(static_cast<std::size_t>(mode));
    if (!marker) throw platform::Error("The hammer has no pose for that mode");
    const glm::quat world = marker->Transform().Rotation();
    const platform::SceneObject* parent = Object().Parent();
    return parent ? glm::inverse(parent->Transform().Rotation()) * world : world;
}

void RPGHammer::SetMode(Mode mode, std::function<void()> onFinished) {
    // The click is the present mode's: the hammer falling, or being drawn back.
    if (platform::AudioSource* sound = (_currentMode == Mode::Pressed ? _Hammer_attack : _HammerBack).Get())
        sound->Play();
    const glm::quat start = Transform().LocalRotation();
    const glm::quat end = LocalRotationOf(mode);
    ++_turning;
    SetIsInTransition(true);
    SimpleCoroutine::Create(&Object(), true)
        .MoveTowards(
            0.f, 1.f,
            [this, start, end](float t) { Transform().SetLocalRotation(glm::slerp(start, end, t)); },
            [this, mode, onFinished = std::move(onFinished)] {
                Arrive(mode);
                if (onFinished) onFinished();
            },
            speed);
}

// Two quick taps from Normal both aim at Pressed, as the mode has not changed yet. The first
// arrival takes the count from 2 to 1 and records the change; the second ends the transition and
// returns early, without another journal entry.
void RPGHammer::Arrive(Mode mode) {
    if (--_turning <= 0) {
        _turning = 0;
        SetIsInTransition(false);
    }
    if (mode == _currentMode) return;
    _currentMode = mode;
    Engine().Journal().Record("HammerModeChanged", &Object(), {{"mode", ModeName(mode)}});
}

void RPGHammer::ToggleMode() { SetMode(Other(_currentMode)); }

void RPGHammer::Start() {
    // The starting pose is set at once, with no sound and no journal entry.
    Transform().SetLocalRotation(LocalRotationOf(_currentMode));
    auto& tap = MakeDetector<::TapInteractionDetector>(_touchableGO.Get(), InteractionProvider());
    tap.SetEnableInteraction(EnableInteraction());
    tap.DetectTap.Subscribe([this] { ToggleMode(); });
    _tapInteractionDetector = &tap;
    AddInteractionDetector(&tap);
}

void RPGHammer::Register(platform::ComponentRegistry& registry) {
    registry.Register<RPGHammer>("RPGHammer", [](RPGHammer& hammer, platform::FieldReader& fields) {
        hammer.LoadFields(fields);
        fields.Require("positionPoints", hammer.positionPoints);
        if (hammer.positionPoints.size() != 2)
            fields.Fail("positionPoints", "needs 2 markers: the resting and the cocked pose");
        fields.RequireEveryEntry("positionPoints");
        // A turn at 0 never arrives: the hammer could never be cocked.
        fields.Read("speed", hammer.speed);
        // The negated comparison refuses NaN as well as 0 and negative speeds.
        if (!(hammer.speed > 0)) fields.Fail("speed", "must be above 0");
        fields.Require("_touchableGO", hammer._touchableGO);
        fields.Read("_Hammer_attack", hammer._Hammer_attack);
        fields.Read("_HammerBack", hammer._HammerBack);
    });
}

void RPGHammer::WriteState(nlohmann::json& state) const {
    SimpleIntractableGunPart::WriteState(state);
    state["CurrentMode"] = ModeName(_currentMode);
}
