/*
 * Keeps the state behind the offline mediation service: its settings, the ready flags, the load
 * counters and the test screen it opened. Calls from the game post work to the pump, and the
 * answers write the flags that the getters here read back. Further accessors show state that the
 * IAdMediation interface does not offer.
 */
#pragma once

#include "platform/Object.h"
#include "platform/services/AdMediation.h"
#include "platform/services/ServiceSettings.h"

#include <atomic>
#include <memory>

namespace platform {

class ServicePump;
class TestAdScreen;

// The ad mediation service without a network: loads answer after the settings' delay; shows are the
// game's test ad screen. Events come on the pump's callback thread.
class OfflineAdMediation : public IAdMediation, public std::enable_shared_from_this<OfflineAdMediation> {
public:
    // The object must be owned by a shared_ptr, since Init, the loads and the shows call
    // shared_from_this; `pump` is kept by reference and must outlive its use here.
    OfflineAdMediation(ServicePump& pump, AdMediationSettings settings);

    void SetManualLoadRewardedVideo(bool manual) override { _manualRewarded = manual; }
    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    void ShouldTrackNetworkState(bool track) override { _trackNetworkState = track; }
    void OnApplicationPause(bool paused) override { _paused = paused; }

    void LoadInterstitial() override;
    bool IsInterstitialReady() const override { return _interstitialReady; }
    void ShowInterstitial() override;
    void LoadRewardedVideo() override;
    bool IsRewardedVideoAvailable() const override { return _rewardedAvailable; }
    void ShowRewardedVideo() override;

    // A changed setting applies to later calls; a load already posted keeps its delay and outcome.
    AdMediationSettings& Settings() { return _settings; }
    const std::string& AppKey() const { return _appKey; }
    bool Initialized() const { return _initialized; }
    bool TracksNetworkState() const { return _trackNetworkState; }
    bool Paused() const { return _paused; }
    // Counts calls, including loads that end in failure.
    int InterstitialLoads() const { return _interstitialLoads; }
    int RewardedLoads() const { return _rewardedLoads; }
    TestAdScreen* Showing() const { return _showing.Get(); }

private:
    void Present(bool rewarded);

    ServicePump& _pump;
    AdMediationSettings _settings;
    std::string _appKey;
    bool _manualRewarded = false;
    bool _trackNetworkState = false;
    bool _paused = false;
    // Atomic because the pump's answers set the flags on the callback thread while the game may
    // read them from another.
    std::atomic<bool> _initialized = false;
    std::atomic<bool> _interstitialReady = false;
    std::atomic<bool> _rewardedAvailable = false;
    std::atomic<int> _interstitialLoads = 0;
    std::atomic<int> _rewardedLoads = 0;
    Ref<TestAdScreen> _showing;
};

} // namespace platform
