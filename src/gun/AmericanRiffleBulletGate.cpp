/*
 * Switches a hinged cover between two angles, with a sound and a journal entry for each real
 * change. Bolt movement, taps and startup all go through SetOpen, which drops repeated values and
 * treats its first call as silent setup. Start shuts the cover and then attaches the tap detector,
 * whose taps can only close it.
 */
#include "gun/AmericanRiffleBulletGate.h"

#include "interaction/TapInteractionDetector.h"
#include "platform/AudioSource.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/EventJournal.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"

#include <nlohmann/json.hpp>
#include <vector>

void AmericanRiffleBulletGate::SetOpen(bool open) {
    // _open is false from the start, so comparing it alone would drop the first SetOpen(false) and
    // leave the hinge at whatever angle the scene gave it.
    if (_openSet && open == _open) return;
    const bool first = !_openSet;
    _open = open;
    _openSet = true;
    ApplyAngles();
    if (first) return; // shutting the cover before the first frame is no moment of play
    platform::AudioSource* sound = open ? _openSound.Get() : _closeSound.Get();
    if (sound) sound->Play();
    Engine().Journal().Record(open ? "BulletGateOpened" : "BulletGateClosed", &Object());
}

void AmericanRiffleBulletGate::ApplyAngles() {
    if (!_gateHandle) return;
    _gateHandle->Transform().SetLocalEulerAngles(_openAndCloseEulerAngle[_open ? OpenAngles : ClosedAngles]);
}

void AmericanRiffleBulletGate::OnTapped() {
    Engine().Log().Info("gate tapped");
    if (_open) SetOpen(false);
}

void AmericanRiffleBulletGate::Start() {
    SetOpen(false);
    auto& tap = MakeDetector<::TapInteractionDetector>(_touchableGO.Get(), InteractionProvider());
    // The detector is created here, so it has to be given the part's current interaction setting.
    tap.SetEnableInteraction(EnableInteraction());
    tap.DetectTap.Subscribe([this] { OnTapped(); });
    _tapInteractionDetector = &tap;
    AddInteractionDetector(&tap);
}

void AmericanRiffleBulletGate::WriteState(nlohmann::json& state) const {
    SimpleIntractableGunPart::WriteState(state);
    state["Open"] = _open;
}

void AmericanRiffleBulletGate::Register(platform::ComponentRegistry& registry) {
    registry.Register<AmericanRiffleBulletGate>(
        "AmericanRiffleBulletGate", [](AmericanRiffleBulletGate& gate, platform::FieldReader& fields) {
            gate.LoadFields(fields);
            fields.Require("_gateHandle", gate._gateHandle);
            fields.Require("_touchableGO", gate._touchableGO);
            // Read into a vector so that the number of entries can be checked before they are
            // indexed and copied into the fixed array of two.
            std::vector<glm::vec3> angles;
            fields.Require("_openAndCloseEulerAngle", angles);
            if (angles.size() != 2)
                fields.Fail("_openAndCloseEulerAngle",
                            "needs 2 entries: the open angles, then the closed ones");
            // A cover whose two poses are one would never show the port open.
            if (angles[OpenAngles] == angles[ClosedAngles])
                fields.Fail("_openAndCloseEulerAngle",
                            "the open and closed angles are the same: the cover has no travel");
            gate._openAndCloseEulerAngle = {angles[0], angles[1]};
            fields.Read("_openSound", gate._openSound);
            fields.Read("_closeSound", gate._closeSound);
        });
}
