// The ad network's waterfalls: each format loads the ad unit of its current tier and walks down the tiers
// on failure. The network answers on its callback thread: flags are set there, everything else moves to
// the main thread.
#include "persistence/PrefManager.h"
#include "platform/Engine.h"
#include "platform/services/AdMediation.h"
#include "platform/services/AdNetwork.h"
#include "services/AdsManager.h"

using platform::AdFormat;

namespace {
// Three hours, measured from the click that set off the blackout.
constexpr double BannerBlackoutSeconds = 10800;
constexpr int BannerClicksForBlackout = 3;
} // namespace

// Casting const away is sound here because this overload runs only on a non-const manager, so the
// waterfall it returns is itself non-const.
AdsManager::Waterfall& AdsManager::WaterfallOf(AdFormat format) {
    return const_cast<Waterfall&>(static_cast<const AdsManager*>(this)->WaterfallOf(format));
}

const AdsManager::Waterfall& AdsManager::WaterfallOf(AdFormat format) const {
    switch (format) {
    case AdFormat::Interstitial: return _interstitialTiers;
    case AdFormat::Rewarded: return _rewardedTiers;
    case AdFormat::RewardedInterstitial: return _rewardedInterstitialTiers;
    case AdFormat::AppOpen: return _appOpenTiers;
    case AdFormat::Banner: return _bannerTiers;
    }
    return _interstitialTiers;
}

int AdsManager::TierIndex(AdFormat format) const { return WaterfallOf(format).index; }
const std::vector<AdIDWithFloor>& AdsManager::Tiers(AdFormat format) const {
    return WaterfallOf(format).tiers;
}

// Steps one tier down, or returns false and leaves the index on the last tier. With three tiers
// the index goes 0, 1, 2 and then stays at 2, which is how TryAgain recognises a finished walk. An
// empty list has Last() at -1 and returns false at once.
bool AdsManager::NextTier(AdFormat format) {
    Waterfall& waterfall = WaterfallOf(format);
    if (waterfall.index >= waterfall.Last()) return false;
    ++waterfall.index;
    return true;
}

// A walk that ended without an ad starts again from the top; one under way is left to finish.
void AdsManager::TryAgain(AdFormat format) {
    Waterfall& waterfall = WaterfallOf(format);
    std::shared_ptr<platform::FullScreenAd> held;
    switch (format) {
    case AdFormat::Interstitial: held = _interstitial; break;
    case AdFormat::Rewarded: held = _rewarded; break;
    case AdFormat::RewardedInterstitial: held = _rewardedInterstitial; break;
    case AdFormat::AppOpen: held = _appOpen; break;
    case AdFormat::Banner: break;
    }
    // A banner has no FullScreenAd to hold, so its loaded flag stands in for one.
    const bool loaded = format == AdFormat::Banner ? _isBannerLoaded : static_cast<bool>(held);
    // With three tiers, index 1 means the walk still has tiers to try and is left alone; index 2
    // with nothing held restarts it from 0.
    if (loaded || waterfall.index < waterfall.Last()) return;
    waterfall.index = 0;
    switch (format) {
    case AdFormat::Interstitial: LoadInterstitial(); break;
    case AdFormat::Rewarded: LoadRewarded(); break;
    case AdFormat::RewardedInterstitial: LoadRewardedInterstitial(); break;
    case AdFormat::AppOpen: LoadAppOpen(); break;
    case AdFormat::Banner: LoadBanner(); break;
    }
}

bool AdsManager::IsInterstitialReady() const { return _interstitial && _interstitial->CanShowAd(); }

// Drops the held ad before asking for another, so IsInterstitialReady is false until the new one
// arrives. Needs at least one tier, since Unit() reads the list at the current index.
void AdsManager::LoadInterstitial() {
    if (_interstitial) _interstitial->Destroy();
    _interstitial = nullptr;
    Network().Load(
        AdFormat::Interstitial, _interstitialTiers.Unit(), Request(),
        [this, alive = std::weak_ptr<bool>(_alive)](std::shared_ptr<platform::FullScreenAd> ad, auto error) {
            // The request can outlive the manager. The weak flag is tested before any member is
            // touched, and being weak it does not itself keep the flag alive.
            if (!alive.lock()) return;
            if (ad && !error) {
                _interstitial = ad;
                // Back to the top, so the next load asks for the highest floor first, whichever
                // tier filled this time.
                _interstitialTiers.index = 0;
                HookInterstitial(ad);
                return;
            }
            // A failed tier loads the next one, and that answer comes back here, so the walk goes
            // on one request at a time. When the tiers run out, the mediation service is asked for
            // an interstitial instead.
            OnMainThread([this] {
                if (NextTier(AdFormat::Interstitial))
                    LoadInterstitial();
                else
                    LoadMediation(true, false);
            });
        });
}

