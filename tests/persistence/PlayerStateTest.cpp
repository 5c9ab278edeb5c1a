/*
 * Tests the player's lasting state: typed preferences, the starting coins, the balance and its
 * change notices, unlocking by coins or videos, and the rating prompt. The calls go through static
 * functions of PrefManager, GlobalHandler and ResourceManager, and several tests then restart the
 * engine to see what was really stored. A ResourceManager component is created only where a test
 * needs the first-start logic; the other tests work on the stores without one. Lock marks are kept
 * in DataManager, where 1 stands for unlocked, and the balance is kept in the preferences under
 * "Coins".
 */
#include "persistence/DataManager.h"
#include "persistence/GlobalHandler.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "support/EngineFixture.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

// A plain purchasable item: its own lock flag is its terms' preLocked.
class TestItem : public IItem {
public:
    TestItem(std::string id, ::LockDetails terms) : _id(std::move(id)), _terms(terms) {}

    std::string Id() const override { return _id; }
    bool Locked() const override { return _terms.preLocked; }
    // Ignored, so an unlock can only show through the marks that GlobalHandler stores.
    void SetLocked(bool) override {}
    std::string Name() const override { return _id; }
    const ::LockDetails& LockDetails() const override { return _terms; }

private:
    std::string _id;
    ::LockDetails _terms;
};

::LockDetails PricedAt(int coins) { return {.preLocked = true, .coins = coins}; }
::LockDetails ByVideos(int count) { return {.preLocked = true, .coins = 1000, .hasVideoUnLock = true, .unLockVideoCount = count}; }

class PlayerStateTest : public EngineTest {
protected:
    // The manager as the first scene brings it.
    ResourceManager& StartResources() {
        // Grants the starting coins on a first start, with no frame step needed. A test that wants
        // to see the notice has to listen before calling this.
        return engine->CreateObject("ResourceManager").AddComponent<ResourceManager>();
    }
    // Starts an empty record and replaces the previous subscription. The tests call it again after
    // each Restart.
    void ListenToCoins() {
        coinsSeen.clear();
        subscription = platform::Subscription(ResourceManager::CoinsChanged(), [this](int coins) { coinsSeen.push_back(coins); });
    }

    std::vector<int> coinsSeen;
    // Declared after coinsSeen, so it is destroyed first and its callback cannot write to a vector
    // that is gone.
    platform::Subscription subscription;
};

