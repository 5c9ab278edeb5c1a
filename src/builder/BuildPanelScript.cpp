#include "builder/BuildPanelScript.h"

#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "builder/BuildLevelManager.h"
#include "builder/BuildPartButton.h"
#include "builder/BuildPartScrollPanel.h"
#include "builder/BuildUIManager.h"
#include "builder/ButtonAndPartBuild.h"
#include "builder/IBuilder.h"
#include "builder/ItemablePartBuilder.h"
#include "builder/MaterialBuilder.h"
#include "builder/UndoCommand.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiText.h"
#include "services/AdsManager.h"

#if __has_include("builder/MaterialExplorerPanel.h")
#include "builder/MaterialExplorerPanel.h"
#define AF_HAS_MATERIAL_EXPLORER 1
#endif

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

using BuilderRefs = std::vector<InterfaceRef<IPartBuild>>;

BuilderRefs Refs(const std::vector<IPartBuild*>& builders) { return {builders.begin(), builders.end()}; }

std::vector<IPartBuild*> Live(const BuilderRefs& builders) {
    std::vector<IPartBuild*> live;
    for (const InterfaceRef<IPartBuild>& builder : builders)
        if (IPartBuild* part = builder.Get()) live.push_back(part);
    return live;
}

void AddOrRemove(std::vector<IPartBuild*>& builders, IPartBuild* builder, bool add) {
    const auto at = std::find(builders.begin(), builders.end(), builder);
    if (add && at == builders.end()) builders.push_back(builder);
    if (!add && at != builders.end()) builders.erase(at);
}

// The browser shows the equipped alternative (not a preview).
bool ShowsEquipped(BuildPartScrollPanel& browser) {
    if (browser.Tiles().empty()) return false;
    const std::optional<IBuildItem*> selected = browser.SelectedItem();
    return selected && *selected == browser.CurrentActiveItem();
}

// Tutorials were turned down at the first start (the answer is kept under this key).
bool TutorialsAllowed() { return PrefManager::GetBool("AllowTutorial", false); }

constexpr const char* StorePage = "market://details?id=";
// The scene's paint panel, beside the build panel.
constexpr const char* MaterialExplorerName = "MaterialExplorer";

} // namespace

void BuildPanelScript::Init(IBuilder* builder) {
    if (!builder) throw platform::Error("The build panel '" + Object().Name() + "' needs the gun's builder");
    _builder = builder;
    // Content that names no paint panel gets the scene's, beside this one, when it has one.
    if (!materialExplorerPanel)
        if (platform::SceneObject* parent = Object().Parent())
            if (platform::SceneObject* explorer = parent->Find(MaterialExplorerName))
                materialExplorerPanel = explorer->GetComponent<ShowHidable>();
    _makingButtons = true;
    Object().SetActive(true);
    StartRoutine(MakeButtons(builder));
}

platform::Routine BuildPanelScript::MakeButtons(IBuilder* builder) {
    if (!buttonContentPanel)
        throw platform::Error("The build panel '" + Object().Name() + "' has no buttonContentPanel");
    for (IPartBuild* part : builder->PartBuilders()) {
        auto* slot = dynamic_cast<ItemablePartBuilder*>(part);
        if (!slot) continue;
        const ButtonAndPartBuild details = builder->GetUIDetailsForPartBuilder(slot);
        if (!details.ButtonPrefab())
            throw platform::Error("The build panel has no button template for the slot '" + slot->Name() +
                                  "'");
        platform::SceneObject& object =
            Engine().Instantiate(details.ButtonPrefab(), &buttonContentPanel->Object());
        auto* button = object.GetComponent<BuildPartButton>();
        if (!button) {
            Engine().Destroy(object);
            throw platform::ContentError(details.ButtonPrefab().file, details.ButtonPrefab().pointer,
                                         "a slot button needs a BuildPartButton");
        }
        button->SetBuilderItem(slot);
        const glm::vec3 local = object.Transform().LocalPosition();
        object.Transform().SetLocalPosition({local.x, local.y, 0});
        _buttonClicks.emplace_back(button->Click, [this, target = platform::Ref<ItemablePartBuilder>(slot)] {
            if (ItemablePartBuilder* tapped = target.Get()) OnRequestToPartBuild(tapped);
        });
        object.SetActive(false);
        button->SetTargetPoint(details.TargetTransform());
        _buildersUiDetailsList.push_back({slot, button});
    }
    co_await platform::NextFrame{};
    _initialized = true;
    _makingButtons = false;
    OnInitialized.Raise();
    // Hidden until the build mode shows it (unless that has happened meanwhile).
    if (CurrentShowState() == ShowState::Hide) Object().SetActive(false);
}

