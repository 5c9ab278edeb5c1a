#pragma once

#include "platform/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "support/EngineFixture.h"

#include <string>

// A canvas at the 1280 x 720 reference and helpers that put rectangles on it and touch the screen.
class UiTest : public EngineTest {
protected:
    UiTest() { canvas = &engine->CreateObject("Canvas").AddComponent<platform::UiCanvas>(); }

    // A rectangle anchored at one point of its parent (the canvas unless given), pivot at its low corner.
    platform::RectTransform& Box(const std::string& name, glm::vec2 position, glm::vec2 size,
                                 platform::SceneObject* parent = nullptr, glm::vec2 anchor = {0, 0},
                                 glm::vec2 pivot = {0, 0}) {
        platform::SceneObject& object = engine->CreateObject(name, parent ? parent : &canvas->Object());
        auto& rect = object.AddComponent<platform::RectTransform>();
        rect.SetAnchorMin(anchor);
        rect.SetAnchorMax(anchor);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return rect;
    }

    // The rectangle on the screen, pixels (unturned objects only).
    static platform::UiRect ScreenRect(const platform::SceneObject& object) {
        const platform::UiPlacement placement = platform::PlaceUi(object);
        return {placement.ToScreen(placement.rect.min), placement.ToScreen(placement.rect.max)};
    }

    // A finger down at `from` in one frame, moved through `path` one frame each, lifted in the next.
    void Tap(glm::vec2 from, std::initializer_list<glm::vec2> path = {}) {
        engine->Input().PressFinger(0, from);
        Step();
        for (glm::vec2 at : path) {
            engine->Input().MoveFinger(0, at);
            Step();
        }
        engine->Input().ReleaseFinger(0);
        Step();
    }

    platform::UiCanvas* canvas = nullptr;
};
