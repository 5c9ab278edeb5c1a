#pragma once

#include "core/Singleton.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace platform {
class ComponentRegistry;
class RectTransform;
class UiCanvas;
} // namespace platform

// Sizes a backdrop behind the banner to the banner's size, and hides it while there is no banner. Content:
//   {"type": "AdsManagerBannerSize", "_backdrop": "@Backdrop:RectTransform", "_canvas": "@/Hud:Canvas"}
class AdsManagerBannerSize : public Singleton<AdsManagerBannerSize> {
public:
    void UpdateSize();

    static void Register(platform::ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    platform::Routine WaitForBanner();

    platform::Ref<platform::RectTransform> _backdrop;
    platform::Ref<platform::UiCanvas> _canvas;
    platform::Subscription _bannerUpdates;
};
