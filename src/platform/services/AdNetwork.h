#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The ad network's formats.
enum class AdFormat { Interstitial, Rewarded, RewardedInterstitial, AppOpen, Banner };
const char* AdFormatName(AdFormat format);

// What every load asks for. `nonPersonalizedAds`: the player did not agree to personalised ads.
struct AdRequest {
    bool nonPersonalizedAds = true;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

enum class AppState { Foreground, Background };

// A loaded full-screen ad. The network calls its handlers on its own callback thread.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void(double)> OnAdPaid; // rewarded ads only

    virtual AdFormat Format() const = 0;
    virtual const std::string& AdUnitId() const = 0;
    virtual const AdRequest& Request() const = 0;
    // An interstitial that was not shown yet and has not expired.
    virtual bool CanShowAd() const = 0;
    // Interstitial and app-open ads.
    virtual void Show() = 0;
    // Rewarded and rewarded-interstitial ads: `onReward` once the player has watched long enough.
    virtual void Show(std::function<void(const AdReward&)> onReward) = 0;
    virtual void Destroy() = 0;
};

enum class AdPosition { Top = 0, Bottom = 1 };

// The banner strip of one ad unit. Loads answer on the callback thread.
class BannerView {
public:
    virtual ~BannerView() = default;

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    std::function<void()> OnAdFullScreenContentOpened; // the player tapped the banner
    std::function<void()> OnAdFullScreenContentClosed; // and came back
    std::function<void()> OnAdClicked;

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual bool Visible() const = 0;
    virtual float GetWidthInPixels() const = 0;
    virtual float GetHeightInPixels() const = 0;
    virtual const std::string& AdUnitId() const = 0;
};

using FullScreenAdLoaded = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;

// The ad network: interstitial, rewarded, rewarded-interstitial, app-open and banner ads by ad unit.
class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    // `onComplete` arrives on the callback thread.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual void SetTestDeviceIds(std::vector<std::string> ids) = 0;
    virtual void SetAppPauseOnBackground(bool pause) = 0;
    // Called on the main thread whenever the app goes to the background or comes back.
    virtual void SetAppStateChanged(std::function<void(AppState)> changed) = 0;
    // Answers (ad, none) or (none, error) on the callback thread. App-open ads load in landscape.
    virtual void Load(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                      FullScreenAdLoaded answer) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId,
                                                         AdPosition position) = 0;
    // Runs `action` on the main thread at the start of the next frame.
    virtual void RunOnNextFrame(std::function<void()> action) = 0;
    // The device reports some internet connection.
    virtual bool InternetReachable() const = 0;
};

} // namespace platform
