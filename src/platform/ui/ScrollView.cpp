/*
 * Turns finger drags into a content position and, when no finger drags, lets the content glide or
 * spring back. BeginDrag records the starting points, Drag places the content relative to them,
 * and EndDrag leaves the velocity that LateUpdate gathered during the drag for the glide. Both
 * Drag and LateUpdate ask Offset how far the content would leave the viewport uncovered, and move
 * it through SetContentPosition so that listeners hear of it.
 */
#include "platform/ui/ScrollView.h"

#include "platform/Clock.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace platform {

namespace {
// How far past the edge a pull of `overStretch` takes an elastic view: less and less the further it goes.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    // In a view of 100, a pull of 100 gives 1 - 1 / 1.55, about 35.5 units; the result nears the
    // view size but does not reach it, and keeps the pull's sign.
    return (1 - 1 / (std::abs(overStretch) * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.f : 1.f);
}
// Below this speed (canvas units per second) a gliding content stops.
constexpr float StopSpeed = 1;
} // namespace

SceneObject& ScrollView::Viewport() const {
    SceneObject* viewport = _viewport.Get();
    return viewport ? *viewport : Object();
}

glm::vec2 ScrollView::ViewSize() const { return PlaceUi(Viewport()).rect.Size(); }

// Anchored positions are in the units of the content's parent, so the parent's scale counts, not
// the content's own. Without content, parent or a positive scale the factor is 1.
float ScrollView::UnitsPerPixel() const {
    RectTransform* content = _content.Get();
    const SceneObject* parent = content ? content->Object().Parent() : nullptr;
    const float scale = parent ? PlaceUi(*parent).Scale() : 0.f;
    return scale > 0 ? 1.f / scale : 1.f;
}

glm::vec2 ScrollView::Offset(glm::vec2 delta) const {
    RectTransform* content = _content.Get();
    if (!content || _movement == ScrollMovement::Unrestricted) return glm::vec2(0.f);
    const UiPlacement view = PlaceUi(Viewport());
    const UiPlacement placed = content->Placement();
    const float viewScale = view.Scale();
    if (viewScale <= 0) return glm::vec2(0.f);
    // The content's rectangle in the viewport's space; a content smaller than the view counts as the
    // view's size, placed about its pivot.
    glm::vec2 low = view.ToLocal(placed.ToScreen(placed.rect.min));
    glm::vec2 high = view.ToLocal(placed.ToScreen(placed.rect.max));
    // Parent units per viewport unit. With a viewport scale of 2 and a parent scale of 1 it is 2,
    // so a delta of 10 moves the edges by 5 here, and the result is multiplied back at the end.
    const float toView = UnitsPerPixel() > 0 ? viewScale * UnitsPerPixel() : 1.f;
    low += delta / toView;
    high += delta / toView;
    glm::vec2 offset(0.f);
    const glm::vec2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        if (axis == 0 ? !_horizontal : !_vertical) continue;
        // A view of 300 with content of 100 leaves an excess of 200; with pivot 0 all of it goes
        // to the high side, so the content's low edge is held against the view's low edge.
        const float excess = (view.rect.max[axis] - view.rect.min[axis]) - (high[axis] - low[axis]);
        if (excess > 0) {
            low[axis] -= excess * pivot[axis];
            high[axis] += excess * (1 - pivot[axis]);
        }
        // After the widening the content is at least as large as the view, so at most one edge can
        // lie inside it. Content from 20 to 220 in a view from 0 to 100 gives an offset of -20.
        if (low[axis] > view.rect.min[axis])
            offset[axis] = view.rect.min[axis] - low[axis];
        else if (high[axis] < view.rect.max[axis])
            offset[axis] = view.rect.max[axis] - high[axis];
    }
    return offset * toView;
}

void ScrollView::SetContentPosition(glm::vec2 position) {
    RectTransform* content = _content.Get();
    // An unchanged position raises no event, so content at rest stays silent although LateUpdate
    // calls this each frame.
    if (!content || content->AnchoredPosition() == position) return;
    content->SetAnchoredPosition(position);
    ValueChanged.Raise(position);
}

void ScrollView::BeginDrag(glm::vec2 screen) {
    RectTransform* content = _content.Get();
    // Switched off (a snapping scroller moves the content itself), it leaves the finger alone.
    if (!content || !IsActiveAndEnabled()) return;
    _dragging = true;
    _velocity = glm::vec2(0.f);
    _dragStartScreen = screen;
    _dragStartContent = content->AnchoredPosition();
    // The speed is measured from here; an older position would add a false jump to the first
    // sample.
    _previousPosition = _dragStartContent;
    DragStarted.Raise();
}

