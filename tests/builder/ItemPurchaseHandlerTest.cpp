/*
 * Runs the purchase flow for locked items in a small shop with ads, a shared pop-up, coins and
 * sounds. A test sets the balance and the item's terms, starts the flow with a callback that
 * collects its answers, presses a pop-up button and plays the video where one is due. It then
 * compares the answers, the lock and the balance. The table tests restart the game for each row,
 * but locks are stored by item id and outlive the restart, so ids and the order of rows matter.
 */
#include "builder/ItemPurchaseHandler.h"

#include "PurchaseTestScene.h"
#include "persistence/GlobalHandler.h"
#include "platform/Error.h"

#include <optional>
#include <vector>

using platform::AdFormat;

namespace {

// Which offer the flow makes, from the item's terms, the balance, the video on hand and the caller's flags.
TEST_F(PurchaseTest, TheOfferDependsOnTheTermsTheBalanceTheVideoOnHandAndTheFlags) {
    // One row holds the situation before the purchase and the pop-up expected from it; the title,
    // message and buttons are compared as exact text.
    struct Case {
        const char* name;
        bool videoOnHand;
        ::LockDetails terms;
        int balance;
        bool showPopUp;
        bool allowVideoToUnLock;
        std::string title; // empty: no pop-up, bought at once
        std::string message;
        std::vector<std::string> buttons;
    };
    const std::string notEnough = "NOT ENOUGH COINS TO UNLOCK SELECTED ITEM";
    // The rows sit on the edges of the choice. A balance of 999 against a price of 1000 is short,
    // while exactly 1000 is enough. A video item priced at 500 is still offered for a video when
    // the player has 5000 coins.
    const std::vector<Case> cases{
        {"video item with a video, coins enough",
         true,
         VideoTerms(3, 500),
         5000,
         false,
         true,
         "Locked",
         "Watch video and unlock this item?",
         {"No", "Yes"}},
        {"video item without a video, coins plenty",
         false,
         VideoTerms(3, 500),
         5000,
         false,
         true,
         "NOT ENOUGH COINS",
         notEnough,
         {"No", "WATCH AD TO UNLOCK"}},
        {"short of coins, video allowed",
         true,
         CoinTerms(1000),
         999,
         true,
         true,
         "NOT ENOUGH COINS",
         notEnough,
         {"No", "WATCH AD TO UNLOCK"}},
        {"short of coins, no video allowed",
         true,
         CoinTerms(1000),
         999,
         true,
         false,
         "NOT ENOUGH COINS",
         notEnough,
         {"Ok"}},
        {"coins enough, with confirmation",
         true,
         CoinTerms(1000),
         1000,
         true,
         true,
         "Locked?",
         "Do you want to Buy  <color=#00ff00ff>gun_ak</color> for  <color=#ffff00ff>1000</color> coins?",
         {"No", "Yes"}},
        {"coins enough, no confirmation", true, CoinTerms(1000), 1000, false, false, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // An empty object keeps the shop's usual ad settings; a fill of "never" leaves the flow
        // without a rewarded video when it makes its offer.
        StartShop(c.videoOnHand ? nlohmann::json::object()
                                : nlohmann::json{{"adNetwork", {{"fill", "never"}}}});
        ResourceManager::SetCoins(c.balance);
        // All rows share this id, and the last row is the one that unlocks it. A row added after
        // it would start with an item that is already bought.
        TestItem item("gun_ak", c.terms);
        std::vector<bool> answers;
        // showPopUp decides only whether a purchase the coins cover is confirmed first. The video
        // offers in this table appear although it is false.
        ItemPurchaseHandler().BuyTheItemWithCoins(item, Collect(answers), c.showPopUp, c.allowVideoToUnLock);
        // A purchase without a pop-up is finished inside the call above, so the answer and the
        // lock are checked without stepping the engine.
        if (c.title.empty()) {
            EXPECT_FALSE(popUp->Showing());
            EXPECT_EQ(answers, std::vector<bool>{true});
            EXPECT_FALSE(GlobalHandler::IsItemLocked(item));
            continue;
        }
        EXPECT_TRUE(PopUpShown());
        EXPECT_EQ(popUp->MViewModel().Title, c.title);
        EXPECT_EQ(popUp->MViewModel().Message, c.message);
        std::vector<std::string> buttons;
        for (const auto& button : popUp->MViewModel().Buttons) buttons.push_back(button.Title);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_TRUE(answers.empty()) << "nothing is answered before the player answers";
        EXPECT_TRUE(GlobalHandler::IsItemLocked(item));
        EXPECT_EQ(ResourceManager::Coins(), c.balance);
    }
}

// What each answer to each offer leads to.
TEST_F(PurchaseTest, EachAnswerToEachOfferUnlocksPaysAndAnswersOnlyAsItShould) {
    // None means that the pressed button leads to no video, Watched plays one to its end, and
    // Failed makes the video fail after the offer is taken.
    enum class Video { None, Watched, Failed };
    struct Case {
        const char* name;
        ::LockDetails terms;
        int balance;
        bool showPopUp;
        const char* button;
        Video video;
        // Empty means the callback is not called at all. Declining a video offer or the shortage
        // notice gives no answer, whereas refusing the coin confirmation or a failing video
        // answers false, so a caller cannot count on being called back.
        std::vector<bool> answers;
        bool unlocked;
        int balanceAfter;
    };
    // Only the confirmed coin purchase changes the balance, 1500 - 1000 = 500. An unlock by video
    // leaves the coins alone, even where the offer came from a shortage: 400 stays 400.
    const std::vector<Case> cases{
        {"video offer taken and watched: one video is enough",
         VideoTerms(3),
         50,
         false,
         "Yes",
         Video::Watched,
         {true},
         true,
         50},
        {"video offer taken, video fails",
         VideoTerms(3),
         50,
         false,
         "Yes",
         Video::Failed,
         {false},
         false,
         50},
        {"video offer declined", VideoTerms(3), 50, false, "No", Video::None, {}, false, 50},
        {"short of coins, video watched",
         CoinTerms(1000),
         400,
         false,
         "WATCH AD TO UNLOCK",
         Video::Watched,
         {true},
         true,
         400},
        {"short of coins, video fails",
         CoinTerms(1000),
         400,
         false,
         "WATCH AD TO UNLOCK",
         Video::Failed,
         {false},
         false,
         400},
        {"short of coins, offer declined", CoinTerms(1000), 400, false, "No", Video::None, {}, false, 400},
        {"short of coins, no video allowed", CoinTerms(1000), 400, false, "Ok", Video::None, {}, false, 400},
        {"confirmed", CoinTerms(1000), 1500, true, "Yes", Video::None, {true}, true, 500},
        {"not confirmed", CoinTerms(1000), 1500, true, "No", Video::None, {false}, false, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartShop();
        ResourceManager::SetCoins(c.balance);
        TestItem item("part_" + std::to_string(&c - cases.data()), c.terms); // the data folder stays
        std::vector<bool> answers;
        // "Ok" is the button of the notice shown when no video is allowed, so the flag follows
        // from the button. The conversion to std::string makes this a comparison of text and not
        // of pointers.
        ItemPurchaseHandler().BuyTheItemWithCoins(item, Collect(answers), c.showPopUp,
                                                  std::string(c.button) != "Ok");
        // Set before the button is pressed, because the press is what leads to the video.
        VideosFail(c.video == Video::Failed);
        Answer(c.button);
        if (c.video == Video::Watched) WatchToTheEnd();
        // A failing video is not played by the test itself, so it needs this time to report before
        // the checks.
        StepSeconds(1);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(!GlobalHandler::IsItemLocked(item), c.unlocked);
        EXPECT_EQ(ResourceManager::Coins(), c.balanceAfter);
        // The sound belongs to the unlock and not to the payment: it plays once for a video as
        // well as for coins.
        EXPECT_EQ(BuySounds(), c.unlocked ? 1u : 0u);
        EXPECT_EQ(GlobalHandler::WatchedVideoCountForItem(item), 0) << "the offer's video is not counted";
        EXPECT_FALSE(popUp->Showing());
    }
}

// The offer is made while no video is loaded, so it is the shortage pop-up even with 5000 coins.
// The button is not tied to the state at that moment: it plays the video that has loaded since,
// and the coins stay untouched.
TEST_F(PurchaseTest, AVideoThatBecomesAvailableAfterTheOfferStillUnlocksTheItem) {
    StartShop({{"adNetwork", {{"fill", "after:20"}}}});
    ResourceManager::SetCoins(5000);
    TestItem item("colour_gold", VideoTerms(2));
    std::vector<bool> answers;
    ItemPurchaseHandler().BuyTheItemWithCoins(item, Collect(answers), false, true);
    EXPECT_EQ(popUp->MViewModel().Title, "NOT ENOUGH COINS") << "no video yet, whatever the balance";
    StepSeconds(100); // past the fill and the reload throttle
    // More than a check: the query itself starts the next load, which the two seconds below let
    // finish. Without it there would be no video to watch.
    EXPECT_FALSE(AdsManager::IsAdsAvaliable(AdsManager::VideoType::Rewarded)); // asks again
    StepSeconds(2);
    Answer("WATCH AD TO UNLOCK");
    WatchToTheEnd();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(GlobalHandler::IsItemLocked(item));
    EXPECT_EQ(ResourceManager::Coins(), 5000);
}

// Bought at once: a player left with 150 coins or fewer gets a rewarded interstitial loaded for later.
TEST_F(PurchaseTest, ABuyAtOnceAsksForARewardedInterstitialOnlyWhenTheBalanceFallsTo150OrBelow) {
    struct Case {
        int balance, price, left;
        bool declined;
        std::size_t loads;
    };
    // The limit is inclusive: 1150 - 1000 = 150 loads an ad, 1200 - 1000 = 200 does not. The last
    // row repeats the second one with the player having declined such ads, which suppresses the
    // load.
    const std::vector<Case> cases{{1200, 1000, 200, false, 0},
                                  {1100, 1000, 100, false, 1},
                                  {1150, 1000, 150, false, 1},
                                  {1100, 1000, 100, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance - c.price);
        Restart();
        StartShop();
        ads->SetUserDeclineWatchRewInt(c.declined);
        ResourceManager::SetCoins(c.balance);
        TestItem item("gun_m4_" + std::to_string(&c - cases.data()), CoinTerms(c.price));
        // Starts without a value, so a callback that never came is told apart from an answer of
        // false.
        std::optional<bool> answer;
        ItemPurchaseHandler().BuyTheItemWithCoins(
            item, [&](bool bought) { answer = bought; }, false, true);
        EXPECT_EQ(answer, true);
        EXPECT_EQ(ResourceManager::Coins(), c.left);
        EXPECT_FALSE(GlobalHandler::IsItemLocked(item));
        EXPECT_EQ(BuySounds(), 1u);
        EXPECT_EQ(Loads(AdFormat::RewardedInterstitial).size(), c.loads);
    }
}

TEST_F(PurchaseTest, VideosCountTowardsAnItemThatNeedsSeveralAndOnlyWatchedOnesCount) {
    StartShop();
    TestItem item("gun_rpg", VideoTerms(3));
    std::vector<std::pair<bool, int>> answers;
    // Plays one video for the item, either to its end or as a failure. Each call starts a new
    // flow, so the progress between calls is kept with the item and not in the handler.
    auto watch = [&](bool toTheEnd) {
        VideosFail(!toTheEnd);
        ItemPurchaseHandler().WatchVideoForItem(
            item, [&](bool unlocked, int left) { answers.emplace_back(unlocked, left); });
        if (toTheEnd) WatchToTheEnd();
        StepSeconds(1); // the next rewarded video loads
    };
    watch(true);
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, 2}}));
    watch(false);
    EXPECT_EQ(answers.size(), 1u) << "a video fails is not counted and not answered";
    // The failure in between neither adds to the count nor resets it: of three videos, 2 were left
    // before it and 1 is left after this one.
    watch(true);
    EXPECT_EQ(BuySounds(), 0u);
    watch(true);
    // The pairs are the unlocked flag and the videos left. The last one, with 0 left, is the one
    // that unlocks the item and plays the sound.
    EXPECT_EQ(answers, (std::vector<std::pair<bool, int>>{{false, 2}, {false, 1}, {true, 0}}));
    EXPECT_FALSE(GlobalHandler::IsItemLocked(item));
    EXPECT_EQ(BuySounds(), 1u);
}