void AdsManager::HookInterstitial(const std::shared_ptr<platform::FullScreenAd>& ad) {
    ad->OnAdFullScreenContentOpened = [this] { SetShowingAds(true); };
    ad->OnAdFullScreenContentClosed = [this] {
        SetShowingAds(false);
        // Runs a frame later, after this handler has returned, because LoadInterstitial destroys
        // the very ad that is reporting its closing.
        OnMainThread([this] {
            Complete(true);
            SetOverlay(false, 0);
            ResetAdsCount();
            _interstitialTiers.index = 0;
            LoadInterstitial();
        });
    };
    ad->OnAdClicked = [this] { OnMainThread([] { VisitingMyLinks() = true; }); };
    // An ad that could not be shown answers false and leaves the ad counters as they were, unlike
    // a closed one; both then reload from the top tier.
    ad->OnAdFullScreenContentFailed = [this](const platform::AdError&) {
        SetShowingAds(false);
        OnMainThread([this] {
            SetOverlay(false, 0);
            Complete(false);
            _interstitialTiers.index = 0;
            LoadInterstitial();
        });
    };
}

void AdsManager::LoadRewarded() {
    // Cleared before the old ad is destroyed, so IsLoadedRewarded does not report an ad that is
    // already gone.
    _isLoadedRewarded = false;
    if (_rewarded) _rewarded->Destroy();
    _rewarded = nullptr;
    Network().Load(
        AdFormat::Rewarded, _rewardedTiers.Unit(), Request(),
        [this, alive = std::weak_ptr<bool>(_alive)](std::shared_ptr<platform::FullScreenAd> ad, auto error) {
            if (!alive.lock()) return;
            if (ad && !error) {
                _rewarded = ad;
                _rewardedTiers.index = 0;
                _isLoadedRewarded = true;
                HookRewarded(ad);
                return;
            }
            // Unlike the interstitial walk, this one does not turn to mediation after its last
            // tier. It stops there, and TryAgain can start it over.
            OnMainThread([this] {
                if (NextTier(AdFormat::Rewarded)) LoadRewarded();
            });
        });
}

// No handler here answers true. Closing answers false, which counts only if the reward has not
// answered first, so a video closed early still gives its caller an answer.
void AdsManager::HookRewarded(const std::shared_ptr<platform::FullScreenAd>& ad) {
    ad->OnAdFullScreenContentOpened = [this] { SetShowingAds(true); };
    ad->OnAdFullScreenContentClosed = [this] {
        SetShowingAds(false);
        OnMainThread([this] {
            ResetAdsCount();
            Complete(false); // nothing when the reward already answered
            _isLoadedRewarded = false;
            _rewardedTiers.index = 0;
            LoadRewarded();
        });
    };
    ad->OnAdFullScreenContentFailed = [this](const platform::AdError&) {
        SetShowingAds(false);
        OnMainThread([this] {
            Complete(false);
            _rewardedTiers.index = 0;
            LoadRewarded();
        });
    };
    ad->OnAdClicked = [this] { OnMainThread([] { VisitingMyLinks() = true; }); };
}

void AdsManager::LoadRewardedInterstitial() {
    // Checked on every tier, because a failed load comes back through this method: declining the
    // offer also ends a walk already under way.
    if (_userDeclineWatchRewInt) return;
    _isLoadedRewInt = false;
    Network().Load(
        AdFormat::RewardedInterstitial, _rewardedInterstitialTiers.Unit(), Request(),
        [this, alive = std::weak_ptr<bool>(_alive)](std::shared_ptr<platform::FullScreenAd> ad, auto error) {
            if (!alive.lock()) return;
            if (ad && !error) {
                _rewardedInterstitial = ad;
                _rewardedInterstitialTiers.index = 0;
                _isLoadedRewInt = true;
                HookRewardedInterstitial(ad);
                OnMainThread([this] { ResetAdsCount(); });
                return;
            }
            OnMainThread([this] {
                if (NextTier(AdFormat::RewardedInterstitial)) LoadRewardedInterstitial();
            });
        });
}

void AdsManager::HookRewardedInterstitial(const std::shared_ptr<platform::FullScreenAd>& ad) {
    ad->OnAdFullScreenContentOpened = [this] { SetShowingAds(true); };
    // Closing answers the caller and clears the loaded flag but requests no new ad; of these
    // handlers only the failure one reloads. The showing flag drops on the main thread, after the
    // answer has been given.
    ad->OnAdFullScreenContentClosed = [this] {
        OnMainThread([this] {
            Complete(false);
            _isLoadedRewInt = false;
            SetShowingAds(false);
        });
    };
    ad->OnAdFullScreenContentFailed = [this](const platform::AdError&) {
        SetShowingAds(false);
        OnMainThread([this] {
            Complete(false);
            _isLoadedRewInt = false;
            _rewardedInterstitialTiers.index = 0;
            LoadRewardedInterstitial();
        });
    };
    ad->OnAdClicked = [this] { OnMainThread([] { VisitingMyLinks() = true; }); };
}

