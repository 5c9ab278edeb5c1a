// The ad mediation service: the fallback for interstitials and rewarded videos. Its events arrive on its
// callback thread; what touches the game goes through the main-thread dispatcher.
#include "core/MainThreadDispatcher.h"
#include "platform/services/AdMediation.h"
#include "platform/services/AdNetwork.h"
#include "services/AdsManager.h"

namespace {
// The dispatcher when the scene has one; else the ad network's next frame.
void Dispatch(std::weak_ptr<bool> alive, std::function<void()> action,
              const std::function<void(std::function<void()>)>& fallback) {
    auto guarded = [alive, action = std::move(action)] {
        if (alive.lock()) action();
    };
    if (MainThreadDispatcher::Exists())
        MainThreadDispatcher::Instance().Enqueue(std::move(guarded));
    else
        fallback(std::move(guarded));
}
} // namespace

// Initialises the service on first use (that first call loads nothing), else loads what is not ready.
bool AdsManager::LoadMediation(bool interstitial, bool rewarded) {
    platform::IAdMediation& mediation = Mediation();
    if (!_mediationInitialized) {
        mediation.SetManualLoadRewardedVideo(true);
        mediation.Init(_mediationAppKey, {"REWARDED_VIDEO", "INTERSTITIAL"});
        _mediationInitialized = true;
        return false;
    }
    if (interstitial && !mediation.IsInterstitialReady()) mediation.LoadInterstitial();
    if (rewarded && !mediation.IsRewardedVideoAvailable()) mediation.LoadRewardedVideo();
    return true;
}

void AdsManager::OnEnable() { SubscribeMediation(); }

void AdsManager::OnDisable() { _mediationEvents.clear(); }

void AdsManager::SubscribeMediation() {
    // A copy that removes itself as a duplicate never listens.
    if (Instance() != this) return;
    platform::IAdMediation& m = Mediation();
    const std::weak_ptr<bool> alive = _alive;
    const auto main = [this, alive](std::function<void()> action) {
        Dispatch(alive, std::move(action),
                 [this](std::function<void()> work) { Network().RunOnNextFrame(std::move(work)); });
    };
    const auto on = [this](platform::Event<>& event, std::function<void()> handler) {
        _mediationEvents.emplace_back(event, std::move(handler));
    };
    _mediationEvents.clear();
    on(m.InitializationCompleted, [this] { Mediation().ShouldTrackNetworkState(true); });
    on(m.InterstitialOpened, [this] { SetShowingAds(true); });
    on(m.InterstitialClosed, [this, main] {
        main([this] {
            ResetAdsCount();
            SetShowingAds(false);
            SetOverlay(false, 0);
            Complete(true);
        });
    });
    on(m.InterstitialShowFailed, [this, main] {
        SetShowingAds(false);
        main([this] {
            Complete(false);
            SetOverlay(false, 0);
        });
    });
    on(m.InterstitialClicked, [main] { main([] { VisitingMyLinks() = true; }); });
    on(m.RewardedVideoOpened, [this] { SetShowingAds(true); });
    on(m.RewardedVideoStarted, [this] { SetShowingAds(true); });
    on(m.RewardedVideoEnded, [this] { SetShowingAds(false); });
    on(m.RewardedVideoClosed, [this, main] {
        SetShowingAds(false);
        main([this] {
            ResetAdsCount();
            Complete(false); // nothing when the reward already answered
        });
    });
    on(m.RewardedVideoRewarded, [this, main] {
        SetShowingAds(false);
        main([this] { Complete(true); });
    });
    on(m.RewardedVideoShowFailed, [this, main] {
        SetShowingAds(false);
        main([this] { Complete(false); });
    });
    on(m.RewardedVideoClicked, [main] { main([] { VisitingMyLinks() = true; }); });
}