// Covers the two ways of handing over an item. Passed by reference it may vanish with its scene
// object, and the flow must then end without calling back; passed as a shared pointer it is owned
// by the flow until the answer.
TEST_F(PurchaseTest, AFlowWhoseItemIsGoneEndsQuietlyAndASharedItemIsKeptForTheAnswer) {
    StartShop();
    platform::SceneObject& holder = engine->CreateObject("Tile");
    // An item that is also a component, so that destroying its object ends the item's life in the
    // middle of a flow.
    struct ItemComponent : platform::Component, TestItem {
        ItemComponent() : TestItem("tile_item", VideoTerms(1)) {}
    };
    ItemComponent& onTile = holder.AddComponent<ItemComponent>();
    std::vector<bool> answers;
    ItemPurchaseHandler().BuyTheItemWithCoins(onTile, Collect(answers), false, true);
    Answer("Yes");
    engine->Destroy(holder);
    // The video still runs to its end after the tile is gone, which is when a flow that kept a
    // plain pointer would touch the dead item.
    WatchToTheEnd();
    EXPECT_TRUE(answers.empty());

    // The caller lets go of its item at once; the flow keeps it until the video has answered.
    auto shared = std::make_shared<TestItem>("shared_item", VideoTerms(1));
    // Watches the item without owning it. After the move below the test holds no reference, so an
    // item that is still alive is held by the flow.
    const std::weak_ptr<TestItem> held = shared;
    ItemPurchaseHandler().BuyTheItemWithCoins(std::move(shared), Collect(answers), false, true);
    StepSeconds(2);
    Answer("Yes");
    EXPECT_FALSE(held.expired());
    WatchToTheEnd();
    // One entry in all: the flow of the destroyed tile has still not answered.
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(PrefManager::IsLocked("shared_item"), false);
}

// A price of 0 without a video leaves nothing to offer. It is not taken as free of charge: the
// call itself throws.
TEST_F(PurchaseTest, AnItemWithNeitherPriceNorVideoIsAContentError) {
    StartShop();
    TestItem free("free_item", CoinTerms(0));
    EXPECT_THROW(ItemPurchaseHandler().BuyTheItemWithCoins(free, {}, false, true), platform::Error);
}

} // namespace
