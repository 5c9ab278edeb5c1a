#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

// The game's settings for the outside services, the "game" section of services/Services.json: the ad
// unit of each tier of each format (highest floor first), the mediation application key, the test
// devices and the privacy-policy address.
struct ServicesConfig {
    static constexpr std::size_t Tiers = 4;
    using TierUnits = std::array<std::string, Tiers>;

    TierUnits rewardedInterstitial;
    TierUnits interstitial;
    TierUnits banner;
    TierUnits appOpen;
    TierUnits rewarded;
    std::string mediationAppKey;
    std::vector<std::string> testDeviceIds;
    std::string privacyPolicyUrl;

    // Fails with a ContentError naming the file, the field and what is wrong.
    static ServicesConfig Parse(const nlohmann::json& json, const std::string& file);
    // The engine's content file, read once per engine.
    static const ServicesConfig& Of(platform::Engine& engine);
};
