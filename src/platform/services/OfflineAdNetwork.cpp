/*
 * Simulates an ad network: the settings decide whether a load fills, and answers and ad events
 * travel through the pump. Load hands out one-time full-screen ads that open the test screen,
 * while banners draw their own strip on a canvas. Ads and banners hold the network weakly and do
 * nothing much once it is gone, so the network itself must be owned by a shared_ptr. The load
 * records and the list of handed-out ads share one lock.
 */
#include "platform/services/OfflineAdNetwork.h"

#include "platform/Engine.h"
#include "platform/services/ServicePump.h"
#include "platform/services/TestAdScreen.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiText.h"

namespace platform {

const char* AdFormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Interstitial: return "Interstitial";
    case AdFormat::Rewarded: return "Rewarded";
    case AdFormat::RewardedInterstitial: return "Rewarded interstitial";
    case AdFormat::AppOpen: return "App open";
    case AdFormat::Banner: return "Banner";
    }
    // Reached only by a value outside the enum.
    return "Ad";
}

namespace {
const AdError NoFill{3, "No fill."};
const AdError AlreadyShown{1, "The ad has already been shown."};
const AdError ShowFailed{2, "The ad could not be shown."};
const AdError AnotherAdShowing{4, "Another ad is on the screen."};

// Handlers are optional, and calling an empty std::function would throw.
void Call(const std::function<void()>& handler) {
    if (handler) handler();
}

// Hands taps on the banner strip to its banner.
class BannerTap : public Selectable {
public:
    std::function<void()> tapped;
    // The base class handles the release first; a press that is dragged off the strip before
    // release is no tap.
    void PointerUp(glm::vec2 screen, bool over) override {
        Selectable::PointerUp(screen, over);
        if (over && tapped) tapped();
    }
};
} // namespace

// A loaded full-screen ad; shown once.
class OfflineAdNetwork::Ad : public FullScreenAd, public std::enable_shared_from_this<Ad> {
public:
    Ad(std::weak_ptr<OfflineAdNetwork> network, AdFormat format, std::string unit, AdRequest request)
        : _network(std::move(network)),
          _format(format),
          _unit(std::move(unit)),
          _request(request) {}

    AdFormat Format() const override { return _format; }
    const std::string& AdUnitId() const override { return _unit; }
    const AdRequest& Request() const override { return _request; }
    // Expire and Destroy set the same flag, so an expired ad is refused just like a shown one.
    bool CanShowAd() const override { return !_shown && !_destroyed; }

    void Show() override { Present({}); }
    void Show(std::function<void(const AdReward&)> onReward) override { Present(std::move(onReward)); }
    void Destroy() override { _destroyed = true; }
    void Expire() { _destroyed = true; }

private:
    // Both Show forms end here. The checks run from the ad's own state to the network's, and a
    // refusal leaves _shown as it was, so an ad refused because another is on the screen can be
    // shown later.
    void Present(std::function<void(const AdReward&)> onReward) {
        auto network = _network.lock();
        if (!network) return;
        ServicePump* pump = &network->_pump;
        auto self = shared_from_this();
        // Failures go through the pump as the other events do, and the captured `self` keeps the
        // ad alive until its handler has run.
        const auto fail = [pump, self](AdError error) {
            pump->Post(0, [self, error] {
                if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed(error);
            });
        };
        if (!CanShowAd()) return fail(AlreadyShown);
        if (network->_settings.showFails) return fail(ShowFailed);
        if (network->Showing()) return fail(AnotherAdShowing);
        // Set before the screen opens, so a second Show of this ad ends in AlreadyShown.
        _shown = true;
        const bool rewarded = _format == AdFormat::Rewarded || _format == AdFormat::RewardedInterstitial;
        TestAdScreen::Options options;
        options.kind = AdFormatName(_format);
        options.watchSeconds =
            rewarded ? network->_settings.rewardedWatchSeconds : network->_settings.closeAfterSeconds;
        // Held weakly so that an open screen does not keep the network alive.
        std::weak_ptr<OfflineAdNetwork> weak = network;
        options.inForeground = [weak] {
            auto alive = weak.lock();
            // The screen counts as in the foreground unless the app is in the background and
            // pausing there was asked for. With pausing off, the result is true even in the
            // background.
            return !alive || !alive->_pauseOnBackground || alive->_foreground;
        };
        // Without a reward handler nothing is hooked up, so OnAdPaid does not fire either, even
        // for a rewarded format.
        if (rewarded && onReward)
            options.watched = [pump, self, onReward] {
                pump->Post(0, [self, onReward] {
                    onReward(AdReward{});
                    if (self->OnAdPaid) self->OnAdPaid(0.01);
                });
            };
        options.closed = [pump, self] { pump->Post(0, [self] { Call(self->OnAdFullScreenContentClosed); }); };
        network->_showing = &TestAdScreen::Open(pump->Engine(), std::move(options));
        pump->Post(0, [self] {
            Call(self->OnAdFullScreenContentOpened);
            Call(self->OnAdImpressionRecorded);
        });
    }

