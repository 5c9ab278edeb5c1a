#pragma once

#include "platform/Component.h"

namespace platform {

class ComponentRegistry;

// Fades and locks a whole UI subtree: its alpha multiplies every graphic under it (groups inside groups
// multiply too); without `interactable` the controls under it ignore touches, and without
// `blocksRaycasts` touches pass through it as if it were not there. Content:
//   {"type": "CanvasGroup", "alpha": 1, "interactable": true, "blocksRaycasts": true}
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha < 0 ? 0.f : alpha > 1 ? 1.f : alpha; }
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    // What the enabled groups on the object and above it allow together.
    static float AlphaAt(const SceneObject& object);
    static bool InteractableAt(const SceneObject& object);
    static bool BlocksRaycastsAt(const SceneObject& object);

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

private:
    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

} // namespace platform
