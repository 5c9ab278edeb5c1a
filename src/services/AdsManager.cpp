/*
 * Decides when ads are shown and keeps the state around them: which formats are loaded, whether
 * one is on the screen, and who waits for its result. Init starts the ad network, whose callback
 * leads to StartLoading; after that, scene loads, app state changes and calls to ShowAds ask for
 * ads. Counters and timestamps kept in PrefManager space them out. ShowAds stores the caller's
 * callback until Complete answers it, and _showingAds marks the time between. Where the network
 * has no interstitial or rewarded ad, mediation is asked. Reward callbacks return to the game
 * through OnMainThread.
 */
#include "services/AdsManager.h"

#include "app/LoadingPanel.h"
#include "app/PopUpPanel.h"
#include "app/SharedUIManager.h"
#include "core/CommonExtension.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/services/AdMediation.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ConsentManagement.h"
#include "platform/services/OutsideServices.h"
#include "platform/ui/CanvasGroup.h"
#include "services/GDPRStatus.h"
#include "services/ServicesConfig.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

using platform::AdFormat;

namespace {
constexpr double RewIntGapSeconds = 4 * 60;
constexpr double AppOpenBlackoutSeconds = 3200;
constexpr double AppOpenLifetimeSeconds = 4 * 3600;
constexpr double AppOpenGapSeconds = 80;
constexpr double BannerBlackoutSeconds = 10800;

// Pairs floors and units by position, so the floors may not outnumber the units: {100, 50, 40, 2}
// puts the floor 2 on units[3].
std::vector<AdIDWithFloor> Tiers(const ServicesConfig::TierUnits& units, std::initializer_list<int> floors) {
    std::vector<AdIDWithFloor> tiers;
    std::size_t i = 0;
    for (const int floor : floors) tiers.push_back({floor, units[i++]});
    return tiers;
}

bool ObjectActive(const platform::SceneObject* object) { return object && object->ActiveInHierarchy(); }
} // namespace

AdsManager::AdsManager() = default;

void AdsManager::OnInit() {
    Singleton<AdsManager>::OnInit();
    // The tiers, highest floor first, with the build's ad units.
    const ServicesConfig& config = ServicesConfig::Of(Engine());
    _rewardedInterstitialTiers.tiers = ::Tiers(config.rewardedInterstitial, {100, 50, 40, 2});
    _interstitialTiers.tiers = ::Tiers(config.interstitial, {100, 50, 40, 2});
    _bannerTiers.tiers = ::Tiers(config.banner, {100, 50, 40, 2});
    _appOpenTiers.tiers = ::Tiers(config.appOpen, {100, 50, 30, 2});
    _rewardedTiers.tiers = ::Tiers(config.rewarded, {100, 50, 30, 2});
    _testIds = config.testDeviceIds;
    _mediationAppKey = config.mediationAppKey;
}

platform::IAdNetwork& AdsManager::Network() const {
    return platform::OutsideServices::Of(Engine()).AdNetwork();
}

platform::IAdMediation& AdsManager::Mediation() const {
    return platform::OutsideServices::Of(Engine()).AdMediation();
}

// Personalised ads only for a player who agreed to them: on the game's own pop-up, or on the consent
// service's form (or where no consent is needed).
platform::AdRequest AdsManager::Request() const {
    // The answer on the game's own pop-up comes first; the consent service counts only while that
    // is UNKNOWN. Obtained alone is not enough, as the form can be finished without agreeing to
    // personal ads. AdRequest takes the opposite flag, so a personal choice yields
    // AdRequest{false}.
    const GDPRConsent choice = GDPRStatus::ConsentState();
    const platform::IConsentManagement& consent = platform::OutsideServices::Of(Engine()).ConsentManagement();
    bool personal =
        choice == GDPRConsent::PERSONAL_CONSENT || choice == GDPRConsent::AUTOMATIC_PERSONAL_CONSENT;
    if (choice == GDPRConsent::UNKNOWN) {
        personal =
            consent.Status() == platform::ConsentStatus::NotRequired ||
            (consent.Status() == platform::ConsentStatus::Obtained && consent.PersonalizedAdsConsented());
    }
    return platform::AdRequest{!personal};
}

