#include "builder/MaterialExplorerPanel.h"

#include "app/ColliderButton.h"
#include "app/PopUpPanel.h"
#include "app/SceneEvent.h"
#include "app/SharedUIManager.h"
#include "builder/BuildUIManager.h"
#include "builder/ColorPatternUI.h"
#include "builder/ColorSwatchPanel.h"
#include "builder/MaterialBuilder.h"
#include "builder/UndoCommand.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/Renderer.h"
#include "platform/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "services/AdsManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace MaterialExplorer {

MaterialBuilder* MaterialExplorerPanel::GetMaterialBuilder() const { return _materialBuilder.Get(); }

void MaterialExplorerPanel::SetMaterialBuilder(MaterialBuilder* builder) {
    if (builder == _materialBuilder.Get()) return;
    _builderChanges.clear();
    _materialBuilder = builder;
    if (!builder) return;
    for (const auto& color : builder->ColorBuilds())
        _builderChanges.emplace_back(color->OnSelectionChanged(), [this](int) { RefreshState(); });
    if (const auto pattern = builder->SharedTextureBuild())
        _builderChanges.emplace_back(pattern->SelectionChanged(), [this](int) {
            RefreshState();
            RefreshTexture();
        });
    TakeMaterialBuilder(*builder);
}

void MaterialExplorerPanel::TakeMaterialBuilder(MaterialBuilder& builder) {
    builder.Refresh();
    _colorBuilds.clear();
    for (const auto& color : builder.ColorBuilds())
        _colorBuilds.push_back(std::make_shared<ColorBuildDecorator>(color));
    const auto pattern = builder.SharedTextureBuild();
    _textureBuild = pattern ? std::make_shared<TextureBuildDecorator>(pattern) : nullptr;
    RefreshTexture();
    MatchTiles();
}

void MaterialExplorerPanel::MatchTiles() {
    std::erase_if(_tileList, [](const platform::Ref<ColorPatternUI>& tile) { return !tile; });
    while (_tileList.size() < _colorBuilds.size()) {
        platform::SceneObject& made = Engine().Instantiate(_colorPrefab, &Object());
        auto* tile = made.GetComponent<ColorPatternUI>();
        if (!tile) throw platform::Error("colorPrefab has no ColorPatternUI");
        _tileList.emplace_back(tile);
    }
    while (_tileList.size() > _colorBuilds.size()) {
        if (ColorPatternUI* surplus = _tileList.back().Get()) Engine().Destroy(surplus->Object());
        _tileList.pop_back();
    }
    _tileClicks.clear();
    for (std::size_t i = 0; i < _tileList.size(); ++i) {
        ColorPatternUI& tile = *_tileList[i];
        _tileClicks.emplace_back(tile.OnClick(), [this](IRadioTile& clicked) { OnColorClicked(clicked); });
        tile.SetColorBuild(_colorBuilds[i]);
        tile.SetColorSwatchPanelProvider(this);
        tile.SetContentColors(_contentColors.Get());
        if (i < _tileTransform.size())
            if (const platform::SceneObject* place = _tileTransform[i].Get())
                tile.Transform().SetPosition(place->Transform().Position());
    }
}

std::vector<ColorPatternUI*> MaterialExplorerPanel::Tiles() const {
    std::vector<ColorPatternUI*> tiles;
    for (const auto& tile : _tileList)
        if (ColorPatternUI* live = tile.Get()) tiles.push_back(live);
    return tiles;
}

void MaterialExplorerPanel::SetSelected(std::optional<int> index) {
    if (index == _selected) return;
    const std::vector<ColorPatternUI*> tiles = Tiles();
    auto tileAt = [&tiles](int i) -> ColorPatternUI* {
        return i >= 0 && static_cast<std::size_t>(i) < tiles.size() ? tiles[static_cast<std::size_t>(i)]
                                                                    : nullptr;
    };
    if (_selected) {
        if (ColorPatternUI* previous = tileAt(*_selected)) previous->SetSelected(false, {});
    } else {
        ClaimBottomArea();
    }
    _selected = index;
    if (!index) {
        _onCompleteUseBottomSpace.Raise(this);
        return;
    }
    for (ColorPatternUI* tile : tiles) tile->SetInteraction(false);
    if (ColorPatternUI* chosen = tileAt(*index)) {
        platform::Ref<MaterialExplorerPanel> self(this);
        chosen->SetSelected(true, [self] {
            if (MaterialExplorerPanel* panel = self.Get())
                for (ColorPatternUI* tile : panel->Tiles()) tile->SetInteraction(true);
        });
    } else {
        for (ColorPatternUI* tile : tiles) tile->SetInteraction(true);
    }
}

