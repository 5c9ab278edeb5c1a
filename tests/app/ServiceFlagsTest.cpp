/*
 * Parses service flags from a command line and checks what they change in the service settings,
 * and that a bad value is refused with a message that helps the player.
 */
#include "app/CommandLine.h"
#include "platform/Error.h"

#include <gmock/gmock.h>

namespace {

TEST(ServiceFlagsTest, TheAdAndConsentFlagsGoOverTheContentsSettings) {
    const CommandLine line =
        CommandLine::Parse({"--ads-fill", "after:12.5", "--consent", "required", "--ads-offline"});
    platform::ServiceSettings settings;
    line.ApplyTo(settings);
    EXPECT_EQ(settings.adNetwork.fill.kind, platform::AdFill::Kind::After);
    EXPECT_EQ(settings.adNetwork.fill.afterSeconds, 12.5);
    EXPECT_EQ(settings.consent.status, platform::ConsentBehaviour::Required);
    EXPECT_FALSE(settings.adNetwork.online);

    // Without flags the settings keep their defaults, so a flag not given must not write anything.
    platform::ServiceSettings untouched;
    CommandLine::Parse({}).ApplyTo(untouched);
    EXPECT_EQ(untouched.adNetwork.fill.kind, platform::AdFill::Kind::Always);
    EXPECT_TRUE(untouched.adNetwork.online);
    EXPECT_THAT(CommandLine::Usage(), ::testing::HasSubstr("--ads-fill"));
    EXPECT_THAT(CommandLine::Usage(), ::testing::HasSubstr("--consent"));
}

TEST(ServiceFlagsTest, BadValuesNameTheFlag) {
    // The second value has the right form but a negative time, so the number's range is checked
    // too.
    for (const auto& [flag, value] : {std::pair{"--ads-fill", "sometimes"},
                                      std::pair{"--ads-fill", "after:-1"}, std::pair{"--consent", "maybe"}}) {
        try {
            CommandLine::Parse({flag, value});
            // Reached only if Parse accepted the value; the failure is not fatal, so the remaining
            // pairs still run.
            ADD_FAILURE() << flag << " " << value;
        } catch (const platform::Error& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr(flag));
            EXPECT_THAT(error.what(), ::testing::HasSubstr("--help"));
        }
    }
}

} // namespace
