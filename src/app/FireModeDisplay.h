#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <string>

namespace platform {
class ComponentRegistry;
class UiText;
} // namespace platform

class Gun;
class SimulatorStage;

// The fire mode of the gun on the bench at a glance: "SAFE", "AUTO" or "SEMI", read from its selector. A gun
// without a selector shows nothing. Content:
//   {"type": "FireModeDisplay", "stage": "@/Stage:SimulatorStage", "panel": "@Panel", "label":
//   "@Panel/Mode:Text"}
class FireModeDisplay : public platform::Component {
public:
    // The word for the gun's present mode; empty for a gun without a selector.
    static std::string ModeWord(const Gun& gun);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    platform::Ref<SimulatorStage> _stage;
    platform::Ref<platform::SceneObject> _panel;
    platform::Ref<platform::UiText> _label;
    std::string _shown;
};
