#include "builder/BuildPartButton.h"

#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiText.h"

#include <nlohmann/json.hpp>

platform::RectTransform& BuildPartButton::RectTransform() const {
    platform::RectTransform* rect = GetComponent<platform::RectTransform>();
    if (!rect) throw platform::Error("The part button '" + Object().Name() + "' has no RectTransform");
    return *rect;
}

platform::Transform* BuildPartButton::TargetPoint() const {
    platform::SceneObject* target = _targetPoint.Get();
    return target ? &target->Transform() : nullptr;
}

void BuildPartButton::SetTargetPoint(platform::Transform* target) {
    _targetPoint = target ? &target->Object() : nullptr;
}

void BuildPartButton::Start() {
    _mainCamera = platform::Camera::Main();
    // Placed from the bottom-left corner of the canvas, as a screen point is.
    platform::RectTransform& rect = RectTransform();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
}

void BuildPartButton::LateUpdate() {
    platform::Transform* target = TargetPoint();
    platform::Camera* camera = _mainCamera.Get();
    platform::UiCanvas* canvas = platform::RootCanvasOf(Object());
    if (!target || !camera || !canvas) return;
    const glm::vec2 screen = glm::vec2(camera->WorldToScreenPoint(target->Position()));
    const glm::vec2 pixels = camera->PixelSize();
    if (pixels.x <= 0 || pixels.y <= 0) return;
    RectTransform().SetAnchoredPosition(screen / pixels * canvas->Size());
}

void BuildPartButton::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    const IPartBuild* builder = BuilderItem();
    state["BuilderItem"] = builder ? builder->Name() : "";
    state["Interactable"] = Interactable();
}

void BuildPartButton::Register(platform::ComponentRegistry& registry) {
    registry.Register<BuildPartButton>(
        "BuildPartButton",
        [](BuildPartButton& button, platform::FieldReader& fields) { ReadCommonFields(button, fields); });
}

void SimpleTextBuildPartButton::SetBuilderItem(IPartBuild* builder) {
    _buildItem = builder;
    BuildPartButton::SetBuilderItem(builder);
    if (!builder) return;
    if (auto* label = Object().GetComponentInChildren<platform::UiText>(true))
        label->SetText(builder->Name());
}

void SimpleTextBuildPartButton::Register(platform::ComponentRegistry& registry) {
    registry.Register<SimpleTextBuildPartButton>(
        "SimpleTextBuildPartButton", [](SimpleTextBuildPartButton& button, platform::FieldReader& fields) {
            ReadCommonFields(button, fields);
        });
}
