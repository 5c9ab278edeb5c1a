#include "platform/ui/UiSystem.h"

#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/Graphics.h"
#include "platform/Painter.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiCanvas.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <memory>

namespace platform {

namespace {
// Holds at most one system; For replaces it when asked for a different engine.
std::unique_ptr<UiSystem> current;

// An engine without a system yields an empty list, so layout, hit tests and drawing simply find
// nothing to do.
std::vector<UiCanvas*> CanvasesOf(Engine& engine) {
    const UiSystem* ui = UiSystem::Existing(engine);
    return ui ? ui->RootCanvases() : std::vector<UiCanvas*>{};
}

// The placement and clip refer to locals of Walk, so a visitor must not keep them after it
// returns.
struct Visit {
    Graphic& graphic;
    const UiPlacement& placement;
    float alpha;
    const std::optional<UiRect>& clip;
};

// Every enabled graphic of the active canvases in drawing order, with the canvas groups' alpha and the
// screen rectangle that scroll views above it leave visible.
void Walk(SceneObject& object, float alpha, std::optional<UiRect> clip, const std::function<void(const Visit&)>& visit) {
    // ActiveSelf is enough here: the walk starts at an active canvas and stops at any inactive
    // parent.
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25.
    for (CanvasGroup* group : object.GetComponents<CanvasGroup>())
        if (group->Enabled()) alpha *= group->Alpha();
    const UiPlacement placement = PlaceUi(object);
    for (Graphic* graphic : object.GetComponents<Graphic>())
        if (graphic->Enabled() && !graphic->IsDestroyed()) visit({*graphic, placement, alpha, clip});
    // This comes after the object's own graphics, so a scroll view's background is not cut by its
    // own window; only its children are.
    if (auto* scroll = object.GetComponent<ScrollView>(); scroll && scroll->Enabled()) {
        const UiPlacement view = PlaceUi(scroll->Viewport());
        UiRect screen{view.ToScreen(view.rect.min), view.ToScreen(view.rect.max)};
        // Nested windows intersect. If they do not overlap, a low corner exceeds its high corner
        // and Contains rejects every point.
        if (clip) screen = {glm::max(screen.min, clip->min), glm::min(screen.max, clip->max)};
        clip = screen;
    }
    // Children come after their parent and in index order, so later siblings lie on top. Alpha and
    // clip are passed by value and do not leak between siblings.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) Walk(object.Child(i), alpha, clip, visit);
}

void WalkAll(Engine& engine, const std::function<void(const Visit&)>& visit) {
    for (UiCanvas* canvas : CanvasesOf(engine)) Walk(canvas->Object(), 1.f, std::nullopt, visit);
}
} // namespace

UiSystem* UiSystem::Existing(Engine& engine) { return current && &current->_engine == &engine ? current.get() : nullptr; }

UiSystem& UiSystem::For(Engine& engine) {
    if (current && &current->_engine == &engine) return *current;
    current.reset(new UiSystem(engine));
    // The hit test is cleared before the system is destroyed, both when the engine ends.
    engine.AtEnd([&engine] {
        engine.Input().SetUiHitTest(nullptr);
        current.reset();
    });
    return *current;
}

UiSystem::UiSystem(Engine& engine) : _engine(engine) {
    // Groups enabled before the first canvas woke had no system to join.
    engine.ForEachActiveObject([this](SceneObject& object) {
        for (HorizontalLayoutGroup* group : object.GetComponents<HorizontalLayoutGroup>())
            if (group->Enabled()) AddLayoutGroup(*group);
        return true;
    });
    _frameStarted = engine.FrameStarted.Subscribe([this] {
        RefreshLayout(_engine);
        ProcessTouches();
    });
    engine.Input().SetUiHitTest([&engine](const Touch& touch) { return IsOverUi(engine, touch.position); });
}

UiSystem::~UiSystem() {
    if (!_engine.Ending()) _engine.FrameStarted.Unsubscribe(_frameStarted);
}

// The walk runs in drawing order and each hit overwrites the one before, so the last match, the
// top-most graphic, wins; returning at the first would give the bottom one.
Graphic* UiSystem::Raycast(Engine& engine, glm::vec2 screen) {
    Graphic* top = nullptr;
    WalkAll(engine, [&](const Visit& visit) {
        if (!visit.graphic.RaycastTarget() || (visit.clip && !visit.clip->Contains(screen))) return;
        // The point is taken into the graphic's own space, so rotated and scaled graphics are
        // tested by their true shape.
        if (!visit.placement.rect.Contains(visit.placement.ToLocal(screen))) return;
        // A graphic whose groups do not block raycasts leaves the earlier hit standing, so the
        // touch falls through to what lies beneath.
        if (CanvasGroup::BlocksRaycastsAt(visit.graphic.Object())) top = &visit.graphic;
    });
    return top;
}

void UiSystem::RefreshLayout(Engine& engine) {
    if (const UiSystem* ui = Existing(engine))
        for (HorizontalLayoutGroup* group : ui->LaidOutGroups()) group->Apply();
}

std::vector<HorizontalLayoutGroup*> UiSystem::LaidOutGroups() const {
    const std::vector<UiCanvas*> canvases = RootCanvases();
    // The list may hold more than is laid out now (a group under no drawn canvas, one disabled since),
    // never less: every enabled group in an active object joined it.
    struct Placed {
        HorizontalLayoutGroup* group;
        std::size_t canvas;
    };
    std::vector<Placed> placed;
    for (const Ref<HorizontalLayoutGroup>& known : _layoutGroups) {
        HorizontalLayoutGroup* group = known.Get();
        if (!group || !group->Enabled() || !group->Object().ActiveInHierarchy()) continue;
        const auto canvas = std::find(canvases.begin(), canvases.end(), RootCanvasOf(group->Object()));
        if (canvas != canvases.end())
            placed.push_back({group, static_cast<std::size_t>(canvas - canvases.begin())});
    }
    // Canvas by canvas, in drawing order; inside one, parents before children and siblings in order (a
    // row that fits its width is measured by the row around it after it has been laid out).
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.canvas != b.canvas) return a.canvas < b.canvas;
        return a.group->Object().ComesBefore(b.group->Object());
    });
    std::vector<HorizontalLayoutGroup*> groups;
    groups.reserve(placed.size());
    for (const Placed& entry : placed) groups.push_back(entry.group);
    return groups;
}

