#include "menu/GunSelectionPanel.h"

#include "app/GameManager.h"
#include "app/LoadingPanel.h"
#include "app/PopUpPanel.h"
#include "app/SceneEvent.h"
#include "app/SharedUIManager.h"
#include "app/SimulatorStage.h"
#include "builder/ItemPurchaseHandler.h"
#include "builder/StatsPanel.h"
#include "menu/DailyRewardPanel.h"
#include "menu/GunIcons.h"
#include "menu/GunSelectionUIManager.h"
#include "menu/GunTileUI.h"
#include "menu/GunsManager.h"
#include "menu/SpecialOfferPanel.h"
#include "persistence/GlobalHandler.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/Animator.h"
#include "platform/Application.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiText.h"
#include "services/AdsManager.h"
#include "services/AnalyticManager.h"
#include "tutorial/TutorialManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {
// An empty reference is passed over, so widgets the content leaves out need no test at each call.
void Show(const platform::Ref<platform::SceneObject>& object, bool shown) {
    if (platform::SceneObject* target = object.Get()) target->SetActive(shown);
}
} // namespace

void GunSelectionPanel::Awake() {
    GunsManager* guns = GunsManager::Instance();
    if (!guns) throw platform::Error("The gun selection needs a GunsManager in the scene");
    _guns = guns->Guns().Guns();
    const int total = static_cast<int>(_guns.size());
    // The window opens around the remembered gun, or the first when there is none.
    const std::size_t remembered = guns->Guns().IndexOf(PrefManager::GetString(LastOrCurrentSelectGunId));
    // Puts the remembered gun in the middle of the window: were TileBufferSize 5, gun 10 would
    // give a start of 10 - 2 = 8. The start goes below 0 for the first guns and is handed on as it
    // is.
    const int start =
        remembered < guns->Guns().Count() ? static_cast<int>(remembered) - TileBufferSize / 2 : 0;
    _tileBuffer.emplace(
        total, TileBufferSize, [this](int index) { return MakeTile(index); },
        [this](TileSlot& slot) { DropTile(slot); }, start);
    // The subscriptions are kept in _buttons, since they capture this panel and must not outlast
    // it.
    if (platform::Button* next = _nextBtn.Get())
        _buttons.emplace_back(next->Click, [this] { OnClickNext(); });
    if (platform::Button* previous = _prevBtn.Get())
        _buttons.emplace_back(previous->Click, [this] { OnClickPrevious(); });
}

void GunSelectionPanel::Start() {
    if (!Core::TutorialManager::HasUserDecidedAboutTutorial() && !ResourceManager::IsBasicTutorialCompleted())
        StartRoutine(AskAboutTutorial());
    // A remembered gun the catalogue no longer has: the first gun.
    const std::string remembered = PrefManager::GetString(LastOrCurrentSelectGunId);
    const auto found =
        std::find_if(_guns.begin(), _guns.end(), [&](const auto& gun) { return gun->Id() == remembered; });
    SetSelectedIndex(found == _guns.end() ? 0 : static_cast<int>(found - _guns.begin()));
    _initialized = true;
    if (_specialOfferPanel && SpecialOfferDue()) StartRoutine(RunSpecialOffer());
}

platform::Routine GunSelectionPanel::AskAboutTutorial() {
    // Asked over the menu itself: the loading screen's Continue (or an ad) comes first.
    co_await platform::Until{[] {
        const SharedUIManager* shared = SharedUIManager::Instance();
        const ::LoadingPanel* loading = shared ? shared->LoadingPanel() : nullptr;
        const platform::SceneObject* ads = shared ? shared->ShowingAdsPanel() : nullptr;
        return !(loading && loading->Object().ActiveInHierarchy()) && !(ads && ads->ActiveInHierarchy());
    }};
    ::PopUpPanel* popUp = SharedUIManager::PopUpPanel();
    if (!popUp || Core::TutorialManager::HasUserDecidedAboutTutorial()) co_return;
    popUp->ShowAsConfirmation("Start Tutorial?",
                              "Do you want us to help you how to upgrade your first weapon?",
                              [](bool yes) { Core::TutorialManager::SetAllowTutorial(yes); });
}

// The manager is tested for null before its own state is asked for; without one no offer is due.
bool GunSelectionPanel::SpecialOfferDue() {
    AdsManager* ads = AdsManager::Instance();
    return ads && AdsManager::IsAdsAvaliable(AdsManager::VideoType::RewardedInterstitial) &&
           !ads->ShowingAds() && !ads->UserDeclineWatchRewInt();
}

