#pragma once

#include <functional>

class IItem;

// The panel that tells the player the coins are short and may offer a video instead (it shows and hides
// as a ShowHidable).
class INotEnoughToBuyPanel {
public:
    virtual ~INotEnoughToBuyPanel() = default;

    // Run when the player chooses the video.
    virtual const std::function<void()>& WatchVideoToUnLockAdapter() const = 0;
    virtual void SetWatchVideoToUnLockAdapter(std::function<void()> adapter) = 0;
    // Whether the watch-video button is shown.
    virtual bool UnlockWithVideo() const = 0;
    virtual void SetUnlockWithVideo(bool unlockWithVideo) = 0;
    virtual IItem* Item() const = 0;
    virtual void SetItem(IItem* item) = 0;
};
