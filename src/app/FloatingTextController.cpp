#include "app/FloatingTextController.h"

#include "app/FloatingText.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"

void FloatingTextController::Initialize() {
    platform::Engine& engine = platform::Engine::Current();
    canvas.Get() = engine.Find("Canvas");
    if (!popupTextLoaded.Get()) {
        // Read now, so that a bad template shows at once rather than with the first hit.
        engine.Content().Load(PopupTextTemplate);
        popupTextLoaded.Get() = true;
    }
}

FloatingText* FloatingTextController::CreateFloatingText(const std::string& text, glm::vec3 location) {
    platform::SceneObject* parent = Canvas();
    if (!parent) return nullptr;
    platform::Engine& engine = platform::Engine::Current();
    platform::SceneObject& instance = engine.Instantiate(PopupTextTemplate, parent);

    glm::vec2 screen{0.f};
    // On the plane z 0, where the targets stand: a point by the rifle would sit at the lens of a
    // perspective camera and land far off the screen.
    if (platform::Camera* camera = platform::Camera::Main())
        screen = glm::vec2(camera->WorldToScreenPoint({location.x + WorldOffsetX, location.y, 0}));
    // The text stands at the screen point: anchored at the canvas's lower-left corner, in canvas units.
    if (auto* rect = instance.GetComponent<platform::RectTransform>()) {
        const platform::UiCanvas* root = platform::RootCanvasOf(instance);
        const float scale = root ? root->ScaleFactor() : 1.f;
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetAnchoredPosition(screen / scale);
    }
    FloatingText* floating = instance.GetComponentInChildren<FloatingText>(true);
    if (floating) floating->SetText(text);
    return floating;
}