void MaterialExplorerPanel::ClaimBottomArea() {
    Build::UIManager* ui = Build::UIManager::Instance();
    if (!ui) return;
    if (!ui->BottomCleared()) ui->RequestToClearBottom(this);
    // Back closes the swatch strip and gives the bottom area back.
    platform::Ref<MaterialExplorerPanel> self(this);
    ui->AddToBackStack(std::make_shared<UndoCommand>([self] {
        if (MaterialExplorerPanel* panel = self.Get()) panel->SetSelected(std::nullopt);
    }));
}

void MaterialExplorerPanel::SetCurrentProgressState(ProgressState state) {
    if (_progressState && *_progressState == state) return;
    const std::optional<ProgressState> previous = _progressState;
    _progressState = state;
    if (!_selected && previous == ProgressState::Modified && state == ProgressState::Saved)
        _onCompleteUseBottomSpace.Raise(this);
    RefreshButtons();
}

void MaterialExplorerPanel::Show(bool animate, std::function<void()> onFinished) {
    if (!_materialBuilder) throw platform::Error("you have to set material builder before show");
    platform::Ref<MaterialExplorerPanel> self(this);
    ShowHidable::Show(animate, [self, onFinished = std::move(onFinished)] {
        if (MaterialExplorerPanel* panel = self.Get()) panel->SetCurrentProgressState(ProgressState::Saved);
        if (onFinished) onFinished();
    });
}

void MaterialExplorerPanel::Hide(bool animate, std::function<void()> onFinished) {
    platform::Ref<MaterialExplorerPanel> self(this);
    ShowHidable::Hide(animate, [self, onFinished = std::move(onFinished)] {
        if (onFinished) onFinished();
        MaterialExplorerPanel* panel = self.Get();
        if (!panel) return;
        if (panel->Dirty()) panel->Revert();
        if (panel->_selected) panel->SetSelected(std::nullopt);
        panel->SetMaterialBuilder(nullptr);
        panel->SetCurrentProgressState(ProgressState::Saved);
    });
}

bool MaterialExplorerPanel::Dirty() const {
    const bool colorsDirty = std::any_of(_colorBuilds.begin(), _colorBuilds.end(),
                                         [](const auto& color) { return color->Dirty(); });
    return colorsDirty || (_textureBuild && _textureBuild->Dirty());
}

void MaterialExplorerPanel::Save() {
    if (!Dirty()) return;
    for (const auto& color : _colorBuilds) color->Save();
    if (_textureBuild) _textureBuild->Save();
    RefreshState();
}

void MaterialExplorerPanel::Revert() {
    if (!Dirty()) return;
    for (const auto& color : _colorBuilds) color->Revert();
    if (_textureBuild) _textureBuild->Revert();
    RefreshState();
}

void MaterialExplorerPanel::OnClickNext() {
    if (!_textureBuild || _textureBuild->Textures().empty()) return;
    const int count = static_cast<int>(_textureBuild->Textures().size());
    _textureBuild->SetSelected((std::max(_textureBuild->Selected(), -1) + 1) % count);
    RefreshTexture();
    RefreshState();
}

void MaterialExplorerPanel::OnClickPrevious() {
    if (!_textureBuild || _textureBuild->Textures().empty()) return;
    const int count = static_cast<int>(_textureBuild->Textures().size());
    const int previous = _textureBuild->Selected() - 1;
    _textureBuild->SetSelected(previous < 0 ? count - 1 : previous);
    RefreshTexture();
    RefreshState();
}

void MaterialExplorerPanel::AskToWatchVideo() {
    ::PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    if (!popUp) return;
    popUp->ShowAsConfirmation("UNLOCK PATTERN?", "Do you want to watch video to unlock selected pattern?",
                              [](bool yes) {
                                  if (!yes) return;
                                  // What the video earns is not used yet: locked patterns can already be
                                  // worn.
                                  if (AdsManager* ads = AdsManager::Instance())
                                      ads->ShowAds(AdsManager::VideoType::Rewarded, [](bool) {});
                              });
}

void MaterialExplorerPanel::OnColorClicked(IRadioTile& tile) {
    const std::vector<ColorPatternUI*> tiles = Tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (static_cast<IRadioTile*>(tiles[i]) == &tile) {
            if (tile.selected()) return;
            SetSelected(static_cast<int>(i));
            return;
        }
}

ColorSwatchPanel* MaterialExplorerPanel::GetColorSwatchPanel() {
    std::erase_if(_colorSwatchPanels, [](const platform::Ref<ColorSwatchPanel>& strip) { return !strip; });
    if (_colorSwatchPanels.empty()) return nullptr;
    ColorSwatchPanel* first = _colorSwatchPanels.front().Get();
    _colorSwatchPanels.erase(_colorSwatchPanels.begin());
    return first;
}

void MaterialExplorerPanel::ReturnColorSwatchPanel(ColorSwatchPanel* strip) {
    if (strip) _colorSwatchPanels.emplace_back(strip);
}

