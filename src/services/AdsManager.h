#pragma once

#include "core/ClassWide.h"
#include "core/Singleton.h"
#include "persistence/DateTime.h"
#include "platform/Event.h"
#include "platform/Routine.h"
#include "services/AdIDWithFloor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class BannerView;
class ComponentRegistry;
class FullScreenAd;
class IAdMediation;
class IAdNetwork;
struct AdError;
struct AdRequest;
enum class AdFormat;
} // namespace platform

// The one place the game asks for advertisements. Every network format walks a waterfall of ad units
// from the highest floor down until one fills; interstitials and rewarded videos fall back on the ad
// mediation service. Unrequested ads (app-open on return to the game, interstitials between scenes and
// after missions, the banner on menu scenes) are held back by counters and time caps kept in the
// preferences. Each request gets exactly one answer. Lives across scene loads. Content:
//   {"type": "AdsManager"}
class AdsManager : public Singleton<AdsManager> {
public:
    enum class VideoType { Interstitial = 0, Rewarded = 1, RewardedInterstitial = 2 };

    static constexpr const char* GAME_START_COUNTER = "GAME_START_COUNTER";
    static constexpr const char* LastTimeAOShowed = "LastTimeAOShowed";
    static constexpr const char* LastTimeAppOpenAdShowed = "LastTimeAppOpenAdShowed";
    static constexpr const char* AOAClickCont = "AOAClickCont";
    static constexpr const char* ShowTimeBanner = "ShowTimeBanner";
    static constexpr const char* LastInterstitalShowedTime = "LastInterstitalShowedTime";
    static constexpr const char* LastTimeRewIntAdShowed = "LastTimeRewIntAdShowed";
    static constexpr const char* InMainActivity = "InMainActivity";
    static constexpr const char* GameOverLeft = "GameOverLeft";
    static constexpr const char* GameOverLeftToShowAds = "GameOverLeftToShowAds";
    static constexpr double LOAD_TRY_TIMEOUT = 90;     // seconds
    static constexpr double LOAD_TRY_TIMEOUT_Rew = 90; // seconds
    static constexpr int BannerPosition = 0;           // the top of the screen

    AdsManager();

    // Once, from the start-up, after the consent step: prepares the ad network and starts loading.
    void Init();
    bool Inilized() const { return _inilized; }

    static bool IsAdsAvaliable(VideoType type);
    // `completed` gets exactly one answer: true when the ad was watched (rewarded) or closed
    // (interstitial), false when there was none, it failed, or it was closed before its reward.
    void ShowAds(VideoType type, std::function<void(bool)> completed);
    void ShowInSR();
    void OnGameOver();
    void ShowIntestitialAfterContinue();
    bool TryShowAppOpenOnStart();
    void TryLoadRewInt();
    void DisableAOAToShow();
    void ShowBanner();
    void HideBanner();

    bool UserDeclineWatchRewInt() const { return _userDeclineWatchRewInt; }
    void SetUserDeclineWatchRewInt(bool declined);
    // The rewarded-interstitial offer may be made: the player has not declined it in this run and the last
    // one is more than 4 minutes ago.
    bool CanShowAndLoadRewInt() const;
    bool IsLoadedRewardedInterstitial() const { return _isLoadedRewInt; }
    bool IsLoadedRewarded() const { return _isLoadedRewarded; }
    bool ShowingAds() const { return _showingAds; }
    bool IsBannerShowing() const { return _isBannerShowing; }
    bool IsBannerLoaded() const { return _isBannerLoaded; }
    float BannerWidth() const { return _bannerWidth; }
    float BannerHeight() const { return _bannerHeight; }
    int BanerClickCont() const { return _banerClickCont; }
    int StartCount() const { return _startCount; }
    const std::vector<std::string>& TestIds() const { return _testIds; }
    // The tier each network waterfall stands at.
    int TierIndex(platform::AdFormat format) const;
    const std::vector<AdIDWithFloor>& Tiers(platform::AdFormat format) const;

