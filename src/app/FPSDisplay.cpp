/*
 * Smooths the unscaled frame time and shows it as text. Awake makes the label under the
 * component's object and keeps a reference to it, which Update needs to show anything. Each Update
 * moves the stored time toward the newest frame's and rewrites the label through Format.
 */
#include "app/FPSDisplay.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiText.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

// 0.02 seconds gives "20.0 ms (50 fps)"; a time of zero shows 0 fps instead of dividing by it.
std::string FPSDisplay::Format(float deltaTime) {
    const float milliseconds = deltaTime * 1000.f;
    const float fps = deltaTime > 0 ? 1.f / deltaTime : 0.f;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", static_cast<double>(milliseconds),
                  static_cast<double>(fps));
    return std::string(20, ' ') + text;
}

void FPSDisplay::Awake() {
    platform::SceneObject& labelObject = Engine().CreateObject("FpsLabel", &Object());
    auto& rect = labelObject.AddComponent<platform::RectTransform>();
    // A band across the top of the screen, as tall as the letters.
    const platform::UiCanvas* canvas = platform::RootCanvasOf(Object());
    const float height = (canvas ? canvas->Size().y : platform::UiCanvas::DefaultReference.y) * FontShare;
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({0.5f, 1});
    // The anchors span the full width, so a width delta of 0 means as wide as the parent.
    rect.SetSizeDelta({0, height});
    rect.SetAnchoredPosition({0, 0});
    auto& label = labelObject.AddComponent<platform::UiText>();
    label.SetFontSize(height);
    label.SetColor({1, 0, 0, 1});
    label.SetAlignment(platform::TextAlignment::Center);
    label.SetWrap(false);
    label.SetRaycastTarget(false);
    _label = &label;
}

void FPSDisplay::Update() {
    // Moves a tenth of the way each frame: from 0, steady 20 ms frames give 2 ms, then 3.8 ms.
    deltaTime += (Engine().Clock().UnscaledDeltaTime() - deltaTime) * Smoothing;
    if (auto* label = _label.Get()) label->SetText(Format(deltaTime));
}

void FPSDisplay::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["deltaTime"] = deltaTime;
}

void FPSDisplay::Register(platform::ComponentRegistry& registry) {
    registry.Register<FPSDisplay>("FPSDisplay");
}
