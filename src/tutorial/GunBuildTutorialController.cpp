#include "tutorial/GunBuildTutorialController.h"

#include "app/ColliderButton.h"
#include "builder/BuildLevelManager.h"
#include "builder/BuildPanelScript.h"
#include "builder/BuildPartButton.h"
#include "builder/BuildPartScrollPanel.h"
#include "builder/BuildPartTileUI.h"
#include "builder/BuildUIManager.h"
#include "builder/ColorPatternUI.h"
#include "builder/ColorSwatchPanel.h"
#include "builder/ColorTileUI.h"
#include "builder/GoTypePartBuilder.h"
#include "builder/IBuilder.h"
#include "builder/MaterialBuilder.h"
#include "builder/MaterialExplorerPanel.h"
#include "builder/MaterialTypePartBuilder.h"
#include "persistence/GlobalHandler.h"
#include "platform/Camera.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "simulation/SimulateModePanelScript.h"
#include "tutorial/GestureHighlightPanel.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/UIHighlightPanel.h"

#include <nlohmann/json.hpp>

namespace Build {

namespace {

bool HasPaint(const IBuildItem& item) {
    for (IExtraPart* extra : item.Extras())
        if (dynamic_cast<MaterialBuilder*>(extra)) return true;
    return false;
}

bool Appearing(const ShowHidable* panel) {
    return panel && (panel->CurrentShowState() == ShowState::ShowAnimation ||
                     panel->CurrentShowState() == ShowState::Show);
}

void SetScrolling(BuildPartScrollPanel* panel, bool on) {
    if (!panel) return;
    if (platform::ScrollView* view = panel->StepScroller().ScrollView()) view->SetEnabled(on);
}

platform::Button* ButtonOf(platform::Component& component) {
    return component.Object().GetComponentInChildren<platform::Button>();
}

// Waits for one raise of `event` from now on.
template <class... Args>
struct OneShot {
    explicit OneShot(platform::Event<Args...>& event)
        : _subscription(event, [this](Args...) { raised = true; }) {}
    bool raised = false;

private:
    platform::Subscription _subscription;
};

} // namespace

::Build::UIManager* GunBuildTutorialController::UIManager() const { return ::Build::UIManager::Instance(); }
::Build::LevelManager* GunBuildTutorialController::LevelManager() const {
    return ::Build::LevelManager::Instance();
}
::Gun* GunBuildTutorialController::Gun() const {
    ::Build::LevelManager* level = LevelManager();
    return level ? level->Gun() : nullptr;
}
Core::TutorialManager* GunBuildTutorialController::TutorialManager() const {
    return Core::TutorialManager::Instance();
}

std::shared_ptr<SimpleTutorial> GunBuildTutorialController::BuildTutorial() {
    return std::make_shared<SimpleTutorial>(
        [this](SimpleTutorial::Finish finish) { StartRoutine(BuildSteps(std::move(finish))); });
}

void GunBuildTutorialController::Highlight(platform::RectTransform* target, bool fill,
                                           platform::Button* button) {
    Core::TutorialManager* manager = TutorialManager();
    if (!manager) return;
    manager->ClearDeActivatedButtons();
    std::vector<platform::Button*> excepts;
    if (button) excepts.push_back(button);
    manager->DeActivateAllActiveButtons(excepts);
    // The paint panel's world buttons stay off unless a step hands one over.
    Engine().ForEachActiveObject([this](platform::SceneObject& object) {
        for (ColliderButton* other : object.GetComponents<ColliderButton>()) {
            if (!other->Intractable()) continue;
            other->SetIntractable(false);
            _colliderButtons.emplace_back(other);
        }
        return true;
    });
    manager->HighlightUI(target, Opacity, fill);
}

void GunBuildTutorialController::HighlightMaterialBuilderColliderBtn(ColliderButton& btn) {
    for (auto& recorded : _colliderButtons)
        if (recorded.Get() == &btn) btn.SetIntractable(true);
    Engine().ForEachActiveObject([this, &btn](platform::SceneObject& object) {
        for (ColliderButton* other : object.GetComponents<ColliderButton>()) {
            if (other == &btn || !other->Intractable()) continue;
            other->SetIntractable(false);
            _colliderButtons.emplace_back(other);
        }
        return true;
    });
    btn.SetIntractable(true);
    Core::TutorialManager* manager = TutorialManager();
    if (manager) manager->DeActivateAllActiveButtons();
    if (GestureHighlightPanel* gesture = Core::TutorialManager::GestureHighlightPanel()) {
        glm::vec3 target = MaterialButtonPositionToWorld(btn.Transform().Position());
        target.z = 0;
        gesture->SetTargetPosition(target);
        gesture->SetIsTap(true);
        Core::TutorialManager::ShowIfHidden(*gesture);
    }
    if (::UIHighlightPanel* highlight = Core::TutorialManager::UIHighlightPanel();
        highlight && highlight->Showing())
        highlight->Hide(true, {});
}

void GunBuildTutorialController::ClearMaterialBuilderColliderHighlight() {
    std::erase_if(_colliderButtons, [](const auto& button) { return !button; });
    for (auto& button : _colliderButtons) button->SetIntractable(true);
    if (Core::TutorialManager* manager = TutorialManager()) manager->ClearDeActivatedButtons();
}

glm::vec3 GunBuildTutorialController::MaterialButtonPositionToWorld(glm::vec3 position) const {
    platform::SceneObject* holder = Engine().FindWithTag(MaterialCameraTag);
    const platform::Camera* own = holder ? holder->GetComponent<platform::Camera>() : nullptr;
    const platform::Camera* main = platform::Camera::Main();
    if (!own || !main || own == main) return position;
    const glm::vec3 screen = own->WorldToScreenPoint(position);
    const glm::vec3 world = main->ScreenToWorldPoint({screen.x, screen.y, -main->Transform().Position().z});
    return {world.x, world.y, 0.f};
}

IBuildItem* GunBuildTutorialController::ChooseItem(ItemablePartBuilder& builder, bool needsPaint) {
    const std::vector<IBuildItem*> items = builder.BuildItems();
    IBuildItem* fitted = builder.SelectedItem();
    IBuildItem* chosen = nullptr;
    for (IBuildItem* item : items) {
        if (item == fitted || (needsPaint && !HasPaint(*item))) continue;
        const bool locked = GlobalHandler::IsItemLocked(*item);
        if (!locked || GlobalHandler::IsAbleToUnLockItemWithCoins(*item)) {
            chosen = item;
            break;
        }
    }
    if (!chosen) {
        // Nothing the player could have yet: the lesson gives the first other part (or paint) for free,
        // so that a new player is never asked for coins or a video.
        for (IBuildItem* item : items)
            if (item != fitted && (!needsPaint || HasPaint(*item))) {
                chosen = item;
                break;
            }
        if (chosen && GlobalHandler::IsItemLocked(*chosen)) GlobalHandler::UnlockTheItemDirectly(*chosen);
    }
    return chosen;
}

platform::Routine GunBuildTutorialController::BuildSteps(std::function<void()> finish) {
    ::Build::LevelManager* level = LevelManager();
    ::Build::UIManager* ui = UIManager();
    if (!level || !ui) {
        Engine().Log().Error("The build lesson needs the build scene");
        co_return;
    }
    if (level->CurrentMode() != Mode::BuildMode) {
        _step = "Build";
        SimulateModePanelScript* simulate = ui->SimulateModePanelScript();
        platform::Button* build = simulate ? simulate->BuildBtn() : nullptr;
        Highlight(build ? build->Object().GetComponent<platform::RectTransform>() : nullptr, true, build);
        co_await platform::Until{[level] { return level->CurrentMode() == Mode::BuildMode; }};
    }
    co_await PartSwapLesson();
    co_await PaintLesson();
    _step.clear();
    ClearMaterialBuilderColliderHighlight();
    if (Core::TutorialManager* manager = TutorialManager()) {
        manager->ClearDeActivatedButtons();
        manager->ClearHighlightUI();
    }
    finish();
}

platform::Routine GunBuildTutorialController::OpenSlot(BuildPanelScript& panel, BuildPartButton& slot) {
    BuildPanelScript* shown = &panel;
    Highlight(&slot.RectTransform(), true, &slot);
    co_await platform::Until{[shown] { return Appearing(shown->CurrentlyActiveScrollPanel()); }};
    DimAll();
    co_await platform::Until{[shown] {
        const BuildPartScrollPanel* strip = shown->CurrentlyActiveScrollPanel();
        return !strip || strip->CurrentShowState() == ShowState::Show;
    }};
}

platform::Routine GunBuildTutorialController::EquipByTile(platform::Ref<BuildPartScrollPanel> strip,
                                                          ItemablePartBuilder& builder, IBuildItem* item,
                                                          bool& equipped) {
    BuildPartTileUI* tile = strip && item ? strip->GetPartUI(item) : nullptr;
    if (!tile) co_return;
    tile->Refresh();
    platform::Ref<BuildPartTileUI> tileRef = tile;
    {
        // First the tap that brings the tile to the middle, the strip held still meanwhile.
        OneShot<IPageTile&> navigated(tile->ClickedForNavigation());
        Highlight(&tile->RectTransform(), false, ButtonOf(*tile));
        SetScrolling(strip.Get(), false);
        co_await platform::Until{[&] { return navigated.raised || !tileRef; }};
    }
    DimAll();
    co_await platform::Until{[&] { return !strip || !strip->StepScroller().IsAutoPositioning(); }};
    if (!tileRef) co_return;
    {
        // Then the tap on the middle tile that equips it.
        OneShot<IBuildItem*> committed(builder.PartCommitted());
        Highlight(&tileRef->RectTransform(), false, ButtonOf(*tileRef));
        co_await platform::Until{[&] { return committed.raised || !strip; }};
        SetScrolling(strip.Get(), true);
    }
    equipped = true;
}

platform::Routine GunBuildTutorialController::PartSwapLesson() {
    ::Build::UIManager* ui = UIManager();
    BuildPanelScript* panel = ui->BuildPanelScript<BuildPanelScript>();
    if (!panel || !panel->Builder()) co_return;
    _step = "Swap";
    DimAll();
    co_await platform::Seconds{0.7f};
    GoTypePartBuilder* builder = nullptr;
    for (IPartBuild* candidate : panel->Builder()->InitialBuilders()) {
        auto* goType = dynamic_cast<GoTypePartBuilder*>(candidate);
        if (goType && !goType->BuildItems().empty()) {
            builder = goType;
            break;
        }
    }
    BuildPartButton* slot = builder ? panel->GetButtonForPartBuilder(builder) : nullptr;
    if (!slot) co_return;
    co_await platform::Seconds{0.7f};
    co_await OpenSlot(*panel, *slot);
    platform::Ref<BuildPartScrollPanel> strip = panel->CurrentlyActiveScrollPanel();
    IBuildItem* item = strip ? ChooseItem(*builder, false) : nullptr;
    bool equipped = false;
    co_await EquipByTile(strip, *builder, item, equipped);
    if (!equipped) co_return;
    platform::Button* back = panel->BackOrFinishBtn();
    Highlight(back ? back->Object().GetComponent<platform::RectTransform>() : nullptr, true, back);
    co_await platform::Until{[ui] { return ui->UndoCount() == 0; }};
}

platform::Routine GunBuildTutorialController::PaintLesson() {
    ::Build::UIManager* ui = UIManager();
    ::Build::LevelManager* level = LevelManager();
    BuildPanelScript* panel = ui->BuildPanelScript<BuildPanelScript>();
    if (!panel || !panel->Builder()) co_return;
    _step = "Paint";
    DimAll();
    co_await platform::Seconds{0.5f};
    MaterialTypePartBuilder* builder = nullptr;
    for (IPartBuild* candidate : panel->Builder()->InitialBuilders()) {
        auto* material = dynamic_cast<MaterialTypePartBuilder*>(candidate);
        if (!material) continue;
        const std::vector<IBuildItem*> items = material->BuildItems();
        if (std::any_of(items.begin(), items.end(), [](IBuildItem* item) { return HasPaint(*item); })) {
            builder = material;
            break;
        }
    }
    BuildPartButton* slot = builder ? panel->GetButtonForPartBuilder(builder) : nullptr;
    if (!slot) co_return;
    co_await OpenSlot(*panel, *slot);
    platform::Ref<BuildPartScrollPanel> strip = panel->CurrentlyActiveScrollPanel();
    if (!strip) co_return;
    // The paint panel opens only for an item that carries a paint job, so the lesson picks one.
    IBuildItem* item = ChooseItem(*builder, true);
    if (!item)
        throw platform::Error("The slot '" + builder->Object().Name() + "' has no other paint to teach");
    bool equipped = false;
    co_await EquipByTile(strip, *builder, item, equipped);
    if (!equipped) co_return;

    platform::Ref<MaterialExplorer::MaterialExplorerPanel> explorer =
        dynamic_cast<MaterialExplorer::MaterialExplorerPanel*>(panel->materialExplorerPanel.Get());
    co_await platform::Until{[&] { return !explorer || explorer->CurrentShowState() == ShowState::Show; }};
    if (explorer && explorer->TextureBuild() && explorer->UpBtn()) {
        OneShot<int> changed(explorer->TextureBuild()->SelectionChanged());
        HighlightMaterialBuilderColliderBtn(*explorer->UpBtn());
        co_await platform::Until{[&] { return changed.raised || !explorer; }};
    }
    ClearMaterialBuilderColliderHighlight();
    const std::vector<MaterialExplorer::ColorPatternUI*> tints =
        explorer ? explorer->Tiles() : std::vector<MaterialExplorer::ColorPatternUI*>{};
    ColliderButton* tintButton =
        tints.empty() ? nullptr : tints.front()->Object().GetComponentInChildren<ColliderButton>();
    if (tintButton) {
        platform::Ref<MaterialExplorer::ColorPatternUI> tint = tints.front();
        HighlightMaterialBuilderColliderBtn(*tintButton);
        co_await platform::Until{[&] {
            if (!tint) return true;
            const MaterialExplorer::ColorSwatchPanel* swatches = tint->colorSwatchPanel();
            return swatches && swatches->CurrentShowState() == ShowState::Show;
        }};
        ClearMaterialBuilderColliderHighlight();
        DimAll();
        co_await platform::Seconds{0.5f};
        MaterialExplorer::ColorSwatchPanel* swatches = tint ? tint->colorSwatchPanel() : nullptr;
        MaterialExplorer::ColorTileUI* colour = nullptr;
        if (swatches) {
            const std::vector<MaterialExplorer::ColorTileUI*> colours = swatches->Tiles();
            for (std::size_t index = 0; index < colours.size(); ++index)
                if (static_cast<int>(index) != swatches->Selected()) {
                    colour = colours[index];
                    break;
                }
        }
        if (colour) {
            platform::Ref<MaterialExplorer::ColorSwatchPanel> swatchesRef = swatches;
            OneShot<int> picked(swatches->OnSelectionChanged);
            Highlight(colour->Object().GetComponent<platform::RectTransform>(), false, ButtonOf(*colour));
            co_await platform::Until{[&] { return picked.raised || !swatchesRef; }};
        }
    }
    if (platform::Button* apply = explorer ? explorer->ApplyBtn() : nullptr) {
        // The lesson's own switching off does not count: only a paint the game will not apply does.
        if (Core::TutorialManager* manager = TutorialManager()) manager->ClearDeActivatedButtons();
        if (!apply->Interactable()) Engine().Log().Error("Something Wrong");
        platform::Ref<platform::Button> applyRef = apply;
        OneShot<> applied(apply->Click);
        Highlight(apply->Object().GetComponent<platform::RectTransform>(), true, apply);
        // The button was switched off by the game itself: the lesson lets it answer.
        apply->SetInteractable(true);
        co_await platform::Until{[&] { return applied.raised || !applyRef; }};
    }
    platform::Button* back = panel->BackOrFinishBtn();
    Highlight(back ? back->Object().GetComponent<platform::RectTransform>() : nullptr, true, back);
    co_await platform::Until{[level] { return level->CurrentMode() == Mode::SimulationMode; }};
    if (Core::TutorialManager* manager = TutorialManager()) manager->ClearHighlightUI();
}

void GunBuildTutorialController::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Step"] = _step;
}

void GunBuildTutorialController::Register(platform::ComponentRegistry& registry) {
    registry.Register<GunBuildTutorialController>("GunBuildTutorialController",
                                                  [](GunBuildTutorialController&, platform::FieldReader&) {});
}

} // namespace Build