void AdsManager::LoadAppOpen() {
    // A start counter of 0 or 1 loads nothing, so app-open ads can load from a count of 2 on. Both
    // conditions are tested again for each tier and after each shown ad, since those reloads pass
    // through here.
    if (PrefManager::GetInt(GAME_START_COUNTER, 0) <= 1 || AppOpenABlocked()) return;
    Network().Load(
        AdFormat::AppOpen, _appOpenTiers.Unit(), Request(),
        [this, alive = std::weak_ptr<bool>(_alive)](std::shared_ptr<platform::FullScreenAd> ad, auto error) {
            if (!alive.lock()) return;
            if (ad && !error) {
                _appOpen = ad;
                _appOpenTiers.index = 0;
                HookAppOpen(ad);
                OnMainThread([this] { _loadTime = UtcNow(); });
                return;
            }
            OnMainThread([this] {
                if (NextTier(AdFormat::AppOpen)) LoadAppOpen();
            });
        });
}

void AdsManager::HookAppOpen(const std::shared_ptr<platform::FullScreenAd>& ad) {
    ad->OnAdFullScreenContentOpened = [this] { SetShowingAds(true); };
    // Shared by closing and failure, which need the same treatment: no caller waits for an
    // app-open ad, so nothing is completed. The pointer is released a frame later because the ad
    // owns this handler, and freeing it here could destroy the handler while it runs.
    const auto dropAndReload = [this] {
        SetShowingAds(false);
        OnMainThread([this] {
            _appOpen = nullptr;
            _appOpenTiers.index = 0;
            LoadAppOpen();
        });
    };
    ad->OnAdFullScreenContentClosed = dropAndReload;
    ad->OnAdFullScreenContentFailed = [dropAndReload](const platform::AdError&) { dropAndReload(); };
    ad->OnAdClicked = [this] { OnMainThread([] { VisitingMyLinks() = true; }); };
}

// The banner loads on the main thread.
void AdsManager::LoadBanner() {
    // After a blackout stamped at 10:00, loads are refused until 13:00. The time is kept in the
    // preferences, so the pause also holds after a restart.
    if (SecondsSince(UtcNow(), PrefManager::GetTime(ShowTimeBanner)) < BannerBlackoutSeconds) return;
    if (_bannerView) _bannerView->Destroy();
    _bannerView = Network().CreateBannerView(_bannerTiers.Unit(), platform::AdPosition::Top);
    // Hooked before LoadAd, so that even an immediate answer finds its handlers in place.
    HookBanner();
    _bannerView->LoadAd(Request());
    // A banner may load ahead of being wanted; it stays hidden until the showing flag is set.
    if (!_isBannerShowing) _bannerView->Hide();
}

void AdsManager::HookBanner() {
    // The view stores these handlers, so capturing it strongly would make a cycle that keeps it
    // alive.
    std::weak_ptr<platform::BannerView> weakView = _bannerView;
    _bannerView->OnBannerAdLoaded = [this, weakView] {
        OnMainThread([this, weakView] {
            auto view = weakView.lock();
            // A view replaced while its answer was waiting for the main thread must not overwrite
            // the size of the current one.
            if (!view || view != _bannerView) return;
            _bannerTiers.index = 0;
            _bannerWidth = view->GetWidthInPixels();
            _bannerHeight = view->GetHeightInPixels();
            _isBannerLoaded = true;
            if (_isBannerShowing) view->Show();
            // Raised last, because listeners read the size and flags set above.
            OnBannerShowUpdate().Raise();
        });
    };
    _bannerView->OnBannerAdLoadFailed = [this](const platform::AdError&) {
        // Deferred because LoadBanner destroys the view that is reporting the failure and builds a
        // new one for the next tier.
        OnMainThread([this] {
            _isBannerLoaded = false;
            if (NextTier(AdFormat::Banner)) LoadBanner();
        });
    };
    _bannerView->OnAdFullScreenContentOpened = [this] {
        OnMainThread([this] {
            VisitingMyLinks() = true;
            // Opened full-screen content counts as a click on the banner: the first two only mark
            // the outside visit, the third also stamps the time and hides the banner.
            if (++_banerClickCont >= BannerClicksForBlackout) {
                PrefManager::SetTime(ShowTimeBanner, UtcNow());
                HideBanner();
            }
        });
    };
    _bannerView->OnAdFullScreenContentClosed = [this] { OnMainThread([] { VisitingMyLinks() = false; }); };
}