// The action runs on the next frame, and only if _alive still exists by then, which is what lets
// callers capture this. The weak pointer does not prolong anything's life.
void AdsManager::OnMainThread(std::function<void()> action) {
    Network().RunOnNextFrame([alive = std::weak_ptr<bool>(_alive), action = std::move(action)] {
        if (alive.lock()) action();
    });
}

void AdsManager::Complete(bool result) {
    // The callback is taken out before it is called, so it is answered at most once and a new one
    // stored during the call is not wiped.
    if (auto completed = std::exchange(_onUserRewardedAction, {})) completed(result);
}

void AdsManager::SetIsBannerShowing(bool showing) {
    _isBannerShowing = showing;
    OnBannerShowUpdate().Raise();
}

DateTime AdsManager::UtcNow() const { return DateTime::FromSystemClock(Engine().Clock().UtcNow()); }
DateTime AdsManager::LocalNow() const { return DateTime::FromSystemClock(Engine().Clock().LocalNow()); }

// Negative when then lies ahead of now, for instance after the clock was set back; the checks
// below treat such a time as inside a gap or blackout.
double AdsManager::SecondsSince(DateTime now, DateTime then) {
    return static_cast<double>(now.Ticks() - then.Ticks()) / static_cast<double>(DateTime::TicksPerSecond);
}

int AdsManager::RandomRange(int minInclusive, int maxExclusive) {
    // The distribution includes both ends, hence the - 1: RandomRange(3, 6) gives 3, 4 or 5.
    // minInclusive must be below maxExclusive.
    std::uniform_int_distribution<int> pick(minInclusive, maxExclusive - 1);
    return pick(CommonExtension::Generator());
}

// Answers still on their way find no handlers: nothing reaches a manager that is gone.
void AdsManager::OnDestroy() {
    for (const auto& ad : {_interstitial, _rewarded, _rewardedInterstitial, _appOpen}) {
        if (!ad) continue;
        ad->OnAdFullScreenContentOpened = {};
        ad->OnAdFullScreenContentClosed = {};
        ad->OnAdImpressionRecorded = {};
        ad->OnAdClicked = {};
        ad->OnAdFullScreenContentFailed = {};
        ad->OnAdPaid = {};
    }
    if (_bannerView) {
        _bannerView->OnBannerAdLoaded = {};
        _bannerView->OnBannerAdLoadFailed = {};
        _bannerView->OnAdFullScreenContentOpened = {};
        _bannerView->OnAdFullScreenContentClosed = {};
        _bannerView->OnAdClicked = {};
    }
}

void AdsManager::Init() {
    if (_inilized) return;
    // AppOpenABlocked holds app-open ads back until this count is 3. It stands after the guard, so
    // a repeated Init does not raise it.
    PrefManager::SetInt(GAME_START_COUNTER, PrefManager::GetInt(GAME_START_COUNTER, 0) + 1);
    platform::IAdNetwork& network = Network();
    network.SetTestDeviceIds(_testIds);
    network.SetAppPauseOnBackground(true);
    network.SetAppStateChanged([alive = std::weak_ptr<bool>(_alive), this](platform::AppState state) {
        if (alive.lock()) OnAppStateChanged(state == platform::AppState::Foreground);
    });
    _inilized = true;
    network.Initialize([this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.lock()) return;
        // On the callback thread: the loads start on the main thread.
        OnMainThread([this] { StartRoutine(StartLoading()); });
    });
}

platform::Routine AdsManager::StartLoading() {
    LoadAppOpen();
    LoadInterstitial();
    co_await platform::Seconds{4.f};
    LoadBanner();
    LoadRewarded();
}

