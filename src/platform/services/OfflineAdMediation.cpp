/*
 * Answers the game's ad calls with delayed posts to the pump. A load sets a ready flag and raises
 * its event; a show uses that flag up, opens the test screen and turns the screen's callbacks into
 * events. Posted answers hold a shared pointer to the service, which keeps it alive until they
 * have run.
 */
#include "platform/services/OfflineAdMediation.h"

#include "platform/services/ServicePump.h"
#include "platform/services/TestAdScreen.h"

namespace platform {

OfflineAdMediation::OfflineAdMediation(ServicePump& pump, AdMediationSettings settings)
    : _pump(pump),
      _settings(settings) {}

void OfflineAdMediation::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    (void)adUnits;
    _appKey = appKey;
    _pump.Post(_settings.initializeSeconds, [self = shared_from_this()] {
        self->_initialized = true;
        self->InitializationCompleted.Raise();
    });
}

void OfflineAdMediation::LoadInterstitial() {
    ++_interstitialLoads;
    // Decided when the load is asked for, not when it answers: a load made before initialisation
    // has completed fails even if that completes during the delay.
    const bool fills = _initialized && _settings.fill.FillsAt(_pump.RealTime());
    _pump.Post(_settings.loadSeconds, [self = shared_from_this(), fills] {
        self->_interstitialReady = fills;
        (fills ? self->InterstitialReady : self->InterstitialLoadFailed).Raise();
    });
}

void OfflineAdMediation::LoadRewardedVideo() {
    ++_rewardedLoads;
    const bool fills = _initialized && _settings.fill.FillsAt(_pump.RealTime());
    _pump.Post(_settings.loadSeconds, [self = shared_from_this(), fills] {
        // Only a change is announced, so a load that does not fill while no video is available
        // raises nothing.
        const bool changed = self->_rewardedAvailable != fills;
        self->_rewardedAvailable = fills;
        if (changed) self->RewardedVideoAvailabilityChanged.Raise(fills);
    });
}

void OfflineAdMediation::ShowInterstitial() { Present(false); }
void OfflineAdMediation::ShowRewardedVideo() { Present(true); }

void OfflineAdMediation::Present(bool rewarded) {
    auto self = shared_from_this();
    const bool ready = rewarded ? _rewardedAvailable.load() : _interstitialReady.load();
    // A show without a loaded ad, or while another is on the screen, reports failure and leaves
    // the ready flags as they are.
    if (!ready || Showing()) {
        _pump.Post(0, [self, rewarded] {
            (rewarded ? self->RewardedVideoShowFailed : self->InterstitialShowFailed).Raise();
        });
        return;
    }
    (rewarded ? _rewardedAvailable : _interstitialReady) = false;
    TestAdScreen::Options options;
    options.kind = rewarded ? "Mediated rewarded" : "Mediated interstitial";
    options.watchSeconds = rewarded ? _settings.rewardedWatchSeconds : 1.0;
    options.inForeground = [self] { return !self->_paused; };
    if (rewarded)
        options.watched = [self] {
            self->_pump.Post(0, [self] {
                self->RewardedVideoEnded.Raise();
                self->RewardedVideoRewarded.Raise();
            });
        };
    options.closed = [self, rewarded] {
        self->_pump.Post(0, [self, rewarded] {
            (rewarded ? self->RewardedVideoClosed : self->InterstitialClosed).Raise();
            // Present cleared the flag without an event; listeners hear of it here, after the
            // close.
            if (rewarded) self->RewardedVideoAvailabilityChanged.Raise(false);
        });
    };
    _showing = &TestAdScreen::Open(_pump.Engine(), std::move(options));
    _pump.Post(0, [self, rewarded] {
        if (rewarded) {
            self->RewardedVideoOpened.Raise();
            self->RewardedVideoStarted.Raise();
        } else {
            self->InterstitialOpened.Raise();
            self->InterstitialShowSucceeded.Raise();
        }
    });
}

} // namespace platform
