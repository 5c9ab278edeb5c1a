#pragma once

#include "builder/IRadioTile.h"
#include "core/InterfaceRef.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <memory>

namespace platform {
class ComponentRegistry;
class Renderer;
} // namespace platform

class IColorBuild;
class IColorSwatchPanelProvider;

namespace MaterialExplorer {

class ColorSwatchPanel;

// A tint tile of the material explorer: its own preview in the tint's current colour, a ring while it is
// selected, and a swatch strip borrowed from the explorer on its first selection (and kept) through which
// the player recolours that tint. Its collider button calls "OnClickButton". Content:
//   {"type": "ColorPatternUI", "selectedGm": "@Ring", "meshRenderer": "@Swatch:ShapeRenderer"}
class ColorPatternUI : public platform::Component, public IRadioTile {
public:
    static constexpr const char* COLOR_PROPERTY = "_Color";

    platform::Event<IRadioTile&>& OnClick() override { return _onClick; }
    bool selected() const override { return _selected; }
    void SetSelectedFlag(bool selected);
    bool interaction() const override { return _interaction; }
    void SetInteraction(bool interaction) override { _interaction = interaction; }
    void SetSelected(bool selected, std::function<void()> onFinished) override;

    const std::shared_ptr<IColorBuild>& colorBuild() const { return _colorBuild; }
    void SetColorBuild(std::shared_ptr<IColorBuild> build);
    ColorSwatchPanel* colorSwatchPanel() const { return _colorSwatchPanel.Get(); }
    void SetColorSwatchPanel(ColorSwatchPanel* strip);
    IColorSwatchPanelProvider* colorSwatchPanelProvider() const { return _colorSwatchPanelProvider.Get(); }
    void SetColorSwatchPanelProvider(IColorSwatchPanelProvider* provider);
    // The bottom-area container of the swatch strips, shown whenever the tile is selected or deselected.
    void SetContentColors(platform::SceneObject* contentColors) { _contentColors = contentColors; }
    platform::Renderer* meshRenderer() const { return _meshRenderer.Get(); }

    void OnSelectionChanged(int index);
    void OnColorSwatchSelectionChanged(int index);
    // The tile's button: reports the click while the tile takes interaction.
    void OnClickButton();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnDestroy() override;

private:
    platform::Ref<platform::SceneObject> _selectedGm;
    platform::Ref<platform::Renderer> _meshRenderer;
    platform::Ref<platform::SceneObject> _contentColors;
    InterfaceRef<IColorSwatchPanelProvider> _colorSwatchPanelProvider;
    bool _interaction = true;
    std::shared_ptr<IColorBuild> _colorBuild;
    platform::Subscription _buildChanged;
    bool _selected = false;
    platform::Ref<ColorSwatchPanel> _colorSwatchPanel;
    platform::Subscription _stripChanged;
    platform::Event<IRadioTile&> _onClick;
};

} // namespace MaterialExplorer
