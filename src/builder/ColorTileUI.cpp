#include "builder/ColorTileUI.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

namespace MaterialExplorer {

glm::vec4 ColorTileUI::color() const {
    const platform::UiImage* image = _displayImg.Get();
    return image ? image->Color() : glm::vec4(0.f);
}

void ColorTileUI::SetColor(glm::vec4 color) {
    if (platform::UiImage* image = _displayImg.Get()) image->SetColor(color);
}

bool ColorTileUI::selected() const {
    const platform::SceneObject* effect = _selectedEffectGo.Get();
    return effect && effect->ActiveSelf();
}

void ColorTileUI::SetSelected(bool selected) {
    if (platform::SceneObject* effect = _selectedEffectGo.Get()) effect->SetActive(selected);
}

void ColorTileUI::Awake() {
    if (auto* button = GetComponent<platform::Button>())
        _click = platform::Subscription(button->Click, [this] { OnClicked.Raise(*this); });
}

void ColorTileUI::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    const glm::vec4 shown = color();
    state["color"] = {shown.r, shown.g, shown.b, shown.a};
    state["selected"] = selected();
}

void ColorTileUI::Register(platform::ComponentRegistry& registry) {
    registry.Register<ColorTileUI>("ColorTileUI", [](ColorTileUI& tile, platform::FieldReader& fields) {
        fields.Require("selectedEffectGo", tile._selectedEffectGo);
        fields.Require("displayImg", tile._displayImg);
    });
}

} // namespace MaterialExplorer
