/*
 * Moves its object, vertically only, to make room for the banner whenever AdsManager raises a
 * banner update. Updates raised while the component is disabled are missed, and enabling it does
 * not reposition by itself.
 */
#include "services/CameraPositionerBanner.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"
#include "platform/Transform.h"
#include "services/AdsManager.h"

void CameraPositionerBanner::OnEnable() {
    _bannerUpdates = platform::Subscription(AdsManager::OnBannerShowUpdate(), [this] { Reposition(); });
}

void CameraPositionerBanner::OnDisable() { _bannerUpdates.Reset(); }

void CameraPositionerBanner::Reposition() {
    const AdsManager* ads = AdsManager::Instance();
    const bool showing = ads && ads->IsBannerShowing();
    const glm::vec3 position = Transform().Position();
    // Depth is kept while x is always reset to 0; with _yPos at 0.5 and z at -10, y switches
    // between 0.5 and 0.
    Transform().SetPosition({0, showing ? _yPos : 0.f, position.z});
}

void CameraPositionerBanner::Register(platform::ComponentRegistry& registry) {
    registry.Register<CameraPositionerBanner>(
        "CameraPositionerBanner", [](CameraPositionerBanner& positioner, platform::FieldReader& fields) {
            fields.Read("_yPos", positioner._yPos);
        });
}
