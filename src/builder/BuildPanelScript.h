#pragma once

#include "app/ShowHidable.h"
#include "builder/BuildInterfaces.h"
#include "builder/IBottomFiller.h"
#include "builder/ISubMenuContainer.h"
#include "core/IInitializable.h"
#include "core/IResolve.h"
#include "core/InterfaceRef.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {
class Button;
class ComponentRegistry;
class RectTransform;
class UiText;
} // namespace platform

class BuildPartButton;
class BuildPartScrollPanel;
class IBuilder;
class ItemablePartBuilder;
class MaterialBuilder;

// The build mode's panel over the gun: a button per slot that can be customised now, each over its point
// on the gun; a tap opens that slot's part browser on the bottom strip. When the equipped alternative
// carries builders of its own (a paint job, a sight's reticle) their buttons take the others' place, and a
// paint builder opens the material explorer. Every step down can be undone with Back; with nothing left to
// undo the button reads "Finish", which saves the build and goes back to the simulator. Content:
//   {"type": "BuildPanelScript", "buttonContentPanel": "@Buttons:RectTransform",
//    "buildPartScrollPanelPrefab": "ui/BuildPartScrollPanel.json",
//    "buildPartScrollPanelContainer": "@Bottom:RectTransform", "materialExplorerPanel": "@/MaterialExplorer",
//    "_contentColors": "@Bottom", "_backOrFinish": "@BackOrFinish:Button",
//    "_packageName": "com.armoryforge.game"}
class BuildPanelScript : public ShowHidable,
                         public IInitializable<IBuilder*>,
                         public IResolve,
                         public IBottomFiller,
                         public ISubMenuContainer {
public:
    // One slot button and the slot it opens.
    struct PartBuilderAndButton {
        platform::Ref<ItemablePartBuilder> partBuilder;
        platform::Ref<BuildPartButton> button;
    };

    // The slot buttons have been made.
    platform::Event<> OnInitialized;
    // The slot of the part browser now open (null: none is).
    platform::Event<IItemablePartBuild*> PartBuildSelectionChanged;

    platform::Ref<platform::RectTransform> buttonContentPanel;
    platform::ObjectTemplate buildPartScrollPanelPrefab;
    platform::Ref<platform::RectTransform> buildPartScrollPanelContainer;
    // The paint panel (may be absent: paint builders are then only offered, never opened). Unset, it is
    // the ShowHidable of the object called "MaterialExplorer" beside the panel, if there is one.
    platform::Ref<ShowHidable> materialExplorerPanel;

    IBuilder* Builder() const { return _builder.Get(); }
    bool Initialized() const override { return _initialized; }
    // Makes a button per slot of the gun (over a frame), then hides itself until the build mode shows it.
    void Init(IBuilder* builder) override;
    void Dispose() {}

    // Not while the buttons are being made (the panel is on then, but not shown).
    bool Showing() const override;
    // Shows the first slots' buttons and takes the bottom strip.
    void Show(bool animate, std::function<void()> onFinished) override;
    // Withdraws every button and closes the browser (dropping a preview).
    void Hide(bool animate, std::function<void()> onFinished) override;
    // Nothing is left to settle: Finish has saved the build before the panel is hidden.
    void Resolve(std::function<void()> onComplete) override;

    BottomFillerState CurrentBottomFillerState() const override;
    // Hands the bottom strip over: the browser closes.
    void Clear() override;
    // Takes the bottom strip back: a new browser for the same slot opens.
    void Fill() override;

    bool ShowingSubMenu() const override;
    platform::Event<ISubMenuContainer&, bool>& OnSubMenuStateChanged() override {
        return _subMenuStateChanged;
    }

    // A slot button was tapped: that slot's browser opens, with one undo step back to where the panel was.
    void OnRequestToPartBuild(IPartBuild* partBuilder);
    // The browser centred or equipped `item`: the equipped alternative's own builders are offered, and
    // while an alternative is only previewed none are.
    void OnScrollPanelEquipped(IBuildItem* item);
    // Offers (active) or withdraws builders: a slot by its button, a paint builder through the explorer.
    void SetBuilders(const std::vector<IPartBuild*>& builders, bool active);
    // "Back" undoes the last step; "Finish" saves the build and returns to the simulator.
    void OnClickBackOrFinish();

    BuildPartButton* GetButtonForPartBuilder(const IPartBuild* builder) const;
    // A new browser for that slot (its set-up under way).
    BuildPartScrollPanel& GetBuildPartPanel(IItemablePartBuild* partBuild);
    // Runs `action` once `condition` holds (checked each frame, from now).
    void WaitUntil(std::function<bool()> condition, std::function<void()> action);

    BuildPartScrollPanel* CurrentlyActiveScrollPanel() const;
    void SetCurrentlyActiveScrollPanel(BuildPartScrollPanel* panel);
    IItemablePartBuild* CurrentActiveItemableItemablePartBuilder() const {
        return _itemablePartBuilder.Get();
    }
    // The builders whose buttons (or explorer) are offered now.
    std::vector<IPartBuild*> CurrentlyActiveBuilders() const;
    const std::vector<PartBuilderAndButton>& BuildersUiDetails() const { return _buildersUiDetailsList; }

    platform::SceneObject* ContentColors() const { return _contentColors.Get(); }
    platform::Button* BackOrFinishBtn() const { return _backOrFinish.Get(); }
    // What the back/finish button reads now.
    std::string BackOrFinishText() const;

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    platform::Routine MakeButtons(IBuilder* builder);
    platform::Routine WaitAndRun(std::function<bool()> condition, std::function<void()> action);
    // Once the browser has set up, shows it afresh (it starts hidden), then runs `shown`.
    void ShowWhenSetUp(BuildPartScrollPanel& panel, std::function<void()> shown);
    void UndoPartBuild(const std::vector<IPartBuild*>& before, IItemablePartBuild* slotBefore,
                       std::function<void()> finished);
    void GiveExplorer(MaterialBuilder* builder);
    static bool Contains(const std::vector<IPartBuild*>& builders, const IPartBuild* builder);
    void ShowRatingPrompt();

    platform::Ref<platform::SceneObject> _contentColors;
    platform::Ref<platform::Button> _backOrFinish;
    platform::Ref<platform::UiText> _backOrFinishLabel;
    platform::Subscription _backOrFinishClick;
    std::string _packageName;

    InterfaceRef<IBuilder> _builder;
    bool _initialized = false;
    bool _makingButtons = false;
    std::vector<PartBuilderAndButton> _buildersUiDetailsList;
    std::vector<platform::Subscription> _buttonClicks;
    platform::Ref<BuildPartScrollPanel> _currentlyActiveScrollPanel;
    std::vector<platform::Subscription> _panelSubscriptions;
    std::vector<InterfaceRef<IPartBuild>> _currentlyActiveBuilders;
    InterfaceRef<IItemablePartBuild> _itemablePartBuilder;
    bool _subMenuOpen = false; // as last reported by OnSubMenuStateChanged
    platform::Event<ISubMenuContainer&, bool> _subMenuStateChanged;
};
