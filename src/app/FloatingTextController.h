#pragma once

#include "core/ClassWide.h"
#include "platform/Object.h"

#include <glm/glm.hpp>
#include <string>

namespace platform {
class SceneObject;
}

class FloatingText;

// Puts short texts (a mission's hit scores) on the screen beside a point of the world, on the scene's
// object named "Canvas".
class FloatingTextController {
public:
    // The template every floating text is made from.
    static constexpr const char* PopupTextTemplate = "Prefabs/PopupTextParent.json";
    // How far right of the point, in world units, the text appears.
    static constexpr float WorldOffsetX = 2.5f;

    // Finds the canvas and loads the template (the template once per run).
    static void Initialize();
    // A new floating text showing `text`; null without a canvas.
    static FloatingText* CreateFloatingText(const std::string& text, glm::vec3 location);

    static platform::SceneObject* Canvas() { return canvas.Get().Get(); }

private:
    static inline ClassWide<platform::Ref<platform::SceneObject>> canvas;
    static inline ClassWide<bool> popupTextLoaded;
};