void BuildPanelScript::Show(bool animate, std::function<void()> onFinished) {
    if (Showing()) return;
    ShowHidable::Show(animate, [this, onFinished = std::move(onFinished)] {
        if (IBuilder* builder = Builder()) SetBuilders(builder->InitialBuilders(), true);
        if (Build::LevelManager* level = Build::LevelManager::Instance()) level->AddToResolveBeforeExit(this);
        if (Build::UIManager* ui = Build::UIManager::Instance()) ui->AddToBottomFillers(this);
        if (onFinished) onFinished();
    });
}

void BuildPanelScript::Hide(bool animate, std::function<void()> onFinished) {
    (void)animate;
    if (!Showing()) return;
    if (Build::UIManager* ui = Build::UIManager::Instance()) ui->RemoveFromBottomFillers(this);
    SetBuilders(CurrentlyActiveBuilders(), false);
    if (Build::LevelManager* level = Build::LevelManager::Instance())
        level->RemoveFromResolveBeforeExit(this);
    auto finish = [this, onFinished = std::move(onFinished)] {
        SetCurrentShowState(ShowState::Hide);
        SetShowing(false);
        if (onFinished) onFinished();
    };
    BuildPartScrollPanel* browser = CurrentlyActiveScrollPanel();
    if (browser && browser->Showing()) {
        browser->Hide(true, [this, finish = std::move(finish)] {
            SetCurrentlyActiveScrollPanel(nullptr);
            finish();
        });
        return;
    }
    finish();
}

void BuildPanelScript::Resolve(std::function<void()> onComplete) {
    if (onComplete) onComplete();
}

BottomFillerState BuildPanelScript::CurrentBottomFillerState() const {
    if (BuildPartScrollPanel* browser = CurrentlyActiveScrollPanel(); browser && browser->Showing())
        return BottomFillerState::Filled;
    if (_itemablePartBuilder) return BottomFillerState::Cleared;
    return BottomFillerState::None;
}

void BuildPanelScript::Clear() {
    if (BuildPartScrollPanel* browser = CurrentlyActiveScrollPanel(); browser && browser->Showing())
        browser->Hide(true, {});
}

void BuildPanelScript::Fill() {
    IItemablePartBuild* slot = _itemablePartBuilder.Get();
    if (!slot) return;
    BuildPartScrollPanel& browser = GetBuildPartPanel(slot);
    SetCurrentlyActiveScrollPanel(&browser);
    ShowWhenSetUp(browser, {});
}

bool BuildPanelScript::Showing() const { return ShowHidable::Showing() && !_makingButtons; }

bool BuildPanelScript::ShowingSubMenu() const { return CurrentlyActiveScrollPanel() != nullptr; }

void BuildPanelScript::OnRequestToPartBuild(IPartBuild* partBuilder) {
    const BuilderRefs before = _currentlyActiveBuilders;
    const InterfaceRef<IItemablePartBuild> slotBefore = _itemablePartBuilder;
    if (BuildPartScrollPanel* browser = CurrentlyActiveScrollPanel()) browser->Hide(true, {});
    if (auto* slot = dynamic_cast<IItemablePartBuild*>(partBuilder)) {
        BuildPartScrollPanel& browser = GetBuildPartPanel(slot);
        SetCurrentlyActiveScrollPanel(&browser);
        ShowWhenSetUp(browser, [this, before, opened = platform::Ref<BuildPartScrollPanel>(browser)] {
            SetBuilders(Live(before), false);
            BuildPartScrollPanel* shown = opened.Get();
            if (shown && ShowsEquipped(*shown)) OnScrollPanelEquipped(shown->CurrentActiveItem());
        });
    } else {
        Engine().Log().Error("Not Implemented");
    }
    // The step back to where the panel was, also when nothing opened.
    Build::UIManager* ui = Build::UIManager::Instance();
    if (!ui) return;
    ui->AddToBackStack(std::make_shared<UndoCommand>(UndoCommand::ActionWithCallback(
        [self = platform::Ref<BuildPanelScript>(this), before, slotBefore](std::function<void()> finished) {
            BuildPanelScript* panel = self.Get();
            if (!panel) {
                if (finished) finished();
                return;
            }
            panel->UndoPartBuild(Live(before), slotBefore.Get(), std::move(finished));
        })));
}