void MaterialExplorerPanel::RefreshState() {
    SetCurrentProgressState(Dirty() ? ProgressState::Modified : ProgressState::Saved);
}

void MaterialExplorerPanel::RefreshButtons() {
    const bool modified = _progressState == ProgressState::Modified;
    for (const auto* button : {&_applyBtn, &_revertBtn})
        if (platform::Button* live = button->Get()) {
            live->SetInteractable(modified);
            // Faded while there is nothing to apply or revert.
            if (auto* group = live->GetComponent<platform::CanvasGroup>())
                group->SetAlpha(modified ? 1.f : 0.4f);
        }
}

void MaterialExplorerPanel::RefreshTexture() {
    platform::Renderer* preview = _textureMeshRenderer.Get();
    platform::Renderer* painted = _textureBuild ? _textureBuild->MeshRenderer() : nullptr;
    if (preview && painted && preview->Material() != painted->Material())
        preview->SetMaterial(painted->Material());
    // A locked pattern offers its video; wearing it needs nothing yet.
    if (platform::Button* unlock = _unlockBtn.Get()) {
        bool locked = false;
        if (_textureBuild) {
            const int index = _textureBuild->Selected();
            const auto& patterns = _textureBuild->Textures();
            locked = index >= 0 && static_cast<std::size_t>(index) < patterns.size() &&
                     patterns[static_cast<std::size_t>(index)]->Locked();
        }
        unlock->Object().SetActive(locked && Object().ActiveSelf());
    }
}

void MaterialExplorerPanel::SetButtonsActive(bool active, bool withUnlock) {
    for (const auto* button : {&_applyBtn, &_revertBtn})
        if (platform::Button* live = button->Get()) live->Object().SetActive(active);
    if (withUnlock)
        if (platform::Button* unlock = _unlockBtn.Get()) unlock->Object().SetActive(active);
}

void MaterialExplorerPanel::OnEnable() {
    ShowHidable::OnEnable();
    SetButtonsActive(true, false);
}

void MaterialExplorerPanel::OnDisable() {
    SetButtonsActive(false, true);
    ShowHidable::OnDisable();
}

void MaterialExplorerPanel::OnDestroy() {
    _builderChanges.clear();
    _tileClicks.clear();
}

void MaterialExplorerPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["Selected"] = _selected ? nlohmann::json(*_selected) : nlohmann::json();
    state["CurrentProgressState"] =
        _progressState ? nlohmann::json(static_cast<int>(*_progressState)) : nlohmann::json();
    state["Dirty"] = Dirty();
    state["Pattern"] = _textureBuild ? _textureBuild->Selected() : -1;
    state["Tiles"] = Tiles().size();
    state["MaterialBuilder"] = _materialBuilder ? _materialBuilder->Name() : "";
}

void MaterialExplorerPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<MaterialExplorerPanel>(
        "MaterialExplorerPanel", [](MaterialExplorerPanel& panel, platform::FieldReader& fields) {
            panel.LoadFields(fields);
            fields.Require("textureMeshRenderer", panel._textureMeshRenderer);
            fields.Require("colorPrefab", panel._colorPrefab);
            fields.CheckTemplateBuilds("colorPrefab", panel._colorPrefab, [](platform::SceneObject& root) {
                return root.GetComponent<ColorPatternUI>() ? "" : "the template has no ColorPatternUI";
            });
            fields.Require("colorSwatchPanels", panel._colorSwatchPanels);
            fields.RequireEveryEntry("colorSwatchPanels");
            fields.Require("applyBtn", panel._applyBtn);
            fields.Require("revertBtn", panel._revertBtn);
            fields.Read("unlockBtn", panel._unlockBtn);
            fields.Read("upBtn", panel._upBtn);
            fields.Read("downBtn", panel._downBtn);
            fields.Require("_tileTransform", panel._tileTransform);
            fields.RequireEveryEntry("_tileTransform");
            fields.Read("contentColors", panel._contentColors);
        });
    SceneEvent::RegisterCall<MaterialExplorerPanel>("Save",
                                                    [](MaterialExplorerPanel& panel) { panel.Save(); });
    SceneEvent::RegisterCall<MaterialExplorerPanel>("Revert",
                                                    [](MaterialExplorerPanel& panel) { panel.Revert(); });
    SceneEvent::RegisterCall<MaterialExplorerPanel>(
        "OnClickNext", [](MaterialExplorerPanel& panel) { panel.OnClickNext(); });
    SceneEvent::RegisterCall<MaterialExplorerPanel>(
        "OnClickPrevious", [](MaterialExplorerPanel& panel) { panel.OnClickPrevious(); });
    SceneEvent::RegisterCall<MaterialExplorerPanel>(
        "AskToWatchVideo", [](MaterialExplorerPanel& panel) { panel.AskToWatchVideo(); });
}

} // namespace MaterialExplorer
