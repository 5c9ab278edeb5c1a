#pragma once

#include "app/ShowHidable.h"
#include "builder/INotEnoughToBuyPanel.h"
#include "core/InterfaceRef.h"
#include "persistence/IItem.h"

namespace platform {
class Button;
}

// Tells the player the coins do not cover an item, with a watch-video button when the item may be
// unlocked by a video instead. The back key closes it, unless a tutorial overlay keeps the key. Content:
//   {"type": "NotEnoughToBuyPanel", "anim": "@:Animator", "_watchVideoButton": "@Window/WatchVideo:Button"}
// and the buttons call "OnClickWatchVideo" and "CloseButtonClicked".
class NotEnoughToBuyPanel : public ShowHidable, public INotEnoughToBuyPanel {
public:
    const std::function<void()>& WatchVideoToUnLockAdapter() const override {
        return _watchVideoToUnLockAdapter;
    }
    void SetWatchVideoToUnLockAdapter(std::function<void()> adapter) override;
    bool UnlockWithVideo() const override;
    void SetUnlockWithVideo(bool unlockWithVideo) override;
    // Null once an item that is a scene object's component is gone.
    IItem* Item() const override { return _item.Get(); }
    void SetItem(IItem* item) override { _item = InterfaceRef<IItem>(item); }
    bool IsActive() const;

    // Closes at once, without the animation.
    void CloseButtonClicked();
    // Runs the video adapter, then hides.
    void OnClickWatchVideo();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Update() override;

private:
    platform::Ref<platform::Button> _watchVideoButton;
    InterfaceRef<IItem> _item;
    std::function<void()> _watchVideoToUnLockAdapter;
};
