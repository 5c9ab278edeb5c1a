#pragma once

#include "core/ClassWide.h"
#include "core/InterfaceRef.h"
#include "core/Singleton.h"
#include "platform/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class CanvasGroup;
class ComponentRegistry;
} // namespace platform

class IItem;
class LoadingPanel;
class PopUpPanel;

// Asks the player whether to buy a locked item; the answer arrives through `completed`.
class IBuyItemConfirmationPanel {
public:
    virtual ~IBuyItemConfirmationPanel() = default;

    virtual IItem* Item() const = 0;
    virtual void SetItem(IItem* item) = 0;
    virtual void ShowForResult(std::function<void(bool)> completed) = 0;
};

// The long-lived owner of the panels every scene shares: the pop-up, the purchase confirmation, and the
// overlays that the loading screen, the tutorials and the advertisements put over the game. Content:
//   {"type": "SharedUIManager", "_popUpPanel": "@PopUp:PopUpPanel", "_LoadingPanel": "@Loading:LoadingPanel",
//    "_gestureHighlightPanel": "@Gesture", "_uiHighlightPanel": "@Highlight",
//    "_showingAdsPanel": "@AdsCover", "_showingAdsCanvasGroup": "@AdsCover:CanvasGroup"}
class SharedUIManager : public Singleton<SharedUIManager> {
public:
    // The buy confirmation: the shared pop-up asking "Locked?".
    class BuyConfirmationPanel : public IBuyItemConfirmationPanel {
    public:
        explicit BuyConfirmationPanel(::PopUpPanel* popUp) : _popUp(popUp) {}

        // Null once an item that is a scene object's component is gone.
        IItem* Item() const override { return _item.Get(); }
        void SetItem(IItem* item) override;
        ::PopUpPanel* PopUp() const;
        void ShowForResult(std::function<void(bool)> completed) override;

        // The question for an item, colour tags included.
        static std::string Message(const IItem& item);

    private:
        InterfaceRef<IItem> _item;
        platform::Ref<::PopUpPanel> _popUp;
    };

    // The frame rate the game asks of the device.
    static constexpr int TargetFrameRate = 45;

    // The surviving manager's panels; null while there is none.
    static ::PopUpPanel* PopUpPanel();
    static platform::SceneObject* GestureHighlightPanel();
    static platform::SceneObject* UIHighlightPanel();
    ::LoadingPanel* LoadingPanel() const { return _LoadingPanel.Get(); }
    platform::SceneObject* ShowingAdsPanel() const { return _showingAdsPanel.Get(); }
    platform::CanvasGroup* ShowingAdsCanvasGroup() const { return _showingAdsCanvasGroup.Get(); }

    // Class-wide; set up by the first manager when nothing else set it first.
    static std::shared_ptr<IBuyItemConfirmationPanel>& BuyItemConfirmation() {
        return _buyItemConfirmation.Get();
    }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    // The first manager lifts its object out of the scene's tree, so that it alone outlives the scene.
    void Awake() override;
    void OnInit() override;

private:
    // The tutorial overlays are whatever their scenes put there.
    platform::Ref<::LoadingPanel> _LoadingPanel;
    platform::Ref<::PopUpPanel> _popUpPanel;
    platform::Ref<platform::SceneObject> _gestureHighlightPanel;
    platform::Ref<platform::SceneObject> _uiHighlightPanel;
    platform::Ref<platform::SceneObject> _showingAdsPanel;
    platform::Ref<platform::CanvasGroup> _showingAdsCanvasGroup;

    static inline ClassWide<std::shared_ptr<IBuyItemConfirmationPanel>> _buyItemConfirmation;
};
