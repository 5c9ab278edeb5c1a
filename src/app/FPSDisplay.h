#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

#include <string>

namespace platform {
class ComponentRegistry;
class UiText;
} // namespace platform

// A development overlay: the smoothed frame time and frame rate in red at the top of the screen. It
// draws through a label it makes under its object, which must be on a canvas. Content: {"type": "FPSDisplay"}
class FPSDisplay : public platform::Component {
public:
    // How much of each new frame time goes into the smoothed one.
    static constexpr float Smoothing = 0.1f;
    // The label's letters, as a share of the screen's height.
    static constexpr float FontShare = 0.07f;

    float DeltaTime() const { return deltaTime; }
    // "{ms:0.0} ms ({fps:0.} fps)" after twenty spaces.
    static std::string Format(float deltaTime);
    platform::UiText* Label() const { return _label.Get(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    float deltaTime = 0;
    platform::Ref<platform::UiText> _label;
};
