#pragma once

#include "app/ShowHidable.h"
#include "builder/IColorItem.h"
#include "platform/ObjectTemplate.h"

#include <memory>
#include <vector>

namespace platform {
class RectTransform;
}

namespace MaterialExplorer {

class ColorTileUI;

// A strip of colour swatches in the bottom area, one tile per colour of its view model, the chosen one
// ringed. A tap on a swatch chooses it and reports it (also when it was chosen already). Content:
//   {"type": "ColorSwatchPanel", "anim": "@:Animator", "colorTileUiPrefab": "ui/ColorTileUI.json",
//    "content": "@Row:RectTransform"}
class ColorSwatchPanel : public ShowHidable {
public:
    struct ViewModel {
        std::vector<std::shared_ptr<IColorItem>> colors;
    };

    platform::Event<int> OnSelectionChanged;

    const ViewModel& MViewModel() const { return _mViewModel; }
    // Makes one tile per colour; the same colours again change nothing.
    void SetMViewModel(ViewModel model);
    int Selected() const { return _selected; }
    // Rings tile `index`; nothing for a negative index, the current one or one without a tile. Reports
    // nothing.
    void SetSelected(int index);
    // The live tiles, in order.
    std::vector<ColorTileUI*> Tiles() const;

    void OnColorClicked(ColorTileUI& tile);

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

private:
    void MatchTileCount(std::size_t count);

    platform::ObjectTemplate _colorTileUiPrefab;
    platform::Ref<platform::RectTransform> _content;
    int _selected = -1;
    std::vector<platform::Ref<ColorTileUI>> _colorTileUis;
    std::vector<platform::Subscription> _tileClicks;
    ViewModel _mViewModel;
};

} // namespace MaterialExplorer