// Asking has a side effect: a no also sets off a reload of that format, so a later question may
// get a yes. Mediation is asked even when the internet is not reachable; rewarded interstitials
// have no such fallback. Without a manager the answer is false.
bool AdsManager::IsAdsAvaliable(VideoType type) {
    AdsManager* ads = Instance();
    if (!ads) return false;
    const bool online = ads->Network().InternetReachable();
    switch (type) {
    case VideoType::Interstitial:
        if ((online && ads->IsInterstitialReady()) || ads->Mediation().IsInterstitialReady()) return true;
        ads->ForceReloadInterstitial();
        return false;
    case VideoType::Rewarded:
        if ((online && ads->_isLoadedRewarded) || ads->Mediation().IsRewardedVideoAvailable()) return true;
        ads->ForceReloadRewarded();
        return false;
    case VideoType::RewardedInterstitial:
        if (online &&
            SecondsSince(ads->UtcNow(), PrefManager::GetTime(LastTimeRewIntAdShowed)) > RewIntGapSeconds &&
            ads->_isLoadedRewInt)
            return true;
        ads->TryAgain(AdFormat::RewardedInterstitial);
        return false;
    }
    return false;
}

void AdsManager::ShowAds(VideoType type, std::function<void(bool)> completed) {
    // One ad at a time: a request while another is on the screen is answered at once and leaves the
    // showing one's answer in place.
    if (_showingAds) {
        if (completed) completed(false);
        return;
    }
    // A branch below that shows nothing must put the flag back, or later requests would be turned
    // down.
    SetShowingAds(true);
    switch (type) {
    case VideoType::RewardedInterstitial:
        _onUserRewardedAction = std::move(completed);
        if (!_rewardedInterstitial) {
            SetShowingAds(false);
            Complete(false);
            return;
        }
        PrefManager::SetTime(LastTimeRewIntAdShowed, UtcNow());
        _rewardedInterstitial->Show([this, alive = std::weak_ptr<bool>(_alive)](const platform::AdReward&) {
            if (!alive.lock()) return;
            OnMainThread([this] {
                Complete(true);
                SetShowingAds(false);
                _isLoadedRewInt = false;
            });
        });
        return;
    case VideoType::Rewarded:
        if (_isLoadedRewarded && _rewarded) {
            // completed is moved only in the branches that show an ad; the last branch still holds
            // it and answers false itself.
            _onUserRewardedAction = std::move(completed);
            _rewarded->Show([this, alive = std::weak_ptr<bool>(_alive)](const platform::AdReward&) {
                if (!alive.lock()) return;
                OnMainThread([this] {
                    Complete(true);
                    ResetAdsCount();
                });
            });
        } else if (Mediation().IsRewardedVideoAvailable()) {
            _onUserRewardedAction = std::move(completed);
            Mediation().ShowRewardedVideo();
        } else {
            SetShowingAds(false);
            if (completed) completed(false);
        }
        return;
    case VideoType::Interstitial:
        if (IsAdsAvaliable(VideoType::Interstitial)) {
            _onUserRewardedAction = std::move(completed);
            ShowInterstitalWithLoadingPanel();
        } else {
            SetShowingAds(false);
            if (completed) completed(false);
        }
        return;
    }
}

// Rewarded and app-open ads call this too, which puts off the next interstitial: the main-activity
// counter starts again at 3 to 5, the game-over one at 3.
void AdsManager::ResetAdsCount() {
    PrefManager::SetInt(InMainActivity, RandomRange(3, 6));
    PrefManager::SetInt(GameOverLeft, 3);
}

// A stored 3 becomes 2, 1 and 0 over three calls, and the third goes on to the ad. This method
// leaves the counter at 0, so when the last interstitial is too recent, the next call tries again.
void AdsManager::ShowAdsInMainActivity() {
    if (_startCount < 5) return;
    int left = PrefManager::GetInt(InMainActivity, RandomRange(3, 6));
    if (left > 0) PrefManager::SetInt(InMainActivity, --left);
    if (left > 0) return;
    if (SecondsSince(UtcNow(), PrefManager::GetTime(LastInterstitalShowedTime)) > 50)
        ShowAds(VideoType::Interstitial, {});
}