    std::weak_ptr<OfflineAdNetwork> _network;
    AdFormat _format;
    std::string _unit;
    AdRequest _request;
    bool _shown = false;
    bool _destroyed = false;
};

// The banner: a marked strip along the top of the screen.
class OfflineAdNetwork::Banner : public BannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(std::weak_ptr<OfflineAdNetwork> network, std::string unit, AdPosition position)
        : _network(std::move(network)),
          _unit(std::move(unit)),
          _position(position) {}
    ~Banner() override { RemoveStrip(); }

    // The request is recorded whether or not it fills, and the outcome is fixed now rather than
    // when the answer arrives.
    void LoadAd(const AdRequest& request) override {
        auto network = _network.lock();
        if (!network || _destroyed) return;
        network->Record(AdFormat::Banner, _unit, request);
        const bool fills = network->Fills();
        auto self = shared_from_this();
        network->_pump.Post(network->_settings.loadSeconds, [self, fills] {
            // The banner may have been destroyed during the load delay; its handlers must then
            // stay quiet.
            if (self->_destroyed) return;
            // Only the flag changes here, because the strip belongs to the main thread. A Show
            // made before the load has answered draws nothing, and the strip appears with the next
            // Show after it.
            self->_loaded = fills;
            if (fills)
                Call(self->OnBannerAdLoaded);
            else if (self->OnBannerAdLoadFailed)
                self->OnBannerAdLoadFailed(NoFill);
        });
    }
    void Show() override {
        _visible = true;
        ShowStrip();
    }
    void Hide() override {
        _visible = false;
        ShowStrip();
    }
    // Final: with _destroyed set, Visible stays false and later Show or LoadAd calls have no
    // visible effect.
    void Destroy() override {
        _destroyed = true;
        _visible = false;
        RemoveStrip();
    }
    bool Visible() const override { return _visible && _loaded && !_destroyed; }
    // Zero until a load has filled, and zero again if a later load does not fill.
    float GetWidthInPixels() const override { return _loaded ? Size().x : 0.f; }
    float GetHeightInPixels() const override { return _loaded ? Size().y : 0.f; }
    const std::string& AdUnitId() const override { return _unit; }

private:
    glm::vec2 Size() const {
        auto network = _network.lock();
        return network ? network->_settings.bannerSize : glm::vec2(0.f);
    }
    // Main thread: the game shows and hides its banner there.
    void ShowStrip() {
        auto network = _network.lock();
        if (!network) return;
        // Covers hidden, unloaded and destroyed banners alike; the strip is kept, switched off,
        // for the next Show.
        if (!Visible()) {
            if (_strip) _strip->SetActive(false);
            return;
        }
        Engine& engine = network->_pump.Engine();
        // Built on the first visible Show and reused after that.
        if (!_strip) {
            SceneObject& strip = engine.CreateObject("TestBanner");
            // Keeps the strip when the game changes scenes.
            engine.DontDestroyOnLoad(strip);
            strip.AddComponent<UiCanvas>().SetSortingOrder(900);
            SceneObject& bar = engine.CreateObject("Strip", &strip);
            bar.AddComponent<RectTransform>();
            bar.AddComponent<UiImage>().SetColor({0.95f, 0.71f, 0.24f, 1.f});
            SceneObject& text = engine.CreateObject("Label", &bar);
            auto& rect = text.AddComponent<RectTransform>();
            // Anchors at opposite corners with no extra size stretch the label over the whole bar.
            rect.SetAnchorMin({0, 0});
            rect.SetAnchorMax({1, 1});
            rect.SetSizeDelta({0, 0});
            auto& label = text.AddComponent<UiText>();
            label.SetText("TEST BANNER  -  " + _unit);
            label.SetColor({0.1f, 0.1f, 0.12f, 1.f});
            // Lets taps through to the bar underneath, which carries the BannerTap.
            label.SetRaycastTarget(false);
            _strip = &strip;
            _bar = &bar.AddComponent<BannerTap>();
            // Weak, since a strip that owned its banner would keep the destructor, which removes
            // the strip, from running.
            _bar->tapped = [weak = weak_from_this()] {
                if (auto self = weak.lock()) self->Tapped();
            };
        }
        _strip->SetActive(true);
        // The strip's size is in pixels, the canvas's units are not.
        if (auto* canvas = _strip->GetComponent<UiCanvas>(); canvas && _bar) {
            // Dividing by the scale turns pixels into canvas units: 640 pixels at scale 2 become
            // 320 units. A scale of zero or less counts as 1, which avoids dividing by zero.
            const float scale = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.f;
            auto* rect = _bar->Object().GetComponent<RectTransform>();
            // Anchor and pivot share the same edge, 1 for the top and 0 for the bottom, so the
            // zero position below puts the strip flush against it, centred across.
            const bool top = _position == AdPosition::Top;
            rect->SetAnchorMin({0.5f, top ? 1.f : 0.f});
            rect->SetAnchorMax({0.5f, top ? 1.f : 0.f});
            rect->SetPivot({0.5f, top ? 1.f : 0.f});
            rect->SetSizeDelta(Size() / scale);
            rect->SetAnchoredPosition({0, 0});
        }
    }
    void RemoveStrip() {
        if (!_strip) return;
        // The banner can outlive the engine or be released while it ends; the strip is then only
        // forgotten, not destroyed.
        if (Engine* engine = Engine::CurrentOrNull(); engine && !engine->Ending()) engine->Destroy(*_strip);
        _strip = nullptr;
    }
    // A tap on the banner opens the advertiser's page; coming back closes it.
    void Tapped() {
        auto network = _network.lock();
        if (!network) return;
        auto self = shared_from_this();
        // One posted answer raises all three in this order, so the open and close of the page
        // follow each other at once.
        network->_pump.Post(0, [self] {
            Call(self->OnAdClicked);
            Call(self->OnAdFullScreenContentOpened);
            Call(self->OnAdFullScreenContentClosed);
        });
    }

    std::weak_ptr<OfflineAdNetwork> _network;
    std::string _unit;
    AdPosition _position;
    bool _loaded = false;
    bool _visible = false;
    bool _destroyed = false;
    Ref<SceneObject> _strip;
    Ref<BannerTap> _bar;
};

