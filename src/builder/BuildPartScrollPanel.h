#pragma once

#include "builder/BuildInterfaces.h"
#include "builder/ScrollTilePanelWithStepScroller.h"
#include "core/InterfaceRef.h"
#include "platform/Event.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class ComponentRegistry;
}

class BuildPartTileUI;

// The part browser of one slot: a tile per alternative on a snapping strip. Bringing a tile to the middle
// shows that alternative on the gun; tapping the centred tile equips it, or buys it first when it is
// locked. Hiding the browser while an alternative other than the equipped one is shown puts the equipped
// one back. Content (on the scroll view's object, with its StepScroller):
//   {"type": "BuildPartScrollPanel", "contentPanel": "@Viewport/Content:RectTransform",
//    "tilePrefab": "ui/BuildPartTile.json", "equippedAndNonEquippedGos": ["@Equipped", "@NotEquipped"]}
class BuildPartScrollPanel : public ScrollTilePanelWithStepScroller<IBuildItem*> {
public:
    // An alternative was equipped (tapped when centred, or bought).
    platform::Event<IBuildItem*> OnEquipped;

    IItemablePartBuild* BuilderPart() const { return _builderPart.Get(); }
    // The slot to browse; set before SetUp.
    void SetBuilderPart(IItemablePartBuild* builderPart) { _builderPart = builderPart; }

    // The alternative shown on the gun (0 when none is), and the equipped one.
    int CurrentIndex() override;
    std::optional<int> SelectionIndex() override;

    void Show(bool animate, std::function<void()> onFinished) override;
    void Hide(bool animate, std::function<void()> onFinished) override;

    BuildPartTileUI* GetPartUI(IBuildItem* item) const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    std::vector<IBuildItem*> TilesForScroll() override;
    platform::Routine SetupEnumerator() override;
    void OnStepScrollerSelectionChanged(int index) override;
    void TabToSelectOrEquipped() override;
    void TabToUnlock() override;

private:
    IItemablePartBuild& Builder() const;
    IBuildItem* TileAt(int index) const;

    InterfaceRef<IItemablePartBuild> _builderPart;
};