// The counters are drawn anew, as 3 or 4, only once ShowAds has been called. When no ad is ready
// or the 60 seconds are not over, GameOverLeftToShowAds stays at 0 and the next call tries again.
void AdsManager::ShowInSR() {
    int left = PrefManager::GetInt(GameOverLeftToShowAds, 3);
    if (left > 0) PrefManager::SetInt(GameOverLeftToShowAds, --left);
    if (left > 0 || !IsAdsAvaliable(VideoType::Interstitial)) return;
    if (SecondsSince(UtcNow(), PrefManager::GetTime(LastInterstitalShowedTime)) <= 60) return;
    ShowAds(VideoType::Interstitial, {});
    PrefManager::SetInt(InMainActivity, RandomRange(3, 5));
    PrefManager::SetInt(GameOverLeftToShowAds, RandomRange(3, 5));
}

void AdsManager::OnGameOver() {
    int left = PrefManager::GetInt(GameOverLeft, 4);
    if (left > 0) PrefManager::SetInt(GameOverLeft, --left);
    if (left > 0 || !IsAdsAvaliable(VideoType::Interstitial)) return;
    if (SecondsSince(UtcNow(), PrefManager::GetTime(LastInterstitalShowedTime)) <= 50) return;
    ShowAds(VideoType::Interstitial, {});
    ResetAdsCount();
}

// IsAdsAvaliable may call this often, so it goes ahead at most once per LOAD_TRY_TIMEOUT seconds.
// Network and mediation are each reloaded only if they have no interstitial.
void AdsManager::ForceReloadInterstitial() {
    const DateTime now = LocalNow();
    if (now <= _timeWhenTryAdsLoaded) return;
    _timeWhenTryAdsLoaded =
        DateTime(now.Ticks() + static_cast<std::int64_t>(LOAD_TRY_TIMEOUT) * DateTime::TicksPerSecond);
    if (!IsInterstitialReady()) TryAgain(AdFormat::Interstitial);
    if (!Mediation().IsInterstitialReady()) LoadMediation(true, false);
}

void AdsManager::ForceReloadRewarded() {
    const DateTime now = LocalNow();
    if (now <= _timeWhenTryAdsLoadedRew) return;
    _timeWhenTryAdsLoadedRew =
        DateTime(now.Ticks() + static_cast<std::int64_t>(LOAD_TRY_TIMEOUT_Rew) * DateTime::TicksPerSecond);
    OnMainThread([this] {
        // With no rewarded ad held and the tier index at Last() or beyond, loading starts over
        // from the highest floor; otherwise mediation is asked to load.
        if (!_isLoadedRewarded && !_rewarded && _rewardedTiers.index >= _rewardedTiers.Last()) {
            _rewardedTiers.index = 0;
            LoadRewarded();
        } else {
            LoadMediation(false, true);
        }
    });
    if (!Mediation().IsRewardedVideoAvailable()) LoadMediation(false, true);
}

// App-open ads.
bool AdsManager::AppOpenABlocked() const {
    // DisableAOAToShow sets off both conditions: the counter goes to 0, so three more counted Init
    // calls are needed, and the 3200 seconds start. Both must be over before an app-open ad may
    // show.
    return PrefManager::GetInt(GAME_START_COUNTER, 0) < 3 ||
           SecondsSince(UtcNow(), PrefManager::GetTime(LastTimeAppOpenAdShowed)) < AppOpenBlackoutSeconds;
}

bool AdsManager::IsAppOpenAdAvailable() const {
    SharedUIManager* ui = SharedUIManager::Instance();
    // A loaded ad counts as expired after four hours. The 80-second gap keeps quick switches
    // between apps from bringing up an ad each time.
    return _appOpen && SecondsSince(UtcNow(), _loadTime) < AppOpenLifetimeSeconds && !_showingAds &&
           !AppOpenABlocked() && !(ui && ObjectActive(ui->ShowingAdsPanel())) &&
           SecondsSince(UtcNow(), PrefManager::GetTime(LastTimeAOShowed)) > AppOpenGapSeconds;
}