TEST_F(PlayerStateTest, PrefManagerTypesAndKeys) {
    ASSERT_TRUE(PrefManager::SetBool("Rated", true));
    ASSERT_TRUE(PrefManager::SetInt("two", 2));
    // The lowest 64-bit value has no positive counterpart, so code that parsed the digits first
    // and negated them afterwards would overflow.
    ASSERT_TRUE(PrefManager::SetLong("big", std::numeric_limits<std::int64_t>::min()));
    ASSERT_TRUE(PrefManager::SetTime("when", DateTime(638'000'000'000'000'000)));
    Restart();
    EXPECT_TRUE(PrefManager::GetBool("Rated"));
    // A bool is stored as the int 1 or 0, so both getters read the same key.
    EXPECT_EQ(PrefManager::GetInt("Rated"), 1);
    // The key exists, so the default true is not used: a stored 2 reads as false.
    EXPECT_FALSE(PrefManager::GetBool("two", true)); // true only for 1
    EXPECT_TRUE(PrefManager::GetBool("absent", true));
    EXPECT_EQ(PrefManager::GetLong("big"), std::numeric_limits<std::int64_t>::min());
    // Longs are kept as text, which is why the string getter sees the digits and why GetLong can
    // meet text that is not a number.
    EXPECT_EQ(PrefManager::GetString("big"), "-9223372036854775808");
    EXPECT_EQ(PrefManager::GetTime("when"), DateTime(638'000'000'000'000'000));
    EXPECT_EQ(PrefManager::GetLong("absent"), 0);
    // A time never written is the minimum time: any interval from it is very large.
    EXPECT_EQ(PrefManager::GetTime("absent"), DateTime::MinValue());
    // A default time_point is the Unix epoch, so this pins the offset between the two time scales.
    EXPECT_EQ(DateTime::FromSystemClock(std::chrono::system_clock::time_point{}).Ticks(), DateTime::UnixEpochTicks);

    ASSERT_TRUE(PrefManager::SetString("bad", "12x"));
    // Trailing characters make the whole text invalid; the leading 12 is not returned.
    EXPECT_THROW(PrefManager::GetLong("bad"), platform::Error);
    EXPECT_THROW(PrefManager::GetTime("two"), platform::Error); // an int, not the text of one

    // The level comes first in the arguments but last in the key: level 3 of group 12 gives
    // "gr12lv3". The reward is stored in DataManager under the same text with "rwd" in front.
    EXPECT_EQ(PrefManager::GetStrForLevel(3, 12), "gr12lv3");
    ASSERT_TRUE(PrefManager::SetRewardedAmountToLevel(250, 3, 12));
    EXPECT_EQ(DataManager::GetInt("rwdgr12lv3"), 250);
    EXPECT_EQ(PrefManager::GetRewardedAmountToLevel(3, 12), 250);
    EXPECT_EQ(PrefManager::GetRewardedAmountToLevel(4, 12), 0);

    // A mark never written counts as locked.
    EXPECT_TRUE(PrefManager::IsLocked("ak47"));
    ASSERT_TRUE(PrefManager::SetLocked("ak47", false));
    EXPECT_EQ(DataManager::GetInt("locked_ak47", -1), 1);
    EXPECT_FALSE(PrefManager::IsLocked("ak47"));
    ASSERT_TRUE(PrefManager::SetLocked("ak47", true));
    EXPECT_EQ(DataManager::GetInt("locked_ak47", -1), 0);
    EXPECT_TRUE(PrefManager::IsLocked("ak47"));
}

TEST_F(PlayerStateTest, StartingCoinsAreGrantedOnce) {
    // Listening starts before the manager exists, so the grant is recorded as a single notice of
    // 1000.
    ListenToCoins();
    StartResources();
    EXPECT_TRUE(ResourceManager::Initialized());
    EXPECT_EQ(ResourceManager::Coins(), ResourceManager::STARTUP_COINS);
    EXPECT_EQ(coinsSeen, std::vector<int>{1000});
    EXPECT_EQ(PrefManager::GetInt("NewUser3.0", -1), 0);

    // With the balance spent down to 0, the second start must not mistake an empty purse for a new
    // player.
    ASSERT_TRUE(ResourceManager::SetCoins(0));
    Restart();
    // The restart clears the initialized state until a manager is created again.
    EXPECT_FALSE(ResourceManager::Initialized());
    ListenToCoins();
    StartResources();
    EXPECT_EQ(ResourceManager::Coins(), 0);
    EXPECT_EQ(coinsSeen, std::vector<int>{});
}

// A damaged or lost line costs its own value only: a player with a balance is never taken for a new one.
TEST_F(PlayerStateTest, ALostFirstStartMarkNeverCostsTheBalance) {
    expectLogErrors = true; // the damaged files are reported
    // Flips a digit of the value on the line of `key`, which its checksum then no longer matches.
    auto damage = [](const std::string& key) {
        // The key is captured by copy, because the returned function runs after the argument may
        // be gone. The key has to be present in the text, as the search results are used
        // unchecked.
        return [key](std::string text) {
            const std::size_t line = text.find("{\"key\":\"" + key + "\"");
            const std::size_t digit = text.find_first_of("0123456789", text.find("\"int\":", line));
            // Changes one digit and keeps the length: the mark's 0 becomes 1, and a balance of
            // 4321 becomes 0321.
            text[digit] = text[digit] == '0' ? '1' : '0';
            return text;
        };
    };
    auto dropLine = [](const std::string& key) {
        return [key](std::string text) {
            const std::size_t line = text.find("{\"key\":\"" + key + "\"");
            // Removes the line with its newline: from 100 with the newline at 140, that is 41
            // characters. With no newline after it, npos + 1 wraps to 0 and the count becomes
            // huge, so erase simply stops at the end of the text.
            return text.erase(line, text.find('\n', line) + 1 - line);
        };
    };
    struct Case {
        std::string name;
        // False leaves the mark out from the start, as if the game had stopped between storing the
        // balance and the mark.
        bool markWritten;
        std::function<std::string(std::string)> change;
        int coins;
    };
    // The first three cases keep 4321 coins, since the balance line is intact. In the last one
    // both lines are damaged: the balance reads 0, and still no starting coins are granted.
    const Case cases[] = {
        {"the mark's line damaged", true, damage("NewUser3.0"), 4321},
        {"the mark's line gone", true, dropLine("NewUser3.0"), 4321},
        {"a balance stored before the mark", false, [](std::string text) { return text; }, 4321},
        {"the balance's line damaged as well", true,
         [&](std::string text) { return damage("Coins")(damage("NewUser3.0")(std::move(text))); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine goes first, so that no open store is using the files while the folder is
        // emptied. Each case then begins with an engine on an empty folder.
        engine.reset();
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder.Path()))
            std::filesystem::remove_all(entry.path());
        Restart();
        ASSERT_TRUE(ResourceManager::SetCoins(4321));
        if (c.markWritten) {
            ASSERT_TRUE(PrefManager::SetInt("NewUser3.0", 0));
        }
        // Shut down again before the file is edited: the change must not be overwritten by a
        // running store, and the next start has to read it from disk.
        engine.reset();
        platform::RealFileSystem files;
        const std::filesystem::path file = dataFolder.Path() / "preferences.json";
        ASSERT_TRUE(files.WriteFileAtomic(file, c.change(files.ReadFile(file).Value())));

        Restart();
        ListenToCoins();
        StartResources();
        EXPECT_EQ(ResourceManager::Coins(), c.coins);
        // No notice is expected in any case, not even where the balance reads 0, because starting
        // up does not set the balance.
        EXPECT_EQ(coinsSeen, std::vector<int>{});
        EXPECT_EQ(PrefManager::GetInt("NewUser3.0", -1), 0) << "the mark is written again";
    }
}

TEST_F(PlayerStateTest, CoinsChangedOnlyForANewBalance) {
    ListenToCoins();
    ASSERT_TRUE(ResourceManager::SetCoins(0)); // absent reads 0 already
    ASSERT_TRUE(ResourceManager::SetCoins(25));
    ASSERT_TRUE(ResourceManager::SetCoins(25));
    // A negative balance is stored as it is, without clamping to 0.
    ASSERT_TRUE(ResourceManager::SetCoins(-3));
    // Four calls give two notices: the first 0 and the second 25 change nothing.
    EXPECT_EQ(coinsSeen, (std::vector<int>{25, -3}));
    EXPECT_EQ(PrefManager::GetInt("Coins"), -3);
}

TEST_F(PlayerStateTest, UnlockingWithCoins) {
    StartResources(); // 1000 coins
    const TestItem free("free", {});
    const TestItem gun("m4", PricedAt(400));
    const TestItem costly("rpg", PricedAt(1000));
    // ByVideos also sets a price of 1000, which the starting balance would cover, so the refusal
    // below comes from the video terms and not from the price.
    const TestItem videoGun("vid", ByVideos(2));
    // Pre-locked with a price of 0: asking whether coins can unlock it is an error, not a free
    // unlock.
    const TestItem priceless("zero", PricedAt(0));

    // An item that is not pre-locked is never locked, whatever the store holds.
    ASSERT_TRUE(PrefManager::SetLocked("free", true));
    EXPECT_FALSE(GlobalHandler::IsItemLocked(free));
    // Unlocking something that is not locked throws, both with coins and directly.
    EXPECT_THROW(GlobalHandler::UnlockTheItemWithCoins(free), platform::Error);
    EXPECT_THROW(GlobalHandler::UnlockTheItemDirectly(free), platform::Error);

    EXPECT_TRUE(GlobalHandler::IsItemLocked(gun));
    EXPECT_TRUE(GlobalHandler::IsAbleToUnLockItemWithCoins(gun));
    EXPECT_FALSE(GlobalHandler::IsAbleToUnLockItemWithCoins(videoGun));
    EXPECT_THROW(GlobalHandler::IsAbleToUnLockItemWithCoins(priceless), platform::Error);

    ASSERT_TRUE(GlobalHandler::UnlockTheItemWithCoins(gun));
    // 1000 - 400 = 600, which is then too little for the item priced at 1000.
    EXPECT_EQ(ResourceManager::Coins(), 600);
    EXPECT_FALSE(GlobalHandler::IsItemLocked(gun));
    EXPECT_FALSE(GlobalHandler::IsAbleToUnLockItemWithCoins(costly));
    // A refused purchase returns false and leaves both the balance and the mark untouched.
    EXPECT_FALSE(GlobalHandler::UnlockTheItemWithCoins(costly));
    EXPECT_EQ(ResourceManager::Coins(), 600);
    EXPECT_TRUE(GlobalHandler::IsItemLocked(costly));

    // Exactly the price in the balance: it goes through and leaves nothing.
    ASSERT_TRUE(ResourceManager::SetCoins(1000));
    ASSERT_TRUE(GlobalHandler::UnlockTheItemWithCoins(costly));
    EXPECT_EQ(ResourceManager::Coins(), 0);
    Restart();
    EXPECT_FALSE(GlobalHandler::IsItemLocked(gun));
    EXPECT_FALSE(GlobalHandler::IsItemLocked(costly));
    EXPECT_EQ(ResourceManager::Coins(), 0);

    const TestItem gift("gift", PricedAt(5000));
    // The balance is 0 and the price 5000: the direct way does not look at coins.
    EXPECT_TRUE(GlobalHandler::UnlockTheItemDirectly(gift));
    EXPECT_FALSE(GlobalHandler::IsItemLocked(gift));
    EXPECT_TRUE(engine->Log().Contains("gift"));
    // SetItemLocked writes only a change.
    ASSERT_TRUE(GlobalHandler::SetItemLocked(gift, true));
    EXPECT_TRUE(GlobalHandler::IsItemLocked(gift));
    EXPECT_TRUE(GlobalHandler::SetItemLocked(free, true));
    // The mark has held 0 since the SetLocked call near the top, and SetItemLocked leaves it so.
    EXPECT_EQ(DataManager::GetInt("locked_free"), 0);
}

TEST_F(PlayerStateTest, UnlockingByVideos) {
    const TestItem item("camo", ByVideos(3));
    // Counts one video and returns whether the item is still locked: true for the first and second
    // of three, false for the third.
    EXPECT_TRUE(GlobalHandler::WatchedVideoToUnLockItem(item));
    EXPECT_TRUE(GlobalHandler::WatchedVideoToUnLockItem(item));
    EXPECT_TRUE(PrefManager::IsLocked("camo"));
    // The restart falls between the second and third video, so the unlock depends on the count
    // having been stored.
    Restart();
    EXPECT_EQ(GlobalHandler::WatchedVideoCountForItem(item), 2);
    EXPECT_EQ(PrefManager::GetInt("camo_Videos"), 2);
    EXPECT_FALSE(GlobalHandler::WatchedVideoToUnLockItem(item));
    EXPECT_EQ(DataManager::GetInt("locked_camo"), 1);

    // Two ways to be unfit for videos: terms without a video unlock, and terms that have one but
    // are not pre-locked.
    EXPECT_THROW(GlobalHandler::WatchedVideoToUnLockItem(TestItem("paid", PricedAt(10))), platform::Error);
    EXPECT_THROW(GlobalHandler::WatchedVideoToUnLockItem(TestItem("open", {.hasVideoUnLock = true})), platform::Error);
}

TEST_F(PlayerStateTest, PairMarksArePerGun) {
    const TestItem ak("ak47", PricedAt(100));
    const TestItem m4("m4", PricedAt(100));
    const TestItem red("red", PricedAt(50));
    // The gun goes first and the item second, which gives the key "locked_ak47Cred".
    EXPECT_TRUE(GlobalHandler::IsCombineItemLocked(ak, red));
    ASSERT_TRUE(GlobalHandler::SetCombineItemLocked(ak, red, false));
    EXPECT_EQ(DataManager::GetInt("locked_ak47Cred"), 1);
    EXPECT_FALSE(GlobalHandler::IsCombineItemLocked(ak, red));
    EXPECT_TRUE(GlobalHandler::IsCombineItemLocked(m4, red));
    EXPECT_TRUE(GlobalHandler::IsItemLocked(red)); // its own mark is another key
}

TEST_F(PlayerStateTest, RatingPromptCountdown) {
    EXPECT_FALSE(ResourceManager::RatingAvailable());
    // Nothing has been written yet, so 8 is the starting value of the countdown.
    EXPECT_EQ(ResourceManager::RatingTotalLeftToShow(), 8);
    for (int pass = 0; pass < 8; ++pass) {
        // Checked before each pass, so the prompt must stay away while the countdown goes from 8
        // to 1; the eighth pass brings it to 0.
        EXPECT_FALSE(ResourceManager::RatingAvailable()) << pass;
        ASSERT_TRUE(ResourceManager::PassRate());
    }
    EXPECT_TRUE(ResourceManager::RatingAvailable());

    std::set<int> seen;
    // Each click on later draws a new countdown from 8 to 15. If the eight values are equally
    // likely, 400 draws leave practically no chance of missing one.
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(ResourceManager::OnClickLater());
        seen.insert(ResourceManager::RatingTotalLeftToShow());
    }
    EXPECT_EQ(seen, (std::set<int>{8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_FALSE(ResourceManager::RatingAvailable());

    // A countdown of 0 would make the prompt available, so the refusal below is due to the rated
    // flag alone.
    ASSERT_TRUE(ResourceManager::SetRatingTotalLeftToShow(0));
    ASSERT_TRUE(ResourceManager::SetRated(true));
    EXPECT_FALSE(ResourceManager::RatingAvailable());
    EXPECT_FALSE(ResourceManager::IsBasicTutorialCompleted());
    ASSERT_TRUE(ResourceManager::SetIsBasicTutorialCompleted(true));
    Restart();
    EXPECT_TRUE(ResourceManager::Rated());
    EXPECT_TRUE(ResourceManager::IsBasicTutorialCompleted());
}

TEST_F(PlayerStateTest, SecondResourceManagerRemovesItself) {
    ResourceManager& first = StartResources();
    engine->CreateObject("Copy").AddComponent<ResourceManager>();
    // The second manager is looked for after one frame. By then its whole object is gone, not just
    // the component, and the first is still the instance.
    Step();
    EXPECT_EQ(ResourceManager::Instance(), &first);
    EXPECT_EQ(engine->Find("Copy"), nullptr);
}

} // namespace
