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

// The rounds of the gun on the bench, for a player who counts them: "29 + 1" is twenty-nine in the store and
// one live round in the chamber, "–" stands for a store that is not attached. The panel is hidden while the
// round-count setting is off. Content:
//   {"type": "RoundCountDisplay", "stage": "@/Stage:SimulatorStage", "panel": "@Panel",
//    "label": "@Panel/Count:Text"}
class RoundCountDisplay : public platform::Component {
public:
    struct Count {
        bool hasStore = false;
        int store = 0;
        bool chambered = false;
        bool operator==(const Count&) const = default;
    };

    // What the gun holds now, read without touching it (a display never attaches a store).
    static Count CountOf(const Gun& gun);
    static std::string Format(const Count& count);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    platform::Ref<SimulatorStage> _stage;
    platform::Ref<platform::SceneObject> _panel;
    platform::Ref<platform::UiText> _label;
    Count _shown;
    bool _hasShown = false;
};