// Needs _appOpen to be set, so both callers ask IsAppOpenAdAvailable first. The time and the
// counters are written before the ad opens.
void AdsManager::ShowAppOpenAd() {
    HideBanner();
    PrefManager::SetTime(LastTimeAOShowed, UtcNow());
    SetShowingAds(true);
    ResetAdsCount();
    _appOpen->Show();
}

void AdsManager::OnAppStateChanged(bool foreground) {
    Mediation().OnApplicationPause(!foreground);
    if (!foreground) return;
    // When VisitingMyLinks is set, this return shows no ad and uses the flag up, so the next one
    // is treated as usual. Mediation has heard of the change before either early return.
    if (VisitingMyLinks()) {
        VisitingMyLinks() = false;
        return;
    }
    if (IsAppOpenAdAvailable()) ShowAppOpenAd();
}

bool AdsManager::TryShowAppOpenOnStart() {
    if (IsAppOpenAdAvailable()) {
        ShowAppOpenAd();
        return true;
    }
    TryAgain(AdFormat::AppOpen);
    return false;
}

void AdsManager::DisableAOAToShow() {
    PrefManager::SetTime(LastTimeAppOpenAdShowed, UtcNow());
    PrefManager::SetInt(AOAClickCont, 0);
    PrefManager::SetInt(GAME_START_COUNTER, 0);
}

void AdsManager::SetUserDeclineWatchRewInt(bool declined) {
    _userDeclineWatchRewInt = declined;
    // Declining starts the same four-minute gap as watching; passing false clears the flag but
    // leaves the time.
    if (declined) PrefManager::SetTime(LastTimeRewIntAdShowed, UtcNow());
}

bool AdsManager::CanShowAndLoadRewInt() const {
    return !_userDeclineWatchRewInt &&
           SecondsSince(UtcNow(), PrefManager::GetTime(LastTimeRewIntAdShowed)) > RewIntGapSeconds;
}

void AdsManager::TryLoadRewInt() { LoadRewardedInterstitial(); }

// Interstitial presentation behind the showing-ads cover.
void AdsManager::ShowInterstitalWithLoadingPanel() {
    // Written before the cover comes up, so the gaps in ShowAdsInMainActivity, ShowInSR and
    // OnGameOver also count an attempt that ends without an ad.
    PrefManager::SetTime(LastInterstitalShowedTime, UtcNow());
    StartRoutine(InterstitialPresentation());
}

void AdsManager::SetOverlay(bool active, float alpha) {
    SharedUIManager* ui = SharedUIManager::Instance();
    if (!ui) return;
    // The alpha goes first, so the panel does not appear with the alpha of its last use.
    if (platform::CanvasGroup* group = ui->ShowingAdsCanvasGroup()) group->SetAlpha(alpha);
    if (platform::SceneObject* panel = ui->ShowingAdsPanel()) panel->SetActive(active);
}

platform::Routine AdsManager::Fade(float from, float to, float duration) {
    float t = 0;
    while (t < 1) {
        // A fade from 0 to 0.4 over 0.2 seconds with a frame of 0.05 seconds moves t to 0.25 and
        // alpha to 0.1. The min below stops a long last frame from passing the target; a DeltaTime
        // of 0 holds the fade.
        t += Engine().Clock().DeltaTime() / duration;
        SetOverlay(true, from + std::min(t, 1.f) * (to - from));
        co_await platform::NextFrame{};
    }
}

platform::Routine AdsManager::InterstitialPresentation() {
    SetOverlay(true, 0);
    co_await Fade(0, 0.4f, 0.2f);
    co_await Fade(0.4f, 1, 0.4f);
    co_await platform::Seconds{0.5f};
    // About 1.1 seconds have gone since the request, so readiness is checked again rather than
    // assumed.
    ShowReadyInterstitialOrGiveUp();
}

// Goes around ShowAds, so it sets _showingAds itself and stores no callback; the cover comes up at
// full alpha instead of fading in.
void AdsManager::ShowIntestitialAfterContinue() {
    SetShowingAds(true);
    PrefManager::SetTime(LastInterstitalShowedTime, UtcNow());
    StartRoutine(ContinuePresentation());
}