void BuildPanelScript::UndoPartBuild(const std::vector<IPartBuild*>& before, IItemablePartBuild* slotBefore,
                                     std::function<void()> finished) {
    std::vector<IPartBuild*> since;
    for (IPartBuild* builder : CurrentlyActiveBuilders())
        if (!Contains(before, builder)) since.push_back(builder);
    SetBuilders(since, false);
    if (BuildPartScrollPanel* browser = CurrentlyActiveScrollPanel()) browser->Hide(true, {});
    SetBuilders(before, true);
    if (!slotBefore) {
        SetCurrentlyActiveScrollPanel(nullptr);
        if (finished) finished();
        return;
    }
    BuildPartScrollPanel& browser = GetBuildPartPanel(slotBefore);
    SetCurrentlyActiveScrollPanel(&browser);
    const platform::Ref<BuildPartScrollPanel> reopened(browser);
    WaitUntil([reopened] { return !reopened || reopened->HasSetup(); },
              [this, reopened, finished = std::move(finished)] {
                  BuildPartScrollPanel* shown = reopened.Get();
                  // Another step has replaced it meanwhile: nothing of this one is left to show.
                  if (!shown || shown != CurrentlyActiveScrollPanel()) {
                      if (finished) finished();
                      return;
                  }
                  shown->Object().SetActive(false);
                  shown->Show(true, [this, reopened, finished] {
                      BuildPartScrollPanel* current = reopened.Get();
                      if (current && current == CurrentlyActiveScrollPanel() && ShowsEquipped(*current))
                          OnScrollPanelEquipped(*current->SelectedItem());
                      if (finished) finished();
                  });
              });
}

void BuildPanelScript::OnScrollPanelEquipped(IBuildItem* item) {
    BuildPartScrollPanel* browser = CurrentlyActiveScrollPanel();
    if (!browser) throw platform::Error("Current Active Panel Cannot Be null");
    if (!item) return;
    std::vector<IPartBuild*> extras;
    if (ShowsEquipped(*browser) && item->HasExtra())
        for (IExtraPart* extra : item->Extras())
            if (auto* builder = dynamic_cast<IPartBuild*>(extra)) extras.push_back(builder);
    if (extras.empty()) {
        // An alternative only looked at offers nothing of its own.
        SetBuilders(CurrentlyActiveBuilders(), false);
        return;
    }
    std::vector<IPartBuild*> others;
    for (IPartBuild* builder : CurrentlyActiveBuilders())
        if (!Contains(extras, builder)) others.push_back(builder);
    SetBuilders(others, false);
    SetBuilders(extras, true);
}

void BuildPanelScript::SetBuilders(const std::vector<IPartBuild*>& builders, bool active) {
    std::vector<IPartBuild*> offered = CurrentlyActiveBuilders();
    for (IPartBuild* builder : builders) {
        if (dynamic_cast<IItemablePartBuild*>(builder)) {
            if (BuildPartButton* button = GetButtonForPartBuilder(builder))
                button->Object().SetActive(active);
            AddOrRemove(offered, builder, active);
        }
        // Paint builders have no button: the explorer is theirs.
        if (dynamic_cast<MaterialBuilder*>(builder)) AddOrRemove(offered, builder, active);
    }
    if (ShowHidable* explorer = materialExplorerPanel.Get()) {
        MaterialBuilder* paint = nullptr;
        for (IPartBuild* builder : offered)
            if ((paint = dynamic_cast<MaterialBuilder*>(builder))) break;
        if (paint) {
            GiveExplorer(paint);
            if (!explorer->Showing()) explorer->Show(true, {});
        } else if (explorer->Showing() && !active) {
            explorer->Hide(true, {});
        }
    }
    _currentlyActiveBuilders = Refs(offered);
}

