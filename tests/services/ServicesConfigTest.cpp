/*
 * Feeds the settings parser one valid document and then copies with a single field spoiled, and
 * checks that each error points at that field and says what was expected.
 */
#include "services/ServicesConfig.h"

#include "platform/Error.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace {

// The valid base has to meet every rule the cases break: a key of 9 lowercase hex digits, device
// ids of 32 uppercase ones, and 4 units per format.
nlohmann::json Good() {
    nlohmann::json game{{"mediationAppKey", "0123456ab"},
                        {"testDeviceIds", {"0123456789ABCDEF0123456789ABCDEF"}},
                        {"privacyPolicyUrl", "https://example.org/privacy"}};
    for (const char* format : {"rewardedInterstitial", "interstitial", "banner", "appOpen", "rewarded"})
        game["adUnits"][format] = {"a", "b", "c", "d"};
    return {{"game", game}};
}

TEST(ServicesConfigTest, BadSettingsNameTheFieldAndWhatIsWrong) {
    // If the base itself were refused, the cases below would prove nothing about their own field.
    EXPECT_NO_THROW(ServicesConfig::Parse(Good(), "f"));
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* says;
    };
    for (const Case& c : {Case{"/game/mediationAppKey", "0123456AB", "9 lowercase hexadecimal"},
                          Case{"/game/testDeviceIds/0", "0123", "32 uppercase hexadecimal"},
                          Case{"/game/adUnits/banner", {"a", "b"}, "the 4 ad units"},
                          Case{"/game/adUnits/rewarded/2", "", "expected text"},
                          Case{"/game/privacyPolicyUrl", "http://example.org", "https://"}}) {
        // A new copy each turn, so only one field is ever wrong.
        nlohmann::json json = Good();
        json[nlohmann::json::json_pointer(c.pointer)] = c.value;
        try {
            ServicesConfig::Parse(json, "services/Services.json");
            ADD_FAILURE() << c.pointer;
        } catch (const platform::ContentError& error) {
            EXPECT_EQ(error.Pointer(), c.pointer);
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.says));
        }
    }
}

} // namespace