    // Set by whatever opens an outside link, so that coming back shows no app-open ad.
    static bool& VisitingMyLinks() { return _visitingMyLinks.Get(); }
    static platform::Event<>& OnBannerShowUpdate() { return _onBannerShowUpdate.Get(); }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnInit() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLevelFinishedLoading(platform::Scene& scene, platform::LoadSceneMode mode) override;

private:
    struct Waterfall {
        std::vector<AdIDWithFloor> tiers;
        int index = 0;
        int Last() const { return static_cast<int>(tiers.size()) - 1; }
        const std::string& Unit() const { return tiers[static_cast<std::size_t>(index)].AdUnitID; }
    };

    platform::IAdNetwork& Network() const;
    platform::IAdMediation& Mediation() const;
    platform::AdRequest Request() const;
    // Runs on the main thread at the next frame, unless this manager is gone by then.
    void OnMainThread(std::function<void()> action);
    void Complete(bool result);
    void SetShowingAds(bool showing) { _showingAds = showing; }
    void SetIsBannerShowing(bool showing);
    DateTime UtcNow() const;
    DateTime LocalNow() const;
    static double SecondsSince(DateTime now, DateTime then);
    static int RandomRange(int minInclusive, int maxExclusive);

    // Waterfalls (AdsManagerWaterfalls.cpp).
    void LoadInterstitial();
    void LoadRewarded();
    void LoadRewardedInterstitial();
    void LoadAppOpen();
    void LoadBanner();
    void TryAgain(platform::AdFormat format);
    bool NextTier(platform::AdFormat format);
    bool IsInterstitialReady() const;
    void HookInterstitial(const std::shared_ptr<platform::FullScreenAd>& ad);
    void HookRewarded(const std::shared_ptr<platform::FullScreenAd>& ad);
    void HookRewardedInterstitial(const std::shared_ptr<platform::FullScreenAd>& ad);
    void HookAppOpen(const std::shared_ptr<platform::FullScreenAd>& ad);
    void HookBanner();
    Waterfall& WaterfallOf(platform::AdFormat format);
    const Waterfall& WaterfallOf(platform::AdFormat format) const;

    // Mediation (AdsManagerMediation.cpp).
    bool LoadMediation(bool interstitial, bool rewarded);
    void SubscribeMediation();

    // Caps and presentation (AdsManager.cpp).
    platform::Routine StartLoading();
    void ResetAdsCount();
    void ForceReloadInterstitial();
    void ForceReloadRewarded();
    void ShowAdsInMainActivity();
    bool AppOpenABlocked() const;
    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd();
    void OnAppStateChanged(bool foreground);
    void ShowInterstitalWithLoadingPanel();
    platform::Routine InterstitialPresentation();
    platform::Routine ContinuePresentation();
    void ShowReadyInterstitialOrGiveUp();
    platform::Routine Fade(float from, float to, float duration);
    platform::Routine HideOverlayLater(float seconds);
    void SetOverlay(bool active, float alpha);

    Waterfall _interstitialTiers, _rewardedTiers, _rewardedInterstitialTiers, _appOpenTiers, _bannerTiers;
    std::shared_ptr<platform::FullScreenAd> _interstitial, _rewarded, _rewardedInterstitial, _appOpen;
    bool _isLoadedRewarded = false;
    bool _isLoadedRewInt = false;
    DateTime _loadTime;
    std::shared_ptr<platform::BannerView> _bannerView;
    bool _isBannerLoaded = false;
    bool _isBannerShowing = false;
    float _bannerWidth = 0;
    float _bannerHeight = 0;
    int _banerClickCont = 0;
    bool _showingAds = false;
    bool _inilized = false;
    bool _mediationInitialized = false;
    std::function<void(bool)> _onUserRewardedAction;
    DateTime _timeWhenTryAdsLoaded, _timeWhenTryAdsLoadedRew;
    int _startCount = 0;
    std::string _lastSceneName;
    bool _userDeclineWatchRewInt = false;
    std::vector<std::string> _testIds;
    std::string _mediationAppKey;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::vector<platform::Subscription> _mediationEvents;

    static inline ClassWide<bool> _visitingMyLinks;
    static inline ClassWide<platform::Event<>> _onBannerShowUpdate;
};