void BuildPanelScript::GiveExplorer(MaterialBuilder* builder) {
#ifdef AF_HAS_MATERIAL_EXPLORER
    if (auto* explorer = dynamic_cast<MaterialExplorer::MaterialExplorerPanel*>(materialExplorerPanel.Get()))
        explorer->SetMaterialBuilder(builder);
#else
    (void)builder;
#endif
}

void BuildPanelScript::OnClickBackOrFinish() {
    Build::UIManager* ui = Build::UIManager::Instance();
    if (!ui) return;
    const bool tutorialsDone = ResourceManager::IsBasicTutorialCompleted() || !TutorialsAllowed();
    if (ui->UndoCount() == 0) {
        if (IBuilder* builder = Builder()) builder->Save();
        if (Build::LevelManager* level = Build::LevelManager::Instance())
            level->SetCurrentMode(Build::Mode::SimulationMode);
        if (tutorialsDone && !ResourceManager::RatingAvailable()) Build::UIManager::BuildDoneInvoke();
        return;
    }
    ui->Back();
    platform::SceneObject* highlight = SharedUIManager::UIHighlightPanel();
    if (ResourceManager::RatingAvailable() && tutorialsDone && !(highlight && highlight->ActiveInHierarchy()))
        ShowRatingPrompt();
}

void BuildPanelScript::ShowRatingPrompt() {
    ::PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    if (!popUp) return;
    platform::Engine& engine = Engine();
    popUp->ShowForRateOnStore([&engine, page = StorePage + _packageName](bool rate) {
        if (!rate) {
            ResourceManager::OnClickLater();
            return;
        }
        AdsManager::VisitingMyLinks() = true;
        ResourceManager::SetRated(true);
        platform::Application::OpenURL(engine, page);
    });
}

BuildPartButton* BuildPanelScript::GetButtonForPartBuilder(const IPartBuild* builder) const {
    for (const PartBuilderAndButton& entry : _buildersUiDetailsList)
        if (entry.partBuilder && static_cast<const IPartBuild*>(entry.partBuilder.Get()) == builder)
            return entry.button.Get();
    return nullptr;
}

BuildPartScrollPanel& BuildPanelScript::GetBuildPartPanel(IItemablePartBuild* partBuild) {
    if (!buildPartScrollPanelPrefab)
        throw platform::Error("The build panel '" + Object().Name() + "' has no buildPartScrollPanelPrefab");
    if (!buildPartScrollPanelContainer)
        throw platform::Error("The build panel '" + Object().Name() +
                              "' has no buildPartScrollPanelContainer");
    platform::SceneObject& object =
        Engine().Instantiate(buildPartScrollPanelPrefab, &buildPartScrollPanelContainer->Object());
    auto* browser = object.GetComponent<BuildPartScrollPanel>();
    if (!browser) {
        Engine().Destroy(object);
        throw platform::ContentError(buildPartScrollPanelPrefab.file, buildPartScrollPanelPrefab.pointer,
                                     "the part browser needs a BuildPartScrollPanel");
    }
    browser->SetBuilderPart(partBuild);
    browser->SetUp();
    return *browser;
}

void BuildPanelScript::WaitUntil(std::function<bool()> condition, std::function<void()> action) {
    StartRoutine(WaitAndRun(std::move(condition), std::move(action)));
}

platform::Routine BuildPanelScript::WaitAndRun(std::function<bool()> condition,
                                               std::function<void()> action) {
    while (!condition()) co_await platform::NextFrame{};
    action();
}

void BuildPanelScript::ShowWhenSetUp(BuildPartScrollPanel& panel, std::function<void()> shown) {
    const platform::Ref<BuildPartScrollPanel> browser(panel);
    WaitUntil([browser] { return !browser || browser->HasSetup(); },
              [browser, shown = std::move(shown)] {
                  BuildPartScrollPanel* ready = browser.Get();
                  if (!ready) return;
                  // It was made showing: off and on again, so that it shows afresh on its alternative.
                  ready->Object().SetActive(false);
                  ready->Show(true, {});
                  if (shown) shown();
              });
}

