/*
 * Turns a tap into a rotation towards the next mode's marker and commits the mode once that
 * rotation has finished. The tap enters at MoveToNextMode, which asks NextMode for the target and
 * hands it to SetMode; the completion callback there calls SetCurrentSafetyMode, which writes the
 * journal and raises the event. The marker list is shared by the pose lookup and the content
 * check, so both must agree on how many markers a switch type needs.
 */
#include "gun/SafetySwitch.h"

#include "core/SimpleCoroutine.h"
#include "interaction/TapInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>
#include <string>

void SafetySwitch::SetCurrentSafetyMode(SafetyMode mode) {
    // Setting the mode already held is silent, so the journal and the event report changes only. A
    // switch whose default is Lock raises nothing in Start, because the field begins as Lock.
    if (mode == _currentSafetyMode) return;
    // Stored before the event goes out, so a subscriber that reads CurrentSafetyMode() sees the
    // new mode.
    _currentSafetyMode = mode;
    // Indexed by the enum's value: the order must follow SafetyMode.
    static constexpr const char* names[] = {"Lock", "Continues", "Single"};
    Engine().Journal().Record("SafetyModeChanged", &Object(), {{"mode", names[static_cast<int>(mode)]}});
    SafetyModeChanged.Raise(mode);
}

glm::quat SafetySwitch::GetRotationForMode(SafetyMode mode) const {
    int index = -1;
    if (_switchType == ::SwitchType::SingleAndContinues) {
        if (mode == SafetyMode::Lock || mode == SafetyMode::Continues || mode == SafetyMode::Single)
            index = static_cast<int>(mode);
    } else {
        // A two-position switch keeps its firing pose at index 1 whatever that mode is. Single has
        // the value 2, yet on a Single switch it uses marker 1.
        index = mode == SafetyMode::Lock ? 0 : 1;
    }
    // Catches an index left at -1, a list that is too short and an empty marker before the
    // dereference below.
    if (index < 0 || index >= static_cast<int>(positionPoints.size()) || !positionPoints[index])
        throw platform::Error("This Safety Mode Doesn't exist");
    return positionPoints[index]->Transform().Rotation();
}

void SafetySwitch::SetMode(SafetyMode mode, std::function<void()> onFinished) {
    // Looked up before the coroutine is created, so a mode without a marker throws with no turn
    // started.
    const glm::quat target = GetRotationForMode(mode);
    SimpleCoroutine::Create(&Object(), true)
        .MoveTowards(
            Transform().Rotation(), target, [this](glm::quat rotation) { Transform().SetRotation(rotation); },
            [this, mode, onFinished = std::move(onFinished)] {
                // The mode is committed first, so the callback already finds the switch in its new
                // mode.
                SetCurrentSafetyMode(mode);
                if (onFinished) onFinished();
            },
            speed);
}

SafetySwitch::SafetyMode SafetySwitch::NextMode(SafetyMode mode) const {
    switch (_switchType) {
    case ::SwitchType::Continues:
        if (mode == SafetyMode::Lock) return SafetyMode::Continues;
        if (mode == SafetyMode::Continues) return SafetyMode::Lock;
        return mode;
    // From Lock or Continues this goes to Single, so a mode the switch does not have still leads
    // back into its own cycle.
    case ::SwitchType::Single: return mode == SafetyMode::Single ? SafetyMode::Lock : SafetyMode::Single;
    case ::SwitchType::SingleAndContinues:
        if (mode == SafetyMode::Lock) return SafetyMode::Continues;
        // With _clockDirection true the cycle is Lock, Continues, Single, Lock; with false it is
        // Lock, Continues, Lock.
        if (mode == SafetyMode::Continues) return _clockDirection ? SafetyMode::Single : SafetyMode::Lock;
        return SafetyMode::Lock;
    }
    return mode;
}

void SafetySwitch::MoveToNextMode(std::function<void(SafetyMode)> onFinished) {
    if (_audio) _audio->Play();
    const SafetyMode next = NextMode(_currentSafetyMode);
    SetMode(next, [this, next, onFinished = std::move(onFinished)] {
        if (!onFinished) return;
        if (next == SafetyMode::Lock) _clockDirection = true;
        if (next == SafetyMode::Single) _clockDirection = false;
        onFinished(next);
    });
}

void SafetySwitch::Start() {
    SetCurrentSafetyMode(_defaultSafetyMode);
    // The starting pose is set directly, without a turn, so mode and pose agree from the outset.
    Transform().SetRotation(GetRotationForMode(_defaultSafetyMode));
    auto& tap = MakeDetector<::TapInteractionDetector>(_touchableGO.Get(), InteractionProvider());
    tap.SetEnableInteraction(EnableInteraction());
    tap.DetectTap.Subscribe([this] { MoveToNextMode(); });
    _tapInteractionDetector = &tap;
    AddInteractionDetector(&tap);
}

// Only the markers the switch type needs are tested for null; extra entries are ignored. The speed
// test is written as a negation so that NaN is refused along with zero and negative values.
void SafetySwitch::CheckModes(platform::FieldReader& fields) const {
    const std::size_t needed = _switchType == ::SwitchType::SingleAndContinues ? 3 : 2;
    if (positionPoints.size() < needed)
        fields.Fail("positionPoints",
                    "needs " + std::to_string(needed) + " markers, one per mode of the switch");
    for (std::size_t i = 0; i < needed; ++i)
        if (fields.Raw("positionPoints")->at(i).is_null())
            throw platform::ContentError(
                fields.File(), fields.PointerOf("positionPoints") + "/" + std::to_string(i), "missing entry");
    // A turn at 0 never arrives: the switch would never change its mode.
    if (!(speed > 0)) fields.Fail("speed", "must be above 0");
    // A Lock-and-Continues switch started on Single would stay there for good.
    if (_switchType == ::SwitchType::Continues && _defaultSafetyMode == SafetyMode::Single)
        fields.Fail("_defaultSafetyMode", "is not one of the switch's modes");
}

void SafetySwitch::Register(platform::ComponentRegistry& registry) {
    registry.Register<SafetySwitch>("SafetySwitch", [](SafetySwitch& safety, platform::FieldReader& fields) {
        safety.LoadFields(fields);
        fields.Require("positionPoints", safety.positionPoints);
        fields.Read("speed", safety.speed);
        fields.ReadEnum("_switchType", safety._switchType,
                        {{"SingleAndContinues", ::SwitchType::SingleAndContinues},
                         {"Single", ::SwitchType::Single},
                         {"Continues", ::SwitchType::Continues}});
        fields.Require("_touchableGO", safety._touchableGO);
        fields.ReadEnum("_defaultSafetyMode", safety._defaultSafetyMode,
                        {{"Lock", SafetyMode::Lock},
                         {"Continues", SafetyMode::Continues},
                         {"Single", SafetyMode::Single}});
        fields.Read("_clockDirection", safety._clockDirection);
        // Must follow the reads of the markers, speed, switch type and default mode, since it
        // checks them against each other. The sound comes after it and plays no part in the
        // checks.
        safety.CheckModes(fields);
        fields.Read("_audio", safety._audio);
    });
}

void SafetySwitch::WriteState(nlohmann::json& state) const {
    SimpleIntractableGunPart::WriteState(state);
    static constexpr const char* names[] = {"Lock", "Continues", "Single"};
    state["CurrentSafetyMode"] = names[static_cast<int>(_currentSafetyMode)];
}
