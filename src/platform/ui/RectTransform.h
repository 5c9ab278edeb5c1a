#pragma once

#include "platform/Component.h"

#include <glm/glm.hpp>

#include <optional>

namespace platform {

class ComponentRegistry;
class UiCanvas;

// An axis-aligned rectangle in some UI space: low and high corners.
struct UiRect {
    glm::vec2 min{0.f};
    glm::vec2 max{0.f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

// Where a UI object lies: its rectangle in its own space (the pivot is the origin) and the matrix from
// that space to the game's screen pixels (bottom-left origin, y up).
struct UiPlacement {
    glm::mat4 toScreen{1.f};
    UiRect rect;
    bool onCanvas = false; // false: the object is under no canvas

    // Screen pixels per local unit along x.
    float Scale() const { return glm::length(glm::vec3(toScreen[0])); }
    glm::vec2 ToScreen(glm::vec2 local) const { return glm::vec2(toScreen * glm::vec4(local, 0.f, 1.f)); }
    glm::vec2 ToLocal(glm::vec2 screen) const {
        return glm::vec2(glm::inverse(toScreen) * glm::vec4(screen, 0.f, 1.f));
    }
};

// The rectangle of a UI object, placed in its parent's rectangle. The anchors are fractions of the parent's
// rectangle (min = max: a point, which keeps the size; apart: the edges stretch with the parent); the size
// delta is what the rectangle is larger than the anchors' span; the pivot is the fraction of the rectangle
// that sits at the anchored position. The anchored position is the transform's local x and y, so the
// animation player's position curves move UI too; the local scale and z rotation turn about the pivot.
// A UI object without one fills its parent. Content:
//   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
//    "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}
class RectTransform : public Component {
public:
    glm::vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(glm::vec2 anchor) { _anchorMin = anchor; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(glm::vec2 anchor) { _anchorMax = anchor; }
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 pivot) { _pivot = pivot; }
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 size) { _sizeDelta = size; }
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);

    // The rectangle in its own space, and on the screen.
    UiRect Rect() const;
    // The rectangle it has inside a parent of `parentRect`, as Rect gives it when that is its parent's.
    UiRect RectInParent(const UiRect& parentRect) const;
    UiPlacement Placement() const;
    // The width and height the rectangle has now.
    glm::vec2 Size() const { return Rect().Size(); }
    // Sets the size by changing the size delta (the anchors stay).
    void SetSize(glm::vec2 size);

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

private:
    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _sizeDelta{100.f};
};

// Places any object: under a canvas by its rectangle (or its parent's whole rectangle without one).
UiPlacement PlaceUi(const SceneObject& object);
// The object's rectangle as PlaceUi gives it, without working out where it lies on the screen; nothing
// when the object is under no canvas.
std::optional<UiRect> UiRectOf(const SceneObject& object);
// The canvas at the root of the object's UI tree, or null.
UiCanvas* RootCanvasOf(const SceneObject& object);

} // namespace platform
