#include "builder/ColorPatternUI.h"

#include "app/SceneEvent.h"
#include "builder/ColorSwatchPanel.h"
#include "builder/IColorSwatchPanelProvider.h"
#include "builder/MaterialBuilder.h"
#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"

#include <nlohmann/json.hpp>

namespace MaterialExplorer {

void ColorPatternUI::SetSelectedFlag(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    if (platform::SceneObject* ring = _selectedGm.Get()) ring->SetActive(selected);
}

void ColorPatternUI::SetSelected(bool selected, std::function<void()> onFinished) {
    SetSelectedFlag(selected);
    if (platform::SceneObject* container = _contentColors.Get()) container->SetActive(true);
    if (selected) {
        if (!_colorSwatchPanel)
            if (IColorSwatchPanelProvider* provider = _colorSwatchPanelProvider.Get())
                SetColorSwatchPanel(provider->GetColorSwatchPanel());
        ColorSwatchPanel* strip = _colorSwatchPanel.Get();
        if (!strip) {
            // An empty pool: nothing to show, but the explorer must not wait for ever.
            if (onFinished) onFinished();
            return;
        }
        if (_colorBuild) {
            strip->SetMViewModel({_colorBuild->colors()});
            strip->SetSelected(_colorBuild->selected());
        }
        strip->Show(true, std::move(onFinished));
        return;
    }
    ColorSwatchPanel* strip = _colorSwatchPanel.Get();
    if (!strip) {
        if (onFinished) onFinished();
        return;
    }
    if (IColorSwatchPanelProvider* provider = _colorSwatchPanelProvider.Get())
        provider->ReturnColorSwatchPanel(strip);
    strip->Hide(true, std::move(onFinished));
}

void ColorPatternUI::SetColorBuild(std::shared_ptr<IColorBuild> build) {
    if (build == _colorBuild) return;
    _buildChanged.Reset();
    _colorBuild = std::move(build);
    if (!_colorBuild) return;
    OnSelectionChanged(_colorBuild->selected());
    _buildChanged = platform::Subscription(_colorBuild->OnSelectionChanged(),
                                           [this](int index) { OnSelectionChanged(index); });
}

void ColorPatternUI::SetColorSwatchPanel(ColorSwatchPanel* strip) {
    if (strip == _colorSwatchPanel.Get()) return;
    _stripChanged.Reset();
    _colorSwatchPanel = strip;
    if (strip)
        _stripChanged = platform::Subscription(strip->OnSelectionChanged,
                                               [this](int index) { OnColorSwatchSelectionChanged(index); });
}

void ColorPatternUI::SetColorSwatchPanelProvider(IColorSwatchPanelProvider* provider) {
    _colorSwatchPanelProvider = InterfaceRef<IColorSwatchPanelProvider>(provider);
}

void ColorPatternUI::OnSelectionChanged(int index) {
    if (!_colorBuild || index < 0 || static_cast<std::size_t>(index) >= _colorBuild->colors().size()) return;
    if (platform::Renderer* preview = _meshRenderer.Get())
        if (const auto& material = preview->Material())
            material->SetColor(COLOR_PROPERTY,
                               _colorBuild->colors()[static_cast<std::size_t>(index)]->color());
    if (ColorSwatchPanel* strip = _colorSwatchPanel.Get(); strip && strip->Selected() != index)
        strip->SetSelected(index);
}

void ColorPatternUI::OnColorSwatchSelectionChanged(int index) {
    if (_colorBuild) _colorBuild->SetSelected(index);
}

void ColorPatternUI::OnClickButton() {
    if (_interaction) _onClick.Raise(*this);
}

void ColorPatternUI::OnDestroy() {
    _buildChanged.Reset();
    _stripChanged.Reset();
}

void ColorPatternUI::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["selected"] = _selected;
    state["interaction"] = _interaction;
    state["property"] = _colorBuild ? _colorBuild->propertyName() : "";
    state["colorIndex"] = _colorBuild ? _colorBuild->selected() : -1;
}

void ColorPatternUI::Register(platform::ComponentRegistry& registry) {
    registry.Register<ColorPatternUI>("ColorPatternUI",
                                      [](ColorPatternUI& tile, platform::FieldReader& fields) {
                                          fields.Require("selectedGm", tile._selectedGm);
                                          fields.Require("meshRenderer", tile._meshRenderer);
                                      });
    SceneEvent::RegisterCall<ColorPatternUI>("OnClickButton",
                                             [](ColorPatternUI& tile) { tile.OnClickButton(); });
}

} // namespace MaterialExplorer
