/*
 * Keeps a backdrop matched to the banner by copying the pixel size that AdsManager holds into
 * canvas units. The size is recomputed on each banner update event while the component is enabled,
 * and once more when a routine started in Start sees a loaded banner, which covers a load whose
 * event was raised before this component subscribed.
 */
#include "services/AdsManagerBannerSize.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiCanvas.h"
#include "services/AdsManager.h"

void AdsManagerBannerSize::OnEnable() {
    _bannerUpdates = platform::Subscription(AdsManager::OnBannerShowUpdate(), [this] { UpdateSize(); });
}

void AdsManagerBannerSize::OnDisable() { _bannerUpdates.Reset(); }

void AdsManagerBannerSize::Start() { StartRoutine(WaitForBanner()); }

platform::Routine AdsManagerBannerSize::WaitForBanner() {
    co_await platform::Until{
        [] {
            const AdsManager* ads = AdsManager::Instance();
            return ads && ads->IsBannerLoaded();
        }};
    UpdateSize();
}

void AdsManagerBannerSize::UpdateSize() {
    AdsManager* ads = AdsManager::Instance();
    if (!_backdrop) return;
    const float width = ads ? ads->BannerWidth() : 0.f;
    // Zero means no manager or no banner measured yet; past this check ads is known to be
    // non-null.
    if (width == 0) {
        _backdrop->Object().SetActive(false);
        return;
    }
    const float scale = _canvas && _canvas->ScaleFactor() > 0 ? _canvas->ScaleFactor() : 1.f;
    // Pixels become canvas units plus a small margin: 320 by 100 pixels at scale 2 gives 165 by
    // 52.
    _backdrop->SetSizeDelta({width / scale + 5, ads->BannerHeight() / scale + 2});
    _backdrop->Object().SetActive(true);
}

void AdsManagerBannerSize::Register(platform::ComponentRegistry& registry) {
    registry.Register<AdsManagerBannerSize>("AdsManagerBannerSize",
                                            [](AdsManagerBannerSize& size, platform::FieldReader& fields) {
                                                fields.Require("_backdrop", size._backdrop);
                                                fields.Require("_canvas", size._canvas);
                                            });
}
