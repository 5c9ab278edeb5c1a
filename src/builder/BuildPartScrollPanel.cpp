#include "builder/BuildPartScrollPanel.h"

#include "builder/BuildPartTileUI.h"
#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

IItemablePartBuild& BuildPartScrollPanel::Builder() const {
    IItemablePartBuild* builder = _builderPart.Get();
    if (!builder) throw platform::Error("The part browser '" + Object().Name() + "' has no slot to browse");
    return *builder;
}

IBuildItem* BuildPartScrollPanel::TileAt(int index) const {
    if (index < 0 || index >= static_cast<int>(tiles.size())) return nullptr;
    return tiles[static_cast<std::size_t>(index)];
}

int BuildPartScrollPanel::CurrentIndex() { return Builder().CurrentlyActive().value_or(0); }
std::optional<int> BuildPartScrollPanel::SelectionIndex() { return Builder().Selected(); }

std::vector<IBuildItem*> BuildPartScrollPanel::TilesForScroll() { return Builder().BuildItems(); }

platform::Routine BuildPartScrollPanel::SetupEnumerator() {
    co_await ScrollTilePanelWithStepScroller<IBuildItem*>::SetupEnumerator();
    // The alternative on the gun starts in the middle.
    StepScroller().SetPostion(CurrentIndex(), false);
}

void BuildPartScrollPanel::Show(bool animate, std::function<void()> onFinished) {
    if (Showing()) return;
    ScrollTilePanelWithStepScroller<IBuildItem*>::Show(animate, std::move(onFinished));
    if (tiles.empty()) return;
    StepScroller().SetPostion(CurrentIndex(), false);
    OnStepScrollerSelectionChanged(CurrentIndex());
}

void BuildPartScrollPanel::Hide(bool animate, std::function<void()> onFinished) {
    if (!Showing()) return;
    // Leaving the browser on an alternative that was only looked at puts the equipped one back. Decided
    // first: whoever watches the browser may destroy it as it hides.
    const InterfaceRef<IItemablePartBuild> builder = _builderPart;
    const std::optional<int> selection = SelectionIndex();
    const bool previewing = builder && (!selection || *selection != CurrentIndex());
    ScrollTilePanelWithStepScroller<IBuildItem*>::Hide(animate, std::move(onFinished));
    if (previewing)
        if (IItemablePartBuild* slot = builder.Get()) slot->RevertItem();
}

void BuildPartScrollPanel::OnStepScrollerSelectionChanged(int index) {
    if (!Showing()) return;
    IBuildItem* item = TileAt(index);
    if (!item) return;
    Builder().SelectItem(item->Id());
    RefreshEquippedUI();
    ScrollTilePanelWithStepScroller<IBuildItem*>::OnStepScrollerSelectionChanged(index);
}

void BuildPartScrollPanel::TabToSelectOrEquipped() {
    IItemablePartBuild& builder = Builder();
    if (builder.CurrentlyActive() == builder.Selected()) return;
    builder.CommitSelection();
    RefreshEquippedUI();
    if (const std::optional<int> selected = builder.Selected())
        if (IBuildItem* item = TileAt(*selected)) OnEquipped.Raise(item);
}

void BuildPartScrollPanel::TabToUnlock() {
    IBuildItem* item = TileAt(CurrentIndex());
    if (!item) return;
    platform::Ref<BuildPartScrollPanel> self(this);
    Builder().UnlockItem(item->Id(), [self, item](bool) {
        // The purchase may end after the browser has gone.
        BuildPartScrollPanel* panel = self.Get();
        if (!panel) return;
        panel->RefreshEquippedUI();
        if (BuildPartTileUI* tile = panel->GetPartUI(item)) tile->Refresh();
        panel->TabToSelectOrEquipped();
    });
}

BuildPartTileUI* BuildPartScrollPanel::GetPartUI(IBuildItem* item) const {
    return dynamic_cast<BuildPartTileUI*>(GetUITileForTile(item));
}

void BuildPartScrollPanel::WriteState(nlohmann::json& state) const {
    ShowHidable::WriteState(state);
    const IItemablePartBuild* builder = _builderPart.Get();
    state["BuilderPart"] = builder ? builder->Name() : "";
    state["HasSetup"] = HasSetup();
    state["Tiles"] = static_cast<int>(tiles.size());
}

void BuildPartScrollPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<BuildPartScrollPanel>("BuildPartScrollPanel",
                                            [](BuildPartScrollPanel& panel, platform::FieldReader& fields) {
                                                panel.LoadScrollerPanelFields(fields);
                                            });
}
