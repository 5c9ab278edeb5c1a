#pragma once

#include "missions/IHealthBar.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <glm/glm.hpp>
#include <map>
#include <vector>

namespace platform {
class ComponentRegistry;
class RectTransform;
class Slider;
class UiCanvas;
class UiImage;
} // namespace platform

// A target's health bar on the HUD, anchored at the canvas's bottom-left corner and kept above the
// target's point. It shows when the health changes and fades out after a few quiet seconds.
//   {"type": "HealthBarScript", "slider": "@Slider:Slider", "graphicsImages": ["@Back:Image", "@Fill:Image"],
//    "disablAtDeadImages": ["@Fill"]}
class HealthBarScript : public platform::Component, public IHealthBar {
public:
    void Init(glm::vec3 position, float health) override;
    void UpdateHealth(glm::vec3 position, float health) override;
    void OnDead() override;

    float targetHeight = 2;
    float targetOffset = 0.3f;
    float animlerbRate = 3;
    float hideTimer = 3;

    bool IsHidden() const { return isHide; }
    float ShownHealth() const { return myHealth; }

    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Update() override;

private:
    glm::vec2 CanvasPoint(glm::vec3 world) const;
    void Reposition(glm::vec3 position);
    void Show();
    void Hide();
    platform::Routine FadeOut(bool destroyAfter);

    platform::Ref<platform::Slider> slider;
    std::vector<platform::Ref<platform::UiImage>> graphicsImages;
    std::vector<platform::Ref<platform::SceneObject>> disablAtDeadImages;
    platform::Ref<platform::RectTransform> mRectTransform;
    platform::Ref<platform::UiCanvas> mRootTransform;
    float myHealth = 1;
    bool isHide = false;
    float elaspedTime = 0;
    std::map<platform::UiImage*, glm::vec4> imageToColorDict;
    platform::RoutineHandle _fade;
    bool _fading = false;
};
