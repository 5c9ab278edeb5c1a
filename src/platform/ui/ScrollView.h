#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <glm/glm.hpp>

namespace platform {

class ComponentRegistry;
class RectTransform;

enum class ScrollMovement {
    Unrestricted, // the content goes wherever it is dragged
    Elastic,      // it may be pulled past the edges and springs back when let go
    Clamped       // it stops at the edges
};

// A window (the viewport, its own rectangle unless set) onto a larger content rectangle that a finger
// drags. A drag starts when a finger that went down over the view (a button in it included) has moved
// far enough; let go, the content glides on and slows down. What lies outside the viewport is not drawn
// and not touched. Content:
//   {"type": "ScrollView", "content": "@Viewport/Content", "viewport": "@Viewport", "horizontal": true,
//    "vertical": false, "movementType": "elastic", "elasticity": 0.1, "inertia": true,
//    "decelerationRate": 0.135}
class ScrollView : public Component {
public:
    // Raised with the content's anchored position whenever it moves.
    Event<glm::vec2> ValueChanged;
    Event<> DragStarted;
    Event<> DragEnded;

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // The viewport's object (this one unless set).
    SceneObject& Viewport() const;
    bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool vertical) { _vertical = vertical; }
    ScrollMovement MovementType() const { return _movement; }
    void SetMovementType(ScrollMovement movement) { _movement = movement; }
    bool Inertia() const { return _inertia; }
    void SetInertia(bool inertia) { _inertia = inertia; }
    float DecelerationRate() const { return _deceleration; }
    void SetDecelerationRate(float rate) { _deceleration = rate; }

    // Canvas units per second the content moves by itself.
    glm::vec2 Velocity() const { return _velocity; }
    void SetVelocity(glm::vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = glm::vec2(0.f); }
    bool Dragging() const { return _dragging; }

    // Moves the content (its anchored position) and reports it.
    void SetContentPosition(glm::vec2 position);

    // What the UI system calls with a finger's screen points.
    void BeginDrag(glm::vec2 screen);
    void Drag(glm::vec2 screen);
    void EndDrag();

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    // What the content must move (its parent's units) to fill the viewport as far as it can, after `delta`.
    glm::vec2 Offset(glm::vec2 delta) const;
    glm::vec2 ViewSize() const;
    float UnitsPerPixel() const;

    Ref<RectTransform> _content;
    Ref<SceneObject> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    ScrollMovement _movement = ScrollMovement::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _deceleration = 0.135f;

    glm::vec2 _velocity{0.f};
    bool _dragging = false;
    glm::vec2 _dragStartScreen{0.f};
    glm::vec2 _dragStartContent{0.f};
    glm::vec2 _previousPosition{0.f};
};

} // namespace platform