void ScrollView::Drag(glm::vec2 screen) {
    RectTransform* content = _content.Get();
    if (!_dragging || !content || !IsActiveAndEnabled()) return;
    // The move is taken from the drag's start, not from the last call, so the elastic resistance
    // applied below does not pile up from call to call.
    glm::vec2 move = (screen - _dragStartScreen) * UnitsPerPixel();
    if (!_horizontal) move.x = 0;
    if (!_vertical) move.y = 0;
    glm::vec2 position = _dragStartContent + move;
    // Offset expects a move relative to where the content is now, not to where the drag began.
    const glm::vec2 offset = Offset(position - content->AnchoredPosition());
    position += offset;
    if (_movement == ScrollMovement::Elastic) {
        const glm::vec2 view = ViewSize();
        // The position now sits at the edge; taking off a shortened pull puts it back past the
        // edge. An offset of -100 in a view of 100 leaves the content about 35.5 units out.
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], view[axis]);
    }
    SetContentPosition(position);
}

void ScrollView::EndDrag() {
    // Velocity is kept on purpose, as LateUpdate glides on with it once the flag is down.
    if (!_dragging) return;
    _dragging = false;
    DragEnded.Raise();
}

void ScrollView::OnDisable() {
    // Later Drag and EndDrag calls for the same finger then do nothing, since both check this
    // flag.
    _dragging = false;
    _velocity = glm::vec2(0.f);
}

void ScrollView::LateUpdate() {
    RectTransform* content = _content.Get();
    if (!content) return;
    // Unscaled time keeps scrolling independent of the game's time scale; a zero step is left out
    // because the speed below divides by it.
    const float deltaTime = Engine().Clock().UnscaledDeltaTime();
    if (deltaTime <= 0) return;
    glm::vec2 position = content->AnchoredPosition();
    if (_dragging) {
        // The speed follows the finger, smoothed, so a fling keeps the speed of its last moments.
        const glm::vec2 now = (position - _previousPosition) / deltaTime;
        // At 0.02 s a fifth of the new speed is blended in; from 0.1 s on the new speed replaces
        // the old one.
        _velocity = glm::mix(_velocity, now, std::min(1.f, deltaTime * 10));
        _previousPosition = position;
        return;
    }
    const glm::vec2 offset = Offset(glm::vec2(0.f));
    for (int axis = 0; axis < 2; ++axis) {
        if (_movement == ScrollMovement::Elastic && offset[axis] != 0) {
            // Back inside over about the elasticity's time.
            position[axis] += offset[axis] * std::min(1.f, deltaTime / std::max(_elasticity, 1e-3f) * 0.5f);
            if (std::abs(offset[axis]) < 0.5f) position[axis] += offset[axis];
            _velocity[axis] = 0;
        } else if (_inertia) {
            // The rate is the share of speed left after one second, whatever the frame rate: at
            // 0.135, a speed of 1000 falls to 135.
            _velocity[axis] *= std::pow(_deceleration, deltaTime);
            if (std::abs(_velocity[axis]) < StopSpeed) _velocity[axis] = 0;
            position[axis] += _velocity[axis] * deltaTime;
        } else {
            _velocity[axis] = 0;
        }
    }
    // The glide's result is checked before it is applied, so clamped content stops at the edge and
    // loses its speed on that axis only.
    if (_movement == ScrollMovement::Clamped) {
        const glm::vec2 clamp = Offset(position - content->AnchoredPosition());
        position += clamp;
        for (int axis = 0; axis < 2; ++axis)
            if (clamp[axis] != 0) _velocity[axis] = 0;
    }
    SetContentPosition(position);
    _previousPosition = position;
}

void ScrollView::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    if (RectTransform* content = _content.Get()) {
        const glm::vec2 position = content->AnchoredPosition();
        state["contentPosition"] = {position.x, position.y};
    }
}

void ScrollView::Register(ComponentRegistry& registry) {
    registry.Register<ScrollView>("ScrollView", [](ScrollView& view, FieldReader& fields) {
        fields.Read("content", view._content);
        fields.Read("viewport", view._viewport);
        fields.Read("horizontal", view._horizontal);
        fields.Read("vertical", view._vertical);
        fields.ReadEnum("movementType", view._movement,
                        {{"unrestricted", ScrollMovement::Unrestricted}, {"elastic", ScrollMovement::Elastic},
                         {"clamped", ScrollMovement::Clamped}});
        fields.Read("elasticity", view._elasticity);
        fields.Read("inertia", view._inertia);
        fields.Read("decelerationRate", view._deceleration);
    });
}

} // namespace platform
