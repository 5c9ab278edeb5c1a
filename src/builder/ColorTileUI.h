#pragma once

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

#include <glm/glm.hpp>

namespace platform {
class Button;
class ComponentRegistry;
class UiImage;
} // namespace platform

namespace MaterialExplorer {

// One swatch of a swatch strip: its colour on an image, a ring while it is the chosen one, and a click
// through the button on its own object. Content:
//   {"type": "ColorTileUI", "selectedEffectGo": "@Ring", "displayImg": "@Swatch:Image"}
class ColorTileUI : public platform::Component {
public:
    platform::Event<ColorTileUI&> OnClicked;

    glm::vec4 color() const;
    void SetColor(glm::vec4 color);
    bool selected() const;
    void SetSelected(bool selected);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;

private:
    platform::Ref<platform::SceneObject> _selectedEffectGo;
    platform::Ref<platform::UiImage> _displayImg;
    platform::Subscription _click;
};

} // namespace MaterialExplorer