platform::Routine GunSelectionPanel::RunSpecialOffer() {
    // The menu opens the reward calendar in the same first frame: the offer waits its turn behind it, so
    // that its countdown does not start a video the player cannot see coming.
    co_await platform::NextFrame{};
    // The calendar is looked up anew at each check, since it may appear or go while the routine
    // waits. No manager or no calendar counts as closed.
    co_await platform::Until{[] {
        const GunSelection::UIManager* ui = GunSelection::UIManager::Instance();
        const DailyRewardPanel* calendar = ui ? ui->DailyRewardPanel() : nullptr;
        return !calendar || !calendar->Showing();
    }};
    ::SpecialOfferPanel* offer = _specialOfferPanel.Get();
    // Fetched after the wait, because the offer may have gone in the meantime.
    if (!offer) co_return;
    // Subscribed before the offer is shown, so its timer cannot end unheard.
    _specialOfferEnd = platform::Subscription(offer->TimerEnd, [this] { OnSpecialOfferTimerEnd(); });
    offer->Show(true, {});
}

void GunSelectionPanel::OnSpecialOfferTimerEnd() {
    // Dropped first, so that a further TimerEnd does not start a second video for the same offer.
    _specialOfferEnd = {};
    AdsManager* ads = AdsManager::Instance();
    const ::SpecialOfferPanel* offer = _specialOfferPanel.Get();
    if (!ads || !offer) return;
    // The amount is copied into the callback, which therefore needs neither this panel nor the
    // offer when the video ends. The coins are read at that moment, so changes made during the
    // video are kept.
    ads->ShowAds(AdsManager::VideoType::RewardedInterstitial, [amount = offer->RewardAmount()](bool watched) {
        if (watched) ResourceManager::SetCoins(ResourceManager::Coins() + amount);
    });
}

// Asked every frame, because GunIcons::Get gives null while a gun's template is loading; the icon
// then appears by itself once it can be drawn.
void GunSelectionPanel::Update() {
    ShowIcon(_previousIcon.Get(), _selectedIndex - 1);
    ShowIcon(_nextIcon.Get(), _selectedIndex + 1);
}

void GunSelectionPanel::ShowIcon(platform::UiImage* image, int index) {
    if (!image) return;
    std::shared_ptr<platform::Texture> icon;
    bool loaded = false;
    // The neighbours are always in the window; the more-guns page has no icon.
    if (const TileSlot* slot = _tileBuffer ? _tileBuffer->GetItemIfLoaded(index, loaded) : nullptr)
        if (const GunTileUI* tile = slot->tile.Get(); tile && tile->GunDetails())
            icon = GunIcons::Get(Engine(), *tile->GunDetails());
    // Both setters are called only on a change, as this runs each frame. Without an icon the image
    // is switched off.
    if (image->Sprite() != icon) image->SetSprite(icon);
    if (image->Object().ActiveSelf() != (icon != nullptr)) image->Object().SetActive(icon != nullptr);
}

// Slots with an empty gunId were already given up by DropTile, so their guns are not removed a
// second time. After the reset, Tiles and ShowIcon find no buffer and do nothing with tiles.
void GunSelectionPanel::OnDestroy() {
    // The previews go with the scene; their templates are let go now.
    if (_tileBuffer)
        for (TileSlot& slot : _tileBuffer->CurrentItems())
            if (GunsManager* guns = GunsManager::Instance(); guns && !slot.gunId.empty())
                guns->RemoveGun(slot.gunId);
    _tileBuffer.reset();
}

// Each GetGun here is matched by one RemoveGun, in DropTile or OnDestroy. The index must be a
// valid one in _guns, as it is not checked.
GunSelectionPanel::TileSlot GunSelectionPanel::MakeTile(int index) {
    const GunDetails& details = *_guns[static_cast<std::size_t>(index)];
    TileSlot slot;
    slot.gunId = details.Id();
    std::shared_ptr<GunDetailsTask> task = GunsManager::Instance()->GetGun(slot.gunId);
    platform::SceneObject& made = Engine().Instantiate(_tilePrefab, _content.Get());
    made.SetName("Tile_" + slot.gunId);
    const float scale = details.SelectionScale();
    made.Transform().SetLocalScale({scale, scale, 1});
    GunTileUI* tile = made.GetComponent<GunTileUI>();
    slot.tile = platform::Ref<GunTileUI>(tile);
    // Listening starts before the tile receives its gun.
    slot.clicked =
        platform::Subscription(tile->Clicked, [this](GunTileUI& clicked) { OnTileClicked(clicked); });
    tile->SetGunDetails(task);
    return slot;
}

