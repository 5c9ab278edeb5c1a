#pragma once

#include "platform/Event.h"

#include <string>
#include <vector>

namespace platform {

// The ad mediation service: interstitials and rewarded videos behind one application key. Its events are
// raised on its callback thread.
class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    virtual void SetManualLoadRewardedVideo(bool manual) = 0;
    // `adUnits`: "REWARDED_VIDEO", "INTERSTITIAL".
    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual void ShouldTrackNetworkState(bool track) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;

    Event<> InitializationCompleted;
    Event<> InterstitialReady, InterstitialLoadFailed, InterstitialShowSucceeded, InterstitialShowFailed,
        InterstitialClicked, InterstitialOpened, InterstitialClosed;
    Event<> RewardedVideoOpened, RewardedVideoClosed, RewardedVideoStarted, RewardedVideoEnded,
        RewardedVideoRewarded, RewardedVideoShowFailed, RewardedVideoClicked;
    Event<bool> RewardedVideoAvailabilityChanged;
};

} // namespace platform
