#pragma once

#include "platform/Event.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

class Canvas;
class Engine;
class Graphic;
class HorizontalLayoutGroup;
class ScrollView;
class Selectable;
class UiCanvas;
struct UiDrawContext;

// The screen-space UI of one engine: lays out the canvases, hands touches to the controls at the start
// of each frame (before any Start or Update, so a control reacts in the frame of the touch), answers the
// input's "is this touch over UI" and draws the canvases over the world. It comes with the first canvas
// and lasts as long as its engine. Touches over UI still reach the game's own input reading: the game
// asks the hit test to tell them apart.
class UiSystem {
public:
    // The engine's UI system, made on first use.
    static UiSystem& For(Engine& engine);
    // The engine's UI system when it has one.
    static UiSystem* Existing(Engine& engine);

    // The raycast target on top at a screen point (pixels from the bottom-left), or null.
    static Graphic* Raycast(Engine& engine, glm::vec2 screen);
    static bool IsOverUi(Engine& engine, glm::vec2 screen) { return Raycast(engine, screen) != nullptr; }
    // Lays out every active layout group.
    static void RefreshLayout(Engine& engine);
    // Draws every active canvas onto `canvas`, where the game's screen lies at `origin` with `size`.
    static void Draw(Engine& engine, Canvas& canvas, glm::vec2 origin, glm::vec2 size);

    // The control each finger down works, or null.
    Selectable* PressedBy(int fingerId) const;

    // Canvases join while they are enabled in an active object, so that finding them never walks the
    // scene. Called by UiCanvas only.
    void AddCanvas(UiCanvas& canvas);
    void RemoveCanvas(UiCanvas& canvas);
    // Layout groups join the same way, so that laying out never searches the canvases' trees. Called by
    // HorizontalLayoutGroup only.
    void AddLayoutGroup(HorizontalLayoutGroup& group);
    void RemoveLayoutGroup(HorizontalLayoutGroup& group);
    // The canvases at the roots of UI trees that are drawn, lower sorting orders first, then in the order
    // of the hierarchy (the active scene before the objects that survive scene loads).
    std::vector<UiCanvas*> RootCanvases() const;

    // Distance in screen pixels a finger moves before a press over a scroll view becomes a drag.
    static constexpr float DragThreshold = 10;

    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;
    ~UiSystem();

private:
    explicit UiSystem(Engine& engine);
    void ProcessTouches();
    // The enabled groups in active objects under the drawn canvases, in the order a walk of those
    // canvases' trees meets them.
    std::vector<HorizontalLayoutGroup*> LaidOutGroups() const;

    struct Pointer {
        int fingerId = 0;
        Ref<Selectable> pressed;
        Ref<ScrollView> scroll;
        glm::vec2 start{0.f};
        bool dragging = false;
    };
    Pointer* Find(int fingerId);

    Engine& _engine;
    std::vector<Ref<UiCanvas>> _canvases;                  // in the order they were enabled
    std::vector<Ref<HorizontalLayoutGroup>> _layoutGroups; // likewise; also those enabled before this system
    std::vector<Pointer> _pointers;
    EventToken _frameStarted;
};

} // namespace platform
