/*
 * Reads the game's service settings from JSON into a typed struct and refuses incomplete or
 * malformed content. Parse walks the fields through GameSection, which turns a JSON pointer into a
 * value or throws an error naming the file and that pointer. Of loads and parses the content file
 * on first use and then hands out the kept result.
 */
#include "services/ServicesConfig.h"

#include "core/ClassWide.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/services/ServiceSettings.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <optional>

namespace {
bool AllOf(const std::string& text, int (*test)(int), bool upper) {
    return std::all_of(text.begin(), text.end(), [&](char c) {
        // The character functions are undefined for negative values, which a plain char can hold,
        // hence the cast.
        const int ch = static_cast<unsigned char>(c);
        // Digits pass in either mode; letters must also have the wanted case. With isxdigit and
        // upper false, "3fa" passes and "3FA" does not. Empty text passes, so callers check the
        // length themselves.
        return test(ch) && (std::isdigit(ch) || (upper ? std::isupper(ch) : std::islower(ch)));
    });
}

class GameSection {
public:
    GameSection(const nlohmann::json& json, const std::string& file) : _json(json), _file(file) {}

    const nlohmann::json& At(const std::string& pointer) const {
        const nlohmann::json::json_pointer where(pointer);
        // Tested first so that a missing field is reported as a ContentError with its pointer, not
        // as the JSON library's own exception.
        if (!_json.contains(where)) Fail(pointer, "missing required field");
        return _json.at(where);
    }
    std::string Text(const std::string& pointer) const {
        const auto& value = At(pointer);
        if (!value.is_string() || value.get<std::string>().empty()) Fail(pointer, "expected text");
        return value.get<std::string>();
    }
    [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const {
        throw platform::ContentError(_file, pointer, problem);
    }

private:
    // Both members are references, so the JSON and the file name must outlive this object; in
    // Parse they are the caller's arguments.
    const nlohmann::json& _json;
    const std::string& _file;
};
} // namespace

ServicesConfig ServicesConfig::Parse(const nlohmann::json& json, const std::string& file) {
    const GameSection game(json, file);
    ServicesConfig config;
    const std::pair<const char*, TierUnits*> formats[] = {
        {"rewardedInterstitial", &config.rewardedInterstitial},
        {"interstitial", &config.interstitial},
        {"banner", &config.banner},
        {"appOpen", &config.appOpen},
        {"rewarded", &config.rewarded}};
    for (const auto& [name, units] : formats) {
        const std::string pointer = std::string("/game/adUnits/") + name;
        const auto& list = game.At(pointer);
        // The size is settled before the loop, which fills exactly Tiers entries by position; the
        // order in the file becomes the tier order.
        if (!list.is_array() || list.size() != Tiers)
            game.Fail(pointer, "expected the 4 ad units, highest floor first");
        for (std::size_t i = 0; i < Tiers; ++i) (*units)[i] = game.Text(pointer + "/" + std::to_string(i));
    }
    config.mediationAppKey = game.Text("/game/mediationAppKey");
    if (config.mediationAppKey.size() != 9 || !AllOf(config.mediationAppKey, &isxdigit, false))
        game.Fail("/game/mediationAppKey", "expected 9 lowercase hexadecimal characters");
    const auto& ids = game.At("/game/testDeviceIds");
    // The list must be present but may be empty.
    if (!ids.is_array()) game.Fail("/game/testDeviceIds", "expected a list of device ids");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string pointer = "/game/testDeviceIds/" + std::to_string(i);
        std::string id = game.Text(pointer);
        if (id.size() != 32 || !AllOf(id, &isxdigit, true))
            game.Fail(pointer, "expected 32 uppercase hexadecimal characters");
        config.testDeviceIds.push_back(std::move(id));
    }
    config.privacyPolicyUrl = game.Text("/game/privacyPolicyUrl");
    if (!config.privacyPolicyUrl.starts_with("https://"))
        game.Fail("/game/privacyPolicyUrl", "expected an https:// address");
    return config;
}

const ServicesConfig& ServicesConfig::Of(platform::Engine& engine) {
    static ClassWide<std::optional<ServicesConfig>> loaded;
    std::optional<ServicesConfig>& config = loaded.Get();
    if (!config) {
        const char* file = platform::ServiceSettings::File;
        // If Parse throws, config stays empty and the next call tries again.
        config = Parse(*engine.Content().Load(file), file);
    }
    return *config;
}
