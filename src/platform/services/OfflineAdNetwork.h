#pragma once

#include "platform/Object.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/ServiceSettings.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class ServicePump;
class TestAdScreen;

// The ad network without a network: loads answer after the settings' delay and fill or fail as they say;
// a shown full-screen ad is the game's own test ad screen, a banner a marked strip at the top. Answers and
// ad events come on the pump's callback thread, as the real network delivers them.
class OfflineAdNetwork : public IAdNetwork, public std::enable_shared_from_this<OfflineAdNetwork> {
public:
    // One load the game asked for, as the network saw it.
    struct LoadRecord {
        AdFormat format;
        std::string adUnitId;
        AdRequest request;
        double realTime;
    };

    OfflineAdNetwork(ServicePump& pump, AdNetworkSettings settings);

    void Initialize(std::function<void()> onComplete) override;
    void SetTestDeviceIds(std::vector<std::string> ids) override;
    void SetAppPauseOnBackground(bool pause) override { _pauseOnBackground = pause; }
    void SetAppStateChanged(std::function<void(AppState)> changed) override {
        _appStateChanged = std::move(changed);
    }
    void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
              FullScreenAdLoaded answer) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdPosition position) override;
    void RunOnNextFrame(std::function<void()> action) override;
    bool InternetReachable() const override { return _settings.online; }

    // The app goes to the background (the player left it) or comes back; tells the game at once.
    void SetAppInForeground(bool foreground);
    bool AppInForeground() const { return _foreground; }

    AdNetworkSettings& Settings() { return _settings; }
    bool InitializeCalled() const { return _initializeCalled; }
    const std::vector<std::string>& TestDeviceIds() const { return _testDeviceIds; }
    // Every load asked for, full-screen and banner, in order.
    std::vector<LoadRecord> Loads() const;
    // Every loaded full-screen ad that was not shown yet expires, as real ones do after a while.
    void ExpireLoadedAds();
    // The test ad on the screen now, or null.
    TestAdScreen* Showing() const;

private:
    class Ad;
    class Banner;
    friend class Ad;
    friend class Banner;

    void Record(AdFormat format, const std::string& adUnitId, const AdRequest& request);
    bool Fills() const;

    ServicePump& _pump;
    AdNetworkSettings _settings;
    bool _initializeCalled = false;
    bool _pauseOnBackground = false;
    bool _foreground = true;
    std::vector<std::string> _testDeviceIds;
    std::function<void(AppState)> _appStateChanged;
    mutable std::mutex _lock; // the load records: loads may be asked for on the callback thread
    std::vector<LoadRecord> _loads;
    std::vector<std::weak_ptr<Ad>> _ads;
    Ref<TestAdScreen> _showing;
};

} // namespace platform
