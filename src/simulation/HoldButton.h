#pragma once

#include "platform/Event.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class ComponentRegistry;
}

// A button that is held: Pressed when a finger goes down on it, Released when that finger lifts or the
// press is cancelled (the finger slid away to scroll, the button was switched off), so every press ends.
// It still clicks like a button. Content: {"type": "HoldButton"}.
class HoldButton : public platform::Button {
public:
    platform::Event<> Pressed;
    platform::Event<> Released;

    void PointerDown(glm::vec2 screen) override;
    void PointerUp(glm::vec2 screen, bool over) override;
    void PointerCancel() override;

    static void Register(platform::ComponentRegistry& registry);

protected:
    // A button that goes away while held lets go too.
    void OnDisable() override;

private:
    void Release();
    bool _held = false;
};
