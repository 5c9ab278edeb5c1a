#pragma once

#include "core/ArrayBuffer.h"
#include "core/ClassWide.h"
#include "menu/GunDetails.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ObjectTemplate.h"
#include "platform/Routine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Animator;
class Button;
class ComponentRegistry;
class UiImage;
class UiText;
} // namespace platform

class GunTileUI;
class SpecialOfferPanel;
class StatsPanel;

// The main menu's gun selection: one gun of the catalogue at a time as a live preview, paged with the
// previous and next buttons (the page after the last gun tells of more guns to come), with its name,
// stats and lock state and the ways to unlock it. At most three previews exist at once: the selected
// gun's and its neighbours', so that paging shows the next gun at once. Opening an unlocked gun takes it
// to the bench. With a rewarded interstitial on hand it offers it as the special offer, once the reward
// calendar is out of the way. Content:
//   {"type": "GunSelectionPanel", "_tilePrefab": "ui/GunTile.json", "_content": "@/Tiles",
//    "_nextBtn": "@Next:Button", "_prevBtn": "@Previous:Button", "_statusPanel": "@Stats:StatsPanel",
//    "_watchVideoTxt": "@Unlock/Video/Count:Text", "_unLockCoinsTxt": "@Unlock/Coins/Price:Text",
//    "_watchVideoGroup": "@Unlock/Video", "_unLockCoinsGroup": "@Unlock/Coins", "_lockEffect": "@Lock",
//    "_moreGunsTileUI": "@MoreGuns", "_effectOnClickAnimator": "@ClickEffect:Animator",
//    "_nameTxt": "@Name:Text", "_openBtn": "@Open", "_previousIcon": "@Previous/Icon:Image",
//    "_nextIcon": "@Next/Icon:Image", "_specialOfferPanel": "@/Rewards/SpecialOffer:SpecialOfferPanel",
//    "_statsSpeed": 1.5, "_developerPage": "https://..."}
class GunSelectionPanel : public platform::Component {
public:
    // The preference that remembers the gun last shown.
    static constexpr const char* LastOrCurrentSelectGunId = "LastOrCurrentSelectGunId1.0";
    // How many previews live at once.
    static constexpr int TileBufferSize = 3;

    // 0 ... n - 1 for the n guns, n for the more-guns page.
    int SelectedIndex() const { return _selectedIndex; }
    void SetSelectedIndex(int value);
    GunTileUI* CurrentTile() const { return _currentTile.Get(); }
    const std::vector<std::shared_ptr<const GunDetails>>& Guns() const { return _guns; }
    // The selected gun; null on the more-guns page.
    const GunDetails* CurrentGun() const;
    bool Initialized() const { return _initialized; }
    // The previews alive now, in catalogue order, and the first position the window holds.
    std::vector<GunTileUI*> Tiles() const;
    int TileWindowStart() const { return _tileBuffer ? _tileBuffer->StartIndex() : 0; }

    void OnClickNext() { SetSelectedIndex(_selectedIndex + 1); }
    void OnClickPrevious() { SetSelectedIndex(_selectedIndex - 1); }
    // The open button: as a tap on the selected gun's preview.
    void OnClickOpen();
    void OnClickAddMoreCoins();
    void OnClickWatchVideo();
    void OnClickCoinUnLock();
    ::SpecialOfferPanel* SpecialOfferPanel() const { return _specialOfferPanel.Get(); }
    void MoreApps();

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    // The neighbours' icons on the paging buttons, as their templates arrive.
    void Update() override;
    void OnDestroy() override;

private:
    struct TileSlot {
        platform::Ref<GunTileUI> tile;
        std::string gunId;
        platform::Subscription clicked;
    };
    TileSlot MakeTile(int index);
    void DropTile(TileSlot& slot);
    void RefreshNavigation();
    void RefreshLockDetails();
    void OnTileClicked(GunTileUI& tile);
    platform::Routine OpenWhenEffectEnds(std::string gunId);
    // Into the build scene, or onto the simulator's bench while the game has no build scene.
    void OpenGun(const std::string& gunId);
    bool CurrentGunLocked() const;
    // A new player is asked once whether to take the tutorial; the answer is kept.
    platform::Routine AskAboutTutorial();
    void ShowNoAds();
    // A rewarded interstitial on hand, none showing, and the player has not turned the offer down.
    static bool SpecialOfferDue();
    // Shows the special offer once the reward calendar is closed; its end plays the ad for its coins.
    platform::Routine RunSpecialOffer();
    void OnSpecialOfferTimerEnd();
    void ShowIcon(platform::UiImage* image, int index);

    platform::ObjectTemplate _tilePrefab;
    platform::Ref<platform::SceneObject> _content;
    platform::Ref<platform::Button> _nextBtn;
    platform::Ref<platform::Button> _prevBtn;
    platform::Ref<StatsPanel> _statusPanel;
    platform::Ref<platform::UiText> _watchVideoTxt;
    platform::Ref<platform::UiText> _unLockCoinsTxt;
    platform::Ref<platform::SceneObject> _watchVideoGroup;
    platform::Ref<platform::SceneObject> _unLockCoinsGroup;
    platform::Ref<platform::SceneObject> _lockEffect;
    platform::Ref<platform::SceneObject> _moreGunsTileUI;
    platform::Ref<platform::Animator> _effectOnClickAnimator;
    platform::Ref<platform::UiText> _nameTxt;
    platform::Ref<platform::SceneObject> _openBtn;
    platform::Ref<platform::UiImage> _previousIcon;
    platform::Ref<platform::UiImage> _nextIcon;
    platform::Ref<::SpecialOfferPanel> _specialOfferPanel;
    platform::Subscription _specialOfferEnd;
    float _statsSpeed = 1.5f;
    std::string _developerPage;

    std::vector<std::shared_ptr<const GunDetails>> _guns;
    int _selectedIndex = 0;
    std::optional<ArrayBuffer<TileSlot>> _tileBuffer;
    platform::Ref<GunTileUI> _currentTile;
    bool _initialized = false;
    bool _opening = false;
    std::vector<platform::Subscription> _buttons;
};
