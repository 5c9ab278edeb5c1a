/*
 * Works out what the canvas groups around an object allow by walking from it up through its
 * parents each time it is asked. No group pushes its values down, so a changed group or a moved
 * object needs no update. Alphas multiply, while the two switches are joined with "and", so a
 * single group can lock everything below it.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {
// Disabled and destroyed groups are skipped, as if they were not there.
template <class Visit>
void ForEachGroup(const SceneObject& object, Visit&& visit) {
    for (const SceneObject* at = &object; at; at = at->Parent())
        for (CanvasGroup* group : at->GetComponents<CanvasGroup>())
            if (group->Enabled() && !group->IsDestroyed()) visit(*group);
}
} // namespace

// Groups of 0.5 and 0.4 give 0.2; with no group the result is 1.
float CanvasGroup::AlphaAt(const SceneObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](CanvasGroup& group) { alpha *= group._alpha; });
    return alpha;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
    bool interactable = true;
    ForEachGroup(object, [&](CanvasGroup& group) { interactable = interactable && group._interactable; });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool blocks = true;
    ForEachGroup(object, [&](CanvasGroup& group) { blocks = blocks && group._blocksRaycasts; });
    return blocks;
}

void CanvasGroup::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["alpha"] = _alpha;
    state["interactable"] = _interactable;
}

void CanvasGroup::Register(ComponentRegistry& registry) {
    registry.Register<CanvasGroup>("CanvasGroup", [](CanvasGroup& group, FieldReader& fields) {
        float alpha = 1;
        // Goes through the setter so that a content value such as 1.5 is clamped to 1.
        if (fields.Read("alpha", alpha)) group.SetAlpha(alpha);
        fields.Read("interactable", group._interactable);
        fields.Read("blocksRaycasts", group._blocksRaycasts);
    });
}

} // namespace platform