OfflineAdNetwork::OfflineAdNetwork(ServicePump& pump, AdNetworkSettings settings)
    : _pump(pump),
      _settings(settings) {}

void OfflineAdNetwork::Initialize(std::function<void()> onComplete) {
    _initializeCalled = true;
    // Only the callback waits for the delay; Load and Fills do not check whether initialisation
    // was called or has finished.
    _pump.Post(_settings.initializeSeconds, [onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
    });
}

void OfflineAdNetwork::SetTestDeviceIds(std::vector<std::string> ids) { _testDeviceIds = std::move(ids); }

void OfflineAdNetwork::Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                            FullScreenAdLoaded answer) {
    Record(format, adUnitId, request);
    // Stays null when the load does not fill, which the answer below turns into the NoFill error.
    std::shared_ptr<Ad> ad;
    if (Fills()) {
        ad = std::make_shared<Ad>(weak_from_this(), format, adUnitId, request);
        std::lock_guard lock(_lock);
        // Drops entries whose ads are gone, so the list does not grow with each load.
        std::erase_if(_ads, [](const std::weak_ptr<Ad>& held) { return held.expired(); });
        _ads.push_back(ad);
    }
    // The list above is weak, so this capture is what keeps the ad alive until the answer hands it
    // over. As the ad is already listed, ExpireLoadedAds during the delay makes it arrive expired.
    _pump.Post(_settings.loadSeconds, [ad, answer = std::move(answer)] {
        if (!answer) return;
        if (ad)
            answer(ad, std::nullopt);
        else
            answer(nullptr, NoFill);
    });
}

std::shared_ptr<BannerView> OfflineAdNetwork::CreateBannerView(const std::string& adUnitId,
                                                               AdPosition position) {
    return std::make_shared<Banner>(weak_from_this(), adUnitId, position);
}

void OfflineAdNetwork::RunOnNextFrame(std::function<void()> action) {
    _pump.RunOnNextFrame(std::move(action));
}

void OfflineAdNetwork::SetAppInForeground(bool foreground) {
    // Repeated reports of the same state are dropped, so the handler hears changes only. It runs
    // directly on the caller's thread, not through the pump.
    if (_foreground == foreground) return;
    _foreground = foreground;
    if (_appStateChanged) _appStateChanged(foreground ? AppState::Foreground : AppState::Background);
}

std::vector<OfflineAdNetwork::LoadRecord> OfflineAdNetwork::Loads() const {
    std::lock_guard lock(_lock);
    // Returns a copy made under the lock, so the caller can read it while further loads are
    // recorded.
    return _loads;
}

// Reaches ads still held by someone, shown or not; those already released are skipped.
void OfflineAdNetwork::ExpireLoadedAds() {
    std::lock_guard lock(_lock);
    for (const auto& held : _ads)
        if (auto ad = held.lock()) ad->Expire();
}

TestAdScreen* OfflineAdNetwork::Showing() const { return _showing.Get(); }

// Takes the lock itself, so Load calls it before locking for its own list.
void OfflineAdNetwork::Record(AdFormat format, const std::string& adUnitId, const AdRequest& request) {
    std::lock_guard lock(_lock);
    _loads.push_back({format, adUnitId, request, _pump.RealTime()});
}

// Depends on the pump's time at the moment of the call, so the same request may fill at one time
// and fail at another.
bool OfflineAdNetwork::Fills() const { return _settings.fill.FillsAt(_pump.RealTime()); }

} // namespace platform