platform::Routine AdsManager::ContinuePresentation() {
    SetShowingAds(true);
    ResetAdsCount();
    SetOverlay(true, 1);
    co_await platform::Seconds{1.f};
    ShowReadyInterstitialOrGiveUp();
}

void AdsManager::ShowReadyInterstitialOrGiveUp() {
    if (IsInterstitialReady()) {
        _interstitial->Show();
        StartRoutine(HideOverlayLater(1));
    } else if (Mediation().IsInterstitialReady()) {
        Mediation().ShowInterstitial();
    } else {
        // The ad went away while the cover came up: nothing is left on the screen, and the request is
        // answered.
        SetOverlay(false, 0);
        SetShowingAds(false);
        Complete(false);
    }
}

platform::Routine AdsManager::HideOverlayLater(float seconds) {
    co_await platform::Seconds{seconds};
    SetOverlay(false, 0);
}

// Banner.
void AdsManager::ShowBanner() {
    const bool blackout =
        SecondsSince(UtcNow(), PrefManager::GetTime(ShowTimeBanner)) < BannerBlackoutSeconds;
    if (_isBannerLoaded && _bannerView && !blackout) {
        // Show is skipped for a banner already up, but OnBannerShowUpdate is raised either way.
        if (!_isBannerShowing) _bannerView->Show();
        SetIsBannerShowing(true);
    } else {
        SetIsBannerShowing(false);
        TryAgain(AdFormat::Banner);
    }
}

void AdsManager::HideBanner() {
    if (_bannerView) _bannerView->Hide();
    SetIsBannerShowing(false);
}

void AdsManager::OnLevelFinishedLoading(platform::Scene& scene, platform::LoadSceneMode mode) {
    Singleton<AdsManager>::OnLevelFinishedLoading(scene, mode);
    // Counted before ShowAdsInMainActivity reads it, so the fifth scene load is the first that can
    // bring an ad there.
    ++_startCount;
    const std::string& name = scene.Name();
    SharedUIManager* ui = SharedUIManager::Instance();
    const bool gestureHighlight = ObjectActive(SharedUIManager::GestureHighlightPanel());
    const bool uiHighlight = ObjectActive(SharedUIManager::UIHighlightPanel());
    if (_lastSceneName == "Build" && name == "MainMenu" && !gestureHighlight) ShowAdsInMainActivity();
    const bool toMenu = name == "MainMenu" || name == "Build" || name == "LevelChooser";
    const bool fromMenu =
        _lastSceneName == "ShootingRange" || _lastSceneName == "Build" || _lastSceneName == "MainMenu";
    if (toMenu && fromMenu) {
        const auto* panel = ui ? ui->LoadingPanel() : nullptr;
        const bool loadingPanel = panel && panel->Object().ActiveInHierarchy();
        // The tutorial's choice: the preference "AllowTutorial", present once the player has answered.
        const bool tutorialDone =
            ResourceManager::IsBasicTutorialCompleted() || !PrefManager::GetBool("AllowTutorial", false);
        // Without the key GetBool gives false and tutorialDone comes out true, so the key itself
        // is checked: a player who has not answered yet gets no banner.
        const bool decided = PrefManager::HasKey("AllowTutorial");
        if (!loadingPanel && tutorialDone && decided && !gestureHighlight && !uiHighlight) ShowBanner();
    }
    _lastSceneName = name;
}

void AdsManager::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["Inilized"] = _inilized;
    state["ShowingAds"] = _showingAds;
    state["IsLoadedRewarded"] = _isLoadedRewarded;
    state["IsLoadedRewardedInterstitial"] = _isLoadedRewInt;
    state["IsBannerLoaded"] = _isBannerLoaded;
    state["IsBannerShowing"] = _isBannerShowing;
    state["StartCount"] = _startCount;
}

void AdsManager::Register(platform::ComponentRegistry& registry) {
    // No fields are read from content: the ad units and test ids come from ServicesConfig in
    // OnInit.
    registry.Register<AdsManager>("AdsManager");
}
