#include "platform/ui/RectTransform.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/UiCanvas.h"

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace platform {

namespace {
// The top-most canvas among the object and its ancestors.
const SceneObject* CanvasRoot(const SceneObject& object) {
    const SceneObject* root = nullptr;
    for (const SceneObject* at = &object; at; at = at->Parent())
        if (at->GetComponent<UiCanvas>()) root = at;
    return root;
}

// How an object sits in its parent's rectangle; an object without a RectTransform fills its parent.
struct Anchoring {
    glm::vec2 anchorMin{0.f};
    glm::vec2 anchorMax{1.f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{0.f};
};

Anchoring AnchoringOf(const SceneObject& object) {
    Anchoring anchoring;
    if (const auto* rect = object.GetComponent<RectTransform>()) {
        anchoring.anchorMin = rect->AnchorMin();
        anchoring.anchorMax = rect->AnchorMax();
        anchoring.pivot = rect->Pivot();
        anchoring.sizeDelta = rect->SizeDelta();
    }
    return anchoring;
}

// The one place a rectangle is derived from its parent's, shared by the full placement and the
// rectangle-only walk so that both give the same numbers.
UiRect RectIn(const Anchoring& anchoring, glm::vec2 parentSize) {
    const glm::vec2 size = (anchoring.anchorMax - anchoring.anchorMin) * parentSize + anchoring.sizeDelta;
    return {-size * anchoring.pivot, size * (1.f - anchoring.pivot)};
}

UiPlacement Place(const SceneObject& object, const SceneObject& root) {
    UiPlacement placement;
    placement.onCanvas = true;
    if (&object == &root) {
        const UiCanvas& canvas = *object.GetComponent<UiCanvas>();
        const float scale = canvas.ScaleFactor();
        placement.toScreen = glm::scale(glm::mat4(1.f), glm::vec3(scale, scale, 1.f));
        placement.rect = {glm::vec2(0.f), canvas.Size()};
        return placement;
    }
    const UiPlacement parent = Place(*object.Parent(), root);
    const Anchoring anchoring = AnchoringOf(object);
    const platform::Transform& transform = object.Transform();
    const glm::vec2 parentSize = parent.rect.Size();
    const glm::vec2 anchorPoint =
        parent.rect.min + glm::mix(anchoring.anchorMin, anchoring.anchorMax, anchoring.pivot) * parentSize;
    const glm::vec2 pivotAt = anchorPoint + glm::vec2(transform.LocalPosition());
    placement.toScreen = parent.toScreen * glm::translate(glm::mat4(1.f), glm::vec3(pivotAt, 0.f)) *
                         glm::mat4_cast(transform.LocalRotation()) *
                         glm::scale(glm::mat4(1.f), glm::vec3(glm::vec2(transform.LocalScale()), 1.f));
    placement.rect = RectIn(anchoring, parentSize);
    return placement;
}

// The rectangle alone: sizes depend only on the anchors up to the canvas, not on positions, turns or
// scales, so no matrices are needed.
UiRect LocalRect(const SceneObject& object, const SceneObject& root) {
    if (&object == &root) return {glm::vec2(0.f), object.GetComponent<UiCanvas>()->Size()};
    return RectIn(AnchoringOf(object), LocalRect(*object.Parent(), root).Size());
}
} // namespace

UiPlacement PlaceUi(const SceneObject& object) {
    const SceneObject* root = CanvasRoot(object);
    if (!root) return {};
    return Place(object, *root);
}

UiCanvas* RootCanvasOf(const SceneObject& object) {
    const SceneObject* root = CanvasRoot(object);
    return root ? root->GetComponent<UiCanvas>() : nullptr;
}

glm::vec2 RectTransform::AnchoredPosition() const { return glm::vec2(Transform().LocalPosition()); }

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    Transform().SetLocalPosition({position, Transform().LocalPosition().z});
}

std::optional<UiRect> UiRectOf(const SceneObject& object) {
    const SceneObject* root = CanvasRoot(object);
    if (!root) return std::nullopt;
    return LocalRect(object, *root);
}

UiRect RectTransform::Rect() const { return UiRectOf(Object()).value_or(UiRect{}); }

UiRect RectTransform::RectInParent(const UiRect& parentRect) const {
    return RectIn({_anchorMin, _anchorMax, _pivot, _sizeDelta}, parentRect.Size());
}

UiPlacement RectTransform::Placement() const { return PlaceUi(Object()); }

// The anchors' span cancels out of the difference: at size 380 with delta -20, asking for 300
// makes the delta -100.
void RectTransform::SetSize(glm::vec2 size) { _sizeDelta += size - Size(); }

void RectTransform::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    const glm::vec2 position = AnchoredPosition();
    const glm::vec2 size = Size();
    state["anchoredPosition"] = {position.x, position.y};
    state["size"] = {size.x, size.y};
}

void RectTransform::Register(ComponentRegistry& registry) {
    registry.Register<RectTransform>("RectTransform", [](RectTransform& rect, FieldReader& fields) {
        fields.Read("anchorMin", rect._anchorMin);
        fields.Read("anchorMax", rect._anchorMax);
        fields.Read("pivot", rect._pivot);
        fields.Read("sizeDelta", rect._sizeDelta);
        glm::vec2 position(0.f);
        if (fields.Read("anchoredPosition", position)) rect.SetAnchoredPosition(position);
    });
}

} // namespace platform