// The click subscription goes first, so the tile cannot call back while it is taken down. The
// gunId is cleared last, since RemoveGun needs it and an empty one marks the slot as released.
void GunSelectionPanel::DropTile(TileSlot& slot) {
    slot.clicked.Reset();
    if (GunsManager* guns = GunsManager::Instance()) guns->RemoveGun(slot.gunId);
    if (GunTileUI* tile = slot.tile.Get()) Engine().Destroy(tile->Object());
    slot.gunId.clear();
}

std::vector<GunTileUI*> GunSelectionPanel::Tiles() const {
    std::vector<GunTileUI*> tiles;
    if (_tileBuffer)
        for (const TileSlot& slot : _tileBuffer->CurrentItems())
            if (GunTileUI* tile = slot.tile.Get()) tiles.push_back(tile);
    return tiles;
}

// Null on the more-guns page, so callers must test it before use.
const GunDetails* GunSelectionPanel::CurrentGun() const {
    return _selectedIndex >= 0 && _selectedIndex < static_cast<int>(_guns.size())
               ? _guns[static_cast<std::size_t>(_selectedIndex)].get()
               : nullptr;
}

// The upper bound is n itself, not n - 1. With 12 guns, 0 to 11 are guns and 12 is the more-guns
// page; 15 becomes 12 and -1 becomes 0.
void GunSelectionPanel::SetSelectedIndex(int value) {
    const int n = static_cast<int>(_guns.size());
    value = std::clamp(value, 0, n);
    _selectedIndex = value;
    if (value < n) {
        Show(_moreGunsTileUI, false);
        if (_statusPanel) _statusPanel->Object().SetActive(true);
        TileSlot* slot = _tileBuffer->Get(value);
        // Must be set before the loop below, which leaves on only the tile equal to it. Without a
        // slot the reference is empty and the whole window is switched off.
        _currentTile = slot ? slot->tile : platform::Ref<GunTileUI>();
        for (GunTileUI* tile : Tiles()) tile->SetActive(tile == _currentTile.Get());
        const GunDetails& gun = *_guns[static_cast<std::size_t>(value)];
        if (StatsPanel* stats = _statusPanel.Get()) {
            std::vector<StatsAndDifference> shown;
            for (const Stat& stat : gun.BaseStats()) shown.push_back({stat, 0});
            // The first gun's stats come at once; later ones run over from the last gun's.
            const bool animate = _initialized && stats->Stats() && stats->Stats()->size() == shown.size();
            // The run-over is used only between lists of equal length. Going from a gun with four
            // stats to one with three resets them instead.
            if (animate)
                stats->SetStats(shown, _statsSpeed);
            else
                stats->ResetStats(shown);
        }
        if (platform::UiText* name = _nameTxt.Get()) name->SetText(gun.Name());
        // Written for guns only, so leaving from the more-guns page still brings the player back
        // to the last gun seen.
        PrefManager::SetString(LastOrCurrentSelectGunId, gun.Id());
        RefreshNavigation();
        RefreshLockDetails();
    } else {
        Show(_moreGunsTileUI, true);
        for (GunTileUI* tile : Tiles()) tile->SetActive(false);
        _currentTile = {};
        // The lock widgets are hidden by hand here, because RefreshLockDetails returns at once
        // when there is no current gun.
        Show(_lockEffect, false);
        if (_statusPanel) _statusPanel->Object().SetActive(false);
        Show(_watchVideoGroup, false);
        Show(_unLockCoinsGroup, false);
        Show(_openBtn, false);
        if (platform::UiText* name = _nameTxt.Get()) name->SetText("");
        RefreshNavigation();
    }
}

// "Next" stays on at the last gun, as one more step leads to the more-guns page: with 12 guns it
// is on at index 11 and off at 12.
void GunSelectionPanel::RefreshNavigation() {
    if (platform::Button* next = _nextBtn.Get())
        next->SetInteractable(_selectedIndex < static_cast<int>(_guns.size()));
    if (platform::Button* previous = _prevBtn.Get()) previous->SetInteractable(_selectedIndex > 0);
}

// False on the more-guns page, where there is no gun to be locked.
bool GunSelectionPanel::CurrentGunLocked() const {
    const GunDetails* gun = CurrentGun();
    return gun && GlobalHandler::IsItemLocked(*gun);
}

