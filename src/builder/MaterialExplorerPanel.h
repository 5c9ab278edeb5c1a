#pragma once

#include "app/ShowHidable.h"
#include "builder/BuildDecorators.h"
#include "builder/IBottomClearable.h"
#include "builder/IColorSwatchPanelProvider.h"
#include "builder/IRadioTile.h"
#include "platform/ObjectTemplate.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Button;
class Renderer;
} // namespace platform

class ColliderButton;
class MaterialBuilder;

namespace MaterialExplorer {

class ColorPatternUI;
class ColorSwatchPanel;

// The paint panel of the build screen: a tint tile per colour property of one paint builder, the live
// pattern of the painted part with previous/next, and Apply and Revert. Selecting a tint takes the bottom
// area for its swatch strip (the part browser makes room; Back gives it back). Its baseline is the paint
// it was given; leaving it without Apply puts that paint back. Content:
//   {"type": "MaterialExplorerPanel", "textureMeshRenderer": "@Pattern:ShapeRenderer",
//    "colorPrefab": "ui/ColorPatternUI.json", "colorSwatchPanels":
//    ["@Canvas/Strips/Strip0:ColorSwatchPanel"], "applyBtn": "@Canvas/Apply:Button", "revertBtn":
//    "@Canvas/Revert:Button", "unlockBtn": "@Canvas/Unlock:Button", "upBtn": "@Up:ColliderButton", "downBtn":
//    "@Down:ColliderButton", "_tileTransform": ["@Tiles/Tile0"], "contentColors": "@Canvas/Strips"}
// The buttons call "Save", "Revert", "OnClickNext", "OnClickPrevious" and "AskToWatchVideo".
class MaterialExplorerPanel : public ShowHidable,
                              public IBottomClearable,
                              public ISaveAndRevertable,
                              public IColorSwatchPanelProvider {
public:
    enum class ProgressState { None = 0, Modified = 1, Saved = 2 };

    // The panel no longer needs the bottom area.
    platform::Event<IBottomClearable*>& OnCompleteUseBottomSpace() override {
        return _onCompleteUseBottomSpace;
    }

    MaterialBuilder* GetMaterialBuilder() const;
    // Takes the builder's current paint as the baseline and builds a tint tile per colour; the same
    // builder again does nothing; null drops it.
    void SetMaterialBuilder(MaterialBuilder* builder);

    const std::vector<std::shared_ptr<ColorBuildDecorator>>& ColorBuilds() const { return _colorBuilds; }
    TextureBuildDecorator* TextureBuild() const { return _textureBuild.get(); }
    std::vector<ColorPatternUI*> Tiles() const;
    ColliderButton* UpBtn() const { return _upBtn.Get(); }
    platform::Button* ApplyBtn() const { return _applyBtn.Get(); }

    std::optional<int> Selected() const { return _selected; }
    // The first selection takes the bottom area and pushes one back step (which clears it again); a
    // change between tints pushes nothing; none gives the bottom area back.
    void SetSelected(std::optional<int> index);

    std::optional<ProgressState> CurrentProgressState() const { return _progressState; }
    void SetCurrentProgressState(ProgressState state);

    // Fails without a paint builder.
    void Show(bool animate, std::function<void()> onFinished) override;
    // Once hidden: unapplied paint reverted, the tint deselected, the builder dropped.
    void Hide(bool animate, std::function<void()> onFinished) override;

    bool Dirty() const override;
    // Apply: the current paint becomes the panel's baseline.
    void Save() override;
    // Back to the baseline (the gun is repainted).
    void Revert() override;

    void OnClickNext();
    void OnClickPrevious();
    // Offers a video for a locked pattern; the video unlocks nothing yet.
    void AskToWatchVideo();
    void OnColorClicked(IRadioTile& tile);

    ColorSwatchPanel* GetColorSwatchPanel() override;
    void ReturnColorSwatchPanel(ColorSwatchPanel* strip) override;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void TakeMaterialBuilder(MaterialBuilder& builder);
    void MatchTiles();
    void RefreshState();
    void RefreshButtons();
    void RefreshTexture();
    void ClaimBottomArea();
    void SetButtonsActive(bool active, bool withUnlock);

    platform::Ref<platform::Renderer> _textureMeshRenderer;
    platform::ObjectTemplate _colorPrefab;
    std::vector<platform::Ref<ColorSwatchPanel>> _colorSwatchPanels;
    platform::Ref<platform::Button> _applyBtn;
    platform::Ref<platform::Button> _revertBtn;
    platform::Ref<platform::Button> _unlockBtn;
    platform::Ref<ColliderButton> _upBtn;
    platform::Ref<ColliderButton> _downBtn;
    std::vector<platform::Ref<platform::SceneObject>> _tileTransform;
    platform::Ref<platform::SceneObject> _contentColors;

    platform::Ref<MaterialBuilder> _materialBuilder;
    std::vector<platform::Subscription> _builderChanges;
    std::vector<std::shared_ptr<ColorBuildDecorator>> _colorBuilds;
    std::shared_ptr<TextureBuildDecorator> _textureBuild;
    std::vector<platform::Ref<ColorPatternUI>> _tileList;
    std::vector<platform::Subscription> _tileClicks;
    std::optional<int> _selected;
    std::optional<ProgressState> _progressState;
    platform::Event<IBottomClearable*> _onCompleteUseBottomSpace;
};

} // namespace MaterialExplorer