void UiSystem::Draw(Engine& engine, Canvas& canvas, glm::vec2 origin, glm::vec2 size) {
    const glm::vec2 screen(engine.ScreenSize());
    // The projection maps screen pixels with the origin at the bottom left and y up, the space
    // that placements are given in.
    Painter painter(canvas, glm::ortho(0.f, screen.x, 0.f, screen.y, -1.f, 1.f), origin, size);
    RefreshLayout(engine);
    WalkAll(engine, [&](const Visit& visit) {
        UiDrawContext context{painter, engine.Graphics(), visit.alpha, visit.clip};
        visit.graphic.DrawUi(visit.placement, context);
    });
    painter.Flush();
}

void UiSystem::AddCanvas(UiCanvas& canvas) {
    for (const Ref<UiCanvas>& known : _canvases)
        if (known == &canvas) return;
    _canvases.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(UiCanvas& canvas) {
    // Entries whose object is gone are swept out along the way.
    std::erase_if(_canvases, [&](const Ref<UiCanvas>& known) { return known.IsEmpty() || known == &canvas; });
}

void UiSystem::AddLayoutGroup(HorizontalLayoutGroup& group) {
    for (const Ref<HorizontalLayoutGroup>& known : _layoutGroups)
        if (known == &group) return;
    _layoutGroups.emplace_back(group);
}

void UiSystem::RemoveLayoutGroup(HorizontalLayoutGroup& group) {
    std::erase_if(_layoutGroups, [&](const Ref<HorizontalLayoutGroup>& known) {
        return known.IsEmpty() || known == &group;
    });
}

std::vector<UiCanvas*> UiSystem::RootCanvases() const {
    std::vector<UiCanvas*> canvases;
    for (const Ref<UiCanvas>& known : _canvases) {
        UiCanvas* canvas = known.Get();
        // Destroyed ones stay enabled until the end of the frame; nested canvases draw with their root.
        if (canvas && !canvas->IsDestroyed() && canvas->IsActiveAndEnabled() && RootCanvasOf(canvas->Object()) == canvas)
            canvases.push_back(canvas);
    }
    const Scene* active = &_engine.Scenes().ActiveScene();
    // Lower sorting orders come first; on a tie the active scene's canvases precede, and so lie
    // beneath, those of other scenes. ComesBefore decides only when both or neither are in the
    // active scene.
    std::stable_sort(canvases.begin(), canvases.end(), [active](UiCanvas* a, UiCanvas* b) {
        if (a->SortingOrder() != b->SortingOrder()) return a->SortingOrder() < b->SortingOrder();
        const SceneObject& first = a->Object();
        const SceneObject& second = b->Object();
        const bool firstActive = &first.Scene() == active;
        if (firstActive != (&second.Scene() == active)) return firstActive;
        return first.ComesBefore(second);
    });
    return canvases;
}

// The result points into the vector, so it is not valid after a record is added or erased.
UiSystem::Pointer* UiSystem::Find(int fingerId) {
    for (Pointer& pointer : _pointers)
        if (pointer.fingerId == fingerId) return &pointer;
    return nullptr;
}

// Null also when the finger's press has turned into a scroll.
Selectable* UiSystem::PressedBy(int fingerId) const {
    for (const Pointer& pointer : _pointers)
        if (pointer.fingerId == fingerId) return pointer.pressed.Get();
    return nullptr;
}

void UiSystem::ProcessTouches() {
    for (const Touch& touch : _engine.Input().Touches()) {
        if (touch.phase == TouchPhase::Began) {
            // A new touch may reuse a finger id whose old record is still here; without this Find
            // would return the old one.
            std::erase_if(_pointers, [&](const Pointer& pointer) { return pointer.fingerId == touch.fingerId; });
            Graphic* hit = Raycast(_engine, touch.position);
            // No record is kept for a finger that hits nothing, so its later phases are ignored
            // even if it slides onto a control.
            if (!hit) continue;
            Pointer pointer{touch.fingerId, nullptr, nullptr, touch.position, false};
            // The nearest control and the nearest scroll view above what was touched.
            for (SceneObject* at = &hit->Object(); at; at = at->Parent()) {
                if (!pointer.pressed.Get())
                    for (Selectable* control : at->GetComponents<Selectable>())
                        if (control->IsInteractable()) {
                            pointer.pressed = control;
                            break;
                        }
                if (!pointer.scroll.Get())
                    if (auto* scroll = at->GetComponent<ScrollView>();
                        scroll && scroll->IsActiveAndEnabled() && CanvasGroup::InteractableAt(*at))
                        pointer.scroll = scroll;
                // The search ends at the root canvas; nested canvases are passed through.
                if (at->GetComponent<UiCanvas>() && RootCanvasOf(*at) == at->GetComponent<UiCanvas>()) break;
            }
            if (!pointer.pressed.Get() && !pointer.scroll.Get()) continue;
            // Stored before PointerDown, so PressedBy already knows the control while it handles
            // the press.
            _pointers.push_back(pointer);
            if (Selectable* control = pointer.pressed.Get()) control->PointerDown(touch.position);
            continue;
        }
        Pointer* pointer = Find(touch.fingerId);
        if (!pointer) continue;
        Selectable* control = pointer->pressed.Get();
        ScrollView* scroll = pointer->scroll.Get();
        // A slider takes the drag itself; over anything else in a scroll view, moving far enough scrolls.
        const bool slides = control && dynamic_cast<Slider*>(control);
        if (!pointer->dragging && scroll && !slides && glm::distance(touch.position, pointer->start) >= DragThreshold) {
            // Canceling the press keeps the release at the end of a scroll from counting as a
            // click.
            if (control) control->PointerCancel();
            pointer->pressed = nullptr;
            control = nullptr;
            pointer->dragging = true;
            // The drag begins where the finger went down, so the distance spent reaching the
            // threshold is not lost: the Drag below catches up at once.
            scroll->BeginDrag(pointer->start);
        }
        const bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (pointer->dragging && scroll) {
            // An ended touch still moves the content to its last point before EndDrag; a canceled
            // one leaves it where it was.
            if (touch.phase != TouchPhase::Canceled) scroll->Drag(touch.position);
            if (ended) scroll->EndDrag();
        } else if (control) {
            // A control can stop being interactable in mid-press; it is then canceled and released
            // for good.
            if (!control->IsInteractable()) {
                control->PointerCancel();
                pointer->pressed = nullptr;
            } else if (touch.phase == TouchPhase::Moved) {
                control->PointerDrag(touch.position);
            } else if (touch.phase == TouchPhase::Ended) {
                const UiPlacement placement = PlaceUi(control->Object());
                // The control learns whether the finger was still inside its rectangle when
                // lifted.
                const bool over = placement.rect.Contains(placement.ToLocal(touch.position));
                control->PointerUp(touch.position, over);
            } else if (touch.phase == TouchPhase::Canceled) {
                control->PointerCancel();
            }
        }
        // Erased last, since `pointer` points into this vector.
        if (ended) std::erase_if(_pointers, [&](const Pointer& p) { return p.fingerId == touch.fingerId; });
    }
}

} // namespace platform
