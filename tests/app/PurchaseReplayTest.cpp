#include "persistence/PrefManager.h"
#include "platform/services/OutsideServices.h"
#include "support/Replay.h"

#include <gtest/gtest.h>

namespace {

using PurchaseReplayTest = ReplayTest;

// A new player with the first-start coins closes the reward calendar and buys the American rifle from the
// menu at once, then finds the M249
// too dear: the shared pop-up says so and offers a video, and "No" leaves the gun locked and the coins as
// they were.
TEST_F(PurchaseReplayTest, CoinsBuyTheRifleAndTooFewCoinsOfferAVideoInstead) {
    platform::OutsideServices::Install(
        *engine, platform::ServiceSettings::Parse({{"consent", {{"status", "not-required"}}}}, "test"));
    PrefManager::SetBool("AllowTutorial", false); // answered "No" to "Start Tutorial?" (--tutorial no)
    const ReplayResult run =
        PlayFile("docs/screenshots/replays/purchase.json",
                 ReplayOptions().InScene("MainMenu").DumpAt(130).DumpAt(190).DumpAt(280).DumpAt(340));
    const auto state = [&](std::size_t dump, const char* path, const char* type) {
        const nlohmann::json* found = FindDumpedState(run.dumps[dump].scene, path, type);
        return found ? *found : nlohmann::json();
    };
    EXPECT_EQ(state(0, "Hud", "GunSelectionPanel")["GunId"], "american-rifle");
    EXPECT_EQ(state(0, "Hud", "GunSelectionPanel")["Locked"], true);
    EXPECT_EQ(state(0, "Hud/Coins/Label", "CoinsText")["target"], 1000);

    EXPECT_EQ(state(1, "Hud", "GunSelectionPanel")["Locked"], false) << "bought with coins";
    EXPECT_EQ(state(1, "Hud/Coins/Label", "CoinsText")["target"], 500);

    EXPECT_EQ(state(2, "Hud", "GunSelectionPanel")["GunId"], "m249");
    const nlohmann::json popUp = state(2, "SharedUI/PopUp", "PopUpPanel");
    EXPECT_EQ(popUp["Title"], "NOT ENOUGH COINS");
    EXPECT_EQ(popUp["Message"], "NOT ENOUGH COINS TO UNLOCK SELECTED ITEM");
    EXPECT_EQ(popUp["Buttons"], nlohmann::json::array({"No", "WATCH AD TO UNLOCK"}));

    EXPECT_NE(state(3, "SharedUI/PopUp", "PopUpPanel")["CurrentShowState"], "Show") << "No closed it";
    EXPECT_EQ(state(3, "Hud", "GunSelectionPanel")["Locked"], true);
    EXPECT_EQ(state(3, "Hud/Coins/Label", "CoinsText")["target"], 500);
}

} // namespace