BuildPartScrollPanel* BuildPanelScript::CurrentlyActiveScrollPanel() const {
    BuildPartScrollPanel* browser = _currentlyActiveScrollPanel.Get();
    return browser && !browser->IsDestroyed() ? browser : nullptr;
}

void BuildPanelScript::SetCurrentlyActiveScrollPanel(BuildPartScrollPanel* panel) {
    // A browser that hid has gone by itself; its slot stays current until this is written.
    if (panel == CurrentlyActiveScrollPanel() && (panel || !_itemablePartBuilder)) return;
    _currentlyActiveScrollPanel = panel;
    _itemablePartBuilder = panel ? panel->BuilderPart() : nullptr;
    _panelSubscriptions.clear();
    if (_subMenuOpen != (panel != nullptr)) {
        _subMenuOpen = panel != nullptr;
        _subMenuStateChanged.Raise(*this, _subMenuOpen);
    }
    if (panel) {
        _panelSubscriptions.emplace_back(panel->OnSelectionChanged,
                                         [this](IBuildItem* item) { OnScrollPanelEquipped(item); });
        _panelSubscriptions.emplace_back(panel->OnEquipped,
                                         [this](IBuildItem* item) { OnScrollPanelEquipped(item); });
        // A browser is used once: hidden, it goes.
        _panelSubscriptions.emplace_back(panel->ShowStateChanged, [](ShowHidable& browser, bool showing) {
            if (!showing) browser.Object().Destroy();
        });
    }
    PartBuildSelectionChanged.Raise(_itemablePartBuilder.Get());
}

std::vector<IPartBuild*> BuildPanelScript::CurrentlyActiveBuilders() const {
    return Live(_currentlyActiveBuilders);
}

bool BuildPanelScript::Contains(const std::vector<IPartBuild*>& builders, const IPartBuild* builder) {
    return std::find(builders.begin(), builders.end(), builder) != builders.end();
}

std::string BuildPanelScript::BackOrFinishText() const {
    const Build::UIManager* ui = Build::UIManager::Instance();
    return ui && ui->UndoCount() > 0 ? "Back" : "Finish";
}

void BuildPanelScript::OnEnable() {
    ShowHidable::OnEnable();
    ResourceManager::PassRate();
    if (platform::Button* button = _backOrFinish.Get()) {
        _backOrFinishLabel = button->Object().GetComponentInChildren<platform::UiText>(true);
        _backOrFinishClick = platform::Subscription(button->Click, [this] { OnClickBackOrFinish(); });
    }
}

void BuildPanelScript::OnDisable() {
    _backOrFinishClick.Reset();
    ShowHidable::OnDisable();
}

void BuildPanelScript::Update() {
    if (platform::UiText* label = _backOrFinishLabel.Get()) label->SetText(BackOrFinishText());
}

void BuildPanelScript::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    state["Initialized"] = _initialized;
    nlohmann::json offered = nlohmann::json::array();
    for (IPartBuild* builder : CurrentlyActiveBuilders()) offered.push_back(builder->Name());
    state["CurrentlyActiveBuilders"] = offered;
    const IItemablePartBuild* slot = _itemablePartBuilder.Get();
    state["CurrentActiveItemableItemablePartBuilder"] = slot ? slot->Name() : "";
    state["ShowingSubMenu"] = ShowingSubMenu();
    state["BackOrFinish"] = BackOrFinishText();
    state["BottomFillerState"] = static_cast<int>(CurrentBottomFillerState());
}

void BuildPanelScript::Register(platform::ComponentRegistry& registry) {
    registry.Register<BuildPanelScript>(
        "BuildPanelScript", [](BuildPanelScript& panel, platform::FieldReader& fields) {
            panel.LoadFields(fields);
            fields.Require("buttonContentPanel", panel.buttonContentPanel);
            fields.Require("buildPartScrollPanelPrefab", panel.buildPartScrollPanelPrefab);
            fields.Require("buildPartScrollPanelContainer", panel.buildPartScrollPanelContainer);
            fields.Read("materialExplorerPanel", panel.materialExplorerPanel);
            fields.Read("_contentColors", panel._contentColors);
            fields.Require("_backOrFinish", panel._backOrFinish);
            fields.Require("_packageName", panel._packageName);
        });
}