void GunSelectionPanel::RefreshLockDetails() {
    const GunDetails* gun = CurrentGun();
    if (!gun) return;
    const bool locked = GlobalHandler::IsItemLocked(*gun);
    const ::LockDetails& terms = gun->LockDetails();
    Show(_lockEffect, locked);
    // The two ways to unlock are independent: a gun may offer both, or neither when it has no
    // video unlock and a price of 0.
    Show(_watchVideoGroup, locked && terms.hasVideoUnLock);
    Show(_unLockCoinsGroup, locked && terms.coins > 0);
    Show(_openBtn, !locked);
    if (!locked) return;
    // Shows progress: one video watched out of three reads "1/3".
    if (platform::UiText* videos = _watchVideoTxt.Get())
        videos->SetText(std::to_string(GlobalHandler::WatchedVideoCountForItem(*gun)) + "/" +
                        std::to_string(terms.unLockVideoCount));
    if (platform::UiText* coins = _unLockCoinsTxt.Get()) coins->SetText(std::to_string(terms.coins));
}

// Presses the tile itself instead of opening the gun directly. On the more-guns page _currentTile
// is empty and nothing happens.
void GunSelectionPanel::OnClickOpen() {
    if (GunTileUI* tile = _currentTile.Get()) tile->OnBtnClick();
}

void GunSelectionPanel::OnTileClicked(GunTileUI& tile) {
    // A locked gun, a preview still on its way, or a gun already on its way out stays put.
    if (_opening || CurrentGunLocked() || !tile.Gun() || !tile.GunDetails()) return;
    // Set before the routine starts, so a second press during the click effect is turned away.
    _opening = true;
    StartRoutine(OpenWhenEffectEnds(tile.GunDetails()->GunDetails().Id()));
}

// The id is taken by value: the routine goes on after its caller has returned, when a reference to
// the caller's temporary string would dangle. Without an animator the gun opens with no wait.
platform::Routine GunSelectionPanel::OpenWhenEffectEnds(std::string gunId) {
    if (platform::Animator* effect = _effectOnClickAnimator.Get()) {
        effect->SetTrigger("Click");
        // The state machine takes the trigger after this frame's updates.
        co_await platform::NextFrame{};
        // The reference is tested again after each frame. If the animator goes away, the wait ends
        // and the gun still opens.
        while (_effectOnClickAnimator && _effectOnClickAnimator->NormalizedTime() <= 0.99f)
            co_await platform::NextFrame{};
    }
    OpenGun(gunId);
}

void GunSelectionPanel::OpenGun(const std::string& gunId) {
    if (Engine().Scenes().Exists("Build")) {
        GameManager::LoadBuildScene(gunId);
        return;
    }
    // Without a "Build" scene the simulator is opened directly. The gun's id is handed over in
    // both places before the load is asked for.
    GameManager::BuildLoadGunDetails().gunId = gunId;
    SimulatorStage::ChooseGun(gunId);
    GameManager::LoadScene("Simulator", false);
}

void GunSelectionPanel::ShowNoAds() {
    if (::PopUpPanel* popUp = SharedUIManager::PopUpPanel())
        popUp->ShowAsInfo("No Ads",
                          "No ads at this time. \n Please check your internet connection or try again later",
                          nullptr);
}

void GunSelectionPanel::OnClickAddMoreCoins() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads || !AdsManager::IsAdsAvaliable(AdsManager::VideoType::Rewarded)) return ShowNoAds();
    // Captures nothing, so the reward is paid even if the panel has gone by the time the video
    // ends. Without a ResourceManager there is no amount to add and the coins stay as they are.
    ads->ShowAds(AdsManager::VideoType::Rewarded, [](bool success) {
        const ResourceManager* resources = ResourceManager::Instance();
        if (success && resources)
            ResourceManager::SetCoins(ResourceManager::Coins() + resources->WatchVideoCoins());
    });
}

void GunSelectionPanel::OnClickWatchVideo() {
    const GunDetails* gun = CurrentGun();
    if (!gun) return;
    if (!AdsManager::IsAdsAvaliable(AdsManager::VideoType::Rewarded)) return ShowNoAds();
    // The flow may end after the menu is gone: it holds its own copy of the entry.
    ItemPurchaseHandler().WatchVideoForItem(
        std::make_shared<GunDetails>(*gun),
        [panel = platform::Ref<GunSelectionPanel>(this), id = gun->Id()](bool unlocked, int) {
            // Once the panel is gone, both the refresh and the analytics event are skipped.
            // Otherwise the widgets are refreshed even without an unlock, so that a changed video
            // count, say from "1/3" to "2/3", is shown.
            if (!panel) return;
            panel->RefreshNavigation();
            panel->RefreshLockDetails();
            if (unlocked)
                AnalyticManager::CustomEvent(AnalyticManager::GunUnLocked, {{"Id", id}, {"Type", "Videos"}});
        });
}

