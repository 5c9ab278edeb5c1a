#include "builder/ColorSwatchPanel.h"

#include "builder/ColorTileUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

namespace MaterialExplorer {

void ColorSwatchPanel::SetMViewModel(ViewModel model) {
    if (model.colors == _mViewModel.colors) return;
    _mViewModel = std::move(model);
    MatchTileCount(_mViewModel.colors.size());
    const std::vector<ColorTileUI*> tiles = Tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        tiles[i]->SetColor(_mViewModel.colors[i]->color());
        tiles[i]->SetSelected(static_cast<int>(i) == _selected);
    }
}

void ColorSwatchPanel::MatchTileCount(std::size_t count) {
    // Tiles of a destroyed strip's children are gone: forget them first.
    std::erase_if(_colorTileUis, [](const platform::Ref<ColorTileUI>& tile) { return !tile; });
    platform::SceneObject* parent = _content ? &_content->Object() : &Object();
    while (_colorTileUis.size() < count) {
        platform::SceneObject& made = Engine().Instantiate(_colorTileUiPrefab, parent);
        made.Transform().SetLocalScale(glm::vec3(1.f));
        made.Transform().SetLocalPosition(glm::vec3(0.f));
        auto* tile = made.GetComponent<ColorTileUI>();
        if (!tile) throw std::logic_error("colorTileUiPrefab has no ColorTileUI");
        _colorTileUis.emplace_back(tile);
    }
    while (_colorTileUis.size() > count) {
        if (ColorTileUI* surplus = _colorTileUis.back().Get()) Engine().Destroy(surplus->Object());
        _colorTileUis.pop_back();
    }
    _tileClicks.clear();
    for (const auto& tile : _colorTileUis)
        _tileClicks.emplace_back(tile->OnClicked, [this](ColorTileUI& clicked) { OnColorClicked(clicked); });
}

void ColorSwatchPanel::SetSelected(int index) {
    if (index < 0 || index == _selected) return;
    const std::vector<ColorTileUI*> tiles = Tiles();
    if (static_cast<std::size_t>(index) >= tiles.size()) return;
    if (_selected >= 0 && static_cast<std::size_t>(_selected) < tiles.size())
        tiles[static_cast<std::size_t>(_selected)]->SetSelected(false);
    _selected = index;
    tiles[static_cast<std::size_t>(index)]->SetSelected(true);
}

std::vector<ColorTileUI*> ColorSwatchPanel::Tiles() const {
    std::vector<ColorTileUI*> tiles;
    for (const auto& tile : _colorTileUis)
        if (ColorTileUI* live = tile.Get(); live && !live->Object().IsDestroyed()) tiles.push_back(live);
    return tiles;
}

void ColorSwatchPanel::OnColorClicked(ColorTileUI& tile) {
    const std::vector<ColorTileUI*> tiles = Tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i] == &tile) {
            SetSelected(static_cast<int>(i));
            OnSelectionChanged.Raise(_selected);
            return;
        }
}

void ColorSwatchPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["Selected"] = _selected;
    state["Tiles"] = Tiles().size();
}

void ColorSwatchPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<ColorSwatchPanel>(
        "ColorSwatchPanel", [](ColorSwatchPanel& panel, platform::FieldReader& fields) {
            panel.LoadFields(fields);
            fields.Require("colorTileUiPrefab", panel._colorTileUiPrefab);
            fields.Require("content", panel._content);
            fields.CheckTemplateBuilds(
                "colorTileUiPrefab", panel._colorTileUiPrefab, [](platform::SceneObject& root) {
                    return root.GetComponent<ColorTileUI>() ? "" : "the template has no ColorTileUI";
                });
        });
}

} // namespace MaterialExplorer