void GunSelectionPanel::OnClickCoinUnLock() {
    const GunDetails* gun = CurrentGun();
    if (!gun) return;
    ItemPurchaseHandler().BuyTheItemWithCoins(
        std::make_shared<GunDetails>(*gun),
        [panel = platform::Ref<GunSelectionPanel>(this), id = gun->Id()](bool unlocked) {
            // Unlike the video flow, a purchase that did not unlock the gun leaves the widgets
            // untouched.
            if (!unlocked || !panel) return;
            panel->RefreshNavigation();
            panel->RefreshLockDetails();
            AnalyticManager::CustomEvent(AnalyticManager::GunUnLocked, {{"Id", id}, {"Type", "Coins"}});
        },
        false, true);
}

void GunSelectionPanel::MoreApps() {
    // The flag goes up before the page is opened, so whatever reads it during the switch already
    // finds it set.
    AdsManager::VisitingMyLinks() = true;
    platform::Application::OpenURL(Engine(), _developerPage);
}

void GunSelectionPanel::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["SelectedIndex"] = _selectedIndex;
    // An empty id together with a SelectedIndex equal to the number of guns means the more-guns
    // page.
    state["GunId"] = CurrentGun() ? CurrentGun()->Id() : "";
    state["Locked"] = CurrentGunLocked();
    state["TileWindowStart"] = TileWindowStart();
    state["Tiles"] = Tiles().size();
}

void GunSelectionPanel::Register(platform::ComponentRegistry& registry) {
    registry.Register<GunSelectionPanel>(
        "GunSelectionPanel", [](GunSelectionPanel& panel, platform::FieldReader& fields) {
            fields.Require("_tilePrefab", panel._tilePrefab);
            // MakeTile uses the tile's GunTileUI without a null test and relies on this check: a
            // template lacking the component is refused when the content is read.
            fields.CheckTemplateBuilds(
                "_tilePrefab", panel._tilePrefab, [](platform::SceneObject& root) -> std::string {
                    return root.GetComponent<GunTileUI>() ? "" : "the tile has no GunTileUI";
                });
            fields.Read("_content", panel._content);
            fields.Require("_nextBtn", panel._nextBtn);
            fields.Require("_prevBtn", panel._prevBtn);
            fields.Require("_statusPanel", panel._statusPanel);
            // The texts, groups and icons read with Read may be left out of the content, so code
            // that uses them must keep testing for an empty reference.
            fields.Read("_watchVideoTxt", panel._watchVideoTxt);
            fields.Read("_unLockCoinsTxt", panel._unLockCoinsTxt);
            fields.Read("_watchVideoGroup", panel._watchVideoGroup);
            fields.Read("_unLockCoinsGroup", panel._unLockCoinsGroup);
            fields.Read("_lockEffect", panel._lockEffect);
            fields.Read("_moreGunsTileUI", panel._moreGunsTileUI);
            fields.Read("_effectOnClickAnimator", panel._effectOnClickAnimator);
            fields.Read("_nameTxt", panel._nameTxt);
            fields.Read("_openBtn", panel._openBtn);
            fields.Read("_previousIcon", panel._previousIcon);
            fields.Read("_nextIcon", panel._nextIcon);
            fields.Read("_specialOfferPanel", panel._specialOfferPanel);
            fields.Read("_statsSpeed", panel._statsSpeed);
            fields.Require("_developerPage", panel._developerPage);
        });
    SceneEvent::RegisterCall<GunSelectionPanel>("OnClickOpen", [](GunSelectionPanel& p) { p.OnClickOpen(); });
    SceneEvent::RegisterCall<GunSelectionPanel>("OnClickAddMoreCoins",
                                                [](GunSelectionPanel& p) { p.OnClickAddMoreCoins(); });
    SceneEvent::RegisterCall<GunSelectionPanel>("OnClickWatchVideo",
                                                [](GunSelectionPanel& p) { p.OnClickWatchVideo(); });
    SceneEvent::RegisterCall<GunSelectionPanel>("OnClickCoinUnLock",
                                                [](GunSelectionPanel& p) { p.OnClickCoinUnLock(); });
    SceneEvent::RegisterCall<GunSelectionPanel>("MoreApps", [](GunSelectionPanel& p) { p.MoreApps(); });
}
