/*
 * Tests the lock views that GlobalHandler and ResourceManager wrap around plain items, and the
 * counter that moves its label towards the coin balance. The plain items drop lock writes, so a
 * lock state that changes through a view must come from the stored marks, and Restart shows that
 * those marks outlive the engine. The counter tests change the balance through
 * ResourceManager::SetCoins and then advance frames, comparing the running count with the label
 * text.
 */
#include "builder/IColorItem.h"
#include "builder/ITextureItem.h"
#include "menu/IGunDetails.h"
#include "menu/Stat.h"
#include "persistence/CoinsText.h"
#include "persistence/DataManager.h"
#include "persistence/GlobalHandler.h"
#include "persistence/PrefManager.h"
#include "persistence/ResourceManager.h"
#include "platform/Error.h"
#include "platform/Texture.h"
#include "platform/ui/UiText.h"
#include "support/EngineFixture.h"
#include "support/Need.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Plain items: their own lock flag is their terms' preLocked, and writes are ignored.
template <class Interface>
class PlainItem : public Interface {
public:
    // Only preLocked is set; the other terms keep their defaults.
    PlainItem(std::string id, bool preLocked) : _id(std::move(id)) { _terms.preLocked = preLocked; }
    std::string Id() const override { return _id; }
    bool Locked() const override { return _terms.preLocked; }
    void SetLocked(bool) override {}
    // Differs from the Id, so a view that returned one for the other would be noticed.
    std::string Name() const override { return "name of " + _id; }
    // The type needs its leading :: because inside the class the plain name finds this method.
    const ::LockDetails& LockDetails() const override { return _terms; }

private:
    std::string _id;
    ::LockDetails _terms;
};

struct Colour : PlainItem<IColorItem> {
    using PlainItem::PlainItem;
    glm::vec4 color() const override { return {1, 0, 0, 1}; }
};
struct Pattern : PlainItem<ITextureItem> {
    using PlainItem::PlainItem;
    // Hands out the same pointer on each call, which lets a test check by pointer that a view
    // passes the texture through.
    std::shared_ptr<platform::Texture> Texture() const override { return texture; }
    std::shared_ptr<platform::Texture> texture =
        std::make_shared<platform::Texture>("CamoTiger", platform::Image(1, 1));
};
struct Gun : PlainItem<IGunDetails> {
    using PlainItem::PlainItem;
    std::string GunPrefab() const override { return "guns/" + Id(); }
    float SelectionScale() const override { return 1.5f; }
    // Returns a reference to the public member, so a test can compare addresses and see that a
    // view makes no copy.
    const std::vector<Stat>& BaseStats() const override { return stats; }
    std::vector<Stat> stats{{StatsType::FireRate, 60}, {StatsType::Damage, 40}};
};

class ItemViewsTest : public EngineTest {
protected:
    // Both guns are passed as plain IItem; their Ids become part of the pair keys, as in
    // "locked_ak47Cred".
    std::shared_ptr<const IItem> ak = std::make_shared<Gun>("ak47", true);
    std::shared_ptr<const IItem> m4 = std::make_shared<Gun>("m4", true);
};

TEST_F(ItemViewsTest, AColourUnlockedForOneGunStaysLockedForAnother) {
    // The colour's own flag is not consulted: even a colour that is free starts locked on every gun.
    const std::vector<std::shared_ptr<const IColorItem>> colours{std::make_shared<Colour>("red", false),
                                                                 std::make_shared<Colour>("olive", true)};
    // The list goes in by address, which makes a null list a case of its own, checked at the end
    // of this test.
    auto forAk = GlobalHandler::GetColorItemWithProgressForGun(&colours, ak);
    auto forM4 = GlobalHandler::GetColorItemWithProgressForGun(&colours, m4);
    ASSERT_TRUE(forAk && forM4);
    ASSERT_EQ(forAk->size(), 2u);
    EXPECT_EQ((*forAk)[1]->Id(), "olive"); // in the same order
    EXPECT_TRUE((*forAk)[0]->Locked());

    (*forAk)[0]->SetLocked(false);
    // The mark reads the opposite way to its name: 1 means unlocked. The key joins "locked_", the
    // gun's Id, "C" and the colour's Id, and the default -1 tells an absent mark from a stored 0.
    EXPECT_EQ(DataManager::GetInt("locked_ak47Cred", -1), 1);
    EXPECT_FALSE((*forAk)[0]->Locked());
    EXPECT_TRUE((*forM4)[0]->Locked());
    EXPECT_TRUE((*forAk)[1]->Locked());

    // The earlier views are not used after this; new ones built from the same colours have to find
    // the mark in the reopened store.
    Restart();
    EXPECT_FALSE(GlobalHandler::GetColorItemWithProgressForGun(&colours, ak)->at(0)->Locked());
    EXPECT_TRUE(GlobalHandler::GetColorItemWithProgressForGun(&colours, m4)->at(0)->Locked());

    // A null list or a null gun gives an empty result here, while building a view directly with a
    // null gun throws, as ViewsHaveNoIcon checks.
    EXPECT_FALSE(GlobalHandler::GetColorItemWithProgressForGun(nullptr, ak));
    EXPECT_FALSE(GlobalHandler::GetColorItemWithProgressForGun(&colours, nullptr));
}

TEST_F(ItemViewsTest, ATextureViewNeedsThePairMarkAndItsOwnFlag) {
    const std::vector<std::shared_ptr<const ITextureItem>> patterns{
        std::make_shared<Pattern>("tiger", true), std::make_shared<Pattern>("plain", false)};
    auto views = GlobalHandler::GetTextureItemWithProgressForGun(&patterns, ak);
    ASSERT_TRUE(views);
    // Refers to an object owned by `views`, which has to outlive it.
    ITextureItem& tiger = *(*views)[0];
    EXPECT_TRUE(tiger.Locked());
    EXPECT_FALSE((*views)[1]->Locked()) << "a texture that is free is free on every gun";
    EXPECT_EQ(tiger.Name(), "name of tiger");
    EXPECT_TRUE(tiger.LockDetails().preLocked);
    EXPECT_EQ(tiger.Texture(), patterns[0]->Texture());

    tiger.SetLocked(false);
    EXPECT_FALSE(tiger.Locked());
    EXPECT_TRUE(GlobalHandler::GetTextureItemWithProgressForGun(&patterns, m4)->at(0)->Locked());
    tiger.SetLocked(true);
    // Locking again stores 0 and does not remove the key, or the default -1 would come back.
    EXPECT_EQ(DataManager::GetInt("locked_ak47Ctiger", -1), 0);
    EXPECT_TRUE(tiger.Locked());

    // The video count is kept under the texture's own Id, shared by every gun.
    EXPECT_EQ(GlobalHandler::WatchedVideoCountForItem(tiger), 0);
    // The key carries no gun Id, so a count of 2 written here is also what the view for the other
    // gun reports.
    PrefManager::SetInt("tiger_Videos", 2);
    EXPECT_EQ(GlobalHandler::WatchedVideoCountForItem(
                  *GlobalHandler::GetTextureItemWithProgressForGun(&patterns, m4)->at(0)),
              2);
}

TEST_F(ItemViewsTest, ViewsHaveNoIcon) {
    const auto colour = std::make_shared<Colour>("red", true);
    const auto pattern = std::make_shared<Pattern>("tiger", true);
    EXPECT_THROW(GlobalHandler::ColorItemDecorator(colour, ak).Icon(), platform::Error);
    EXPECT_THROW(GlobalHandler::TextureItemDecorator(pattern, ak).Icon(), platform::Error);
    // Here the constructor itself throws; no Icon call is needed.
    EXPECT_THROW(GlobalHandler::ColorItemDecorator(colour, nullptr), platform::Error);
}

TEST_F(ItemViewsTest, GunViewIsLockedUntilItsMarkSaysOtherwise) {
    // Kept as a Gun and not as its interface, so that the test can reach `stats` below.
    const auto locked = std::make_shared<Gun>("ak47", true);
    ResourceManager::UpdatedGunDetailsDecorator view(locked);
    EXPECT_TRUE(view.Locked());
    EXPECT_EQ(view.GunPrefab(), "guns/ak47");
    EXPECT_EQ(view.SelectionScale(), 1.5f);
    EXPECT_EQ(&view.BaseStats(), &locked->stats);
    view.SetLocked(false);
    EXPECT_EQ(DataManager::GetInt("locked_ak47", -1), 1);
    Restart();
    // The gun's own flag is still true, so the unlocked state can only come from the stored mark.
    EXPECT_FALSE(ResourceManager::UpdatedGunDetailsDecorator(locked).Locked());

    // A gun that is not pre-locked is never locked, whatever the store holds.
    const auto free = std::make_shared<Gun>("m4", false);
    ResourceManager::UpdatedGunDetailsDecorator freeView(free);
    freeView.SetLocked(true);
    EXPECT_FALSE(freeView.Locked());
}

class CoinsTextTest : public EngineTest {
protected:
    // `settings` is pasted into the CoinsText component right after "_text", so it must start with
    // a comma and hold complete members. The closing text then ends the component, the list and
    // the object.
    CoinsText& MakeCounter(const char* settings) {
        const std::string text =
            std::string(
                R"({"name": "Coins", "children": [{"name": "Label", "components": [{"type": "Text"}]}],
            "components": [{"type": "CoinsText", "_text": "@Label:Text")") +
            settings + "}]}";
        platform::ObjectTemplate counter{std::make_shared<const nlohmann::json>(nlohmann::json::parse(text)),
                                         "coins.json", ""};
        return Need(engine->Instantiate(counter).GetComponent<CoinsText>());
    }
    // Reads the text on screen, so the tests can check the label apart from the count behind it.
    std::string Label(CoinsText& counter) {
        return Need(Need(counter.Object().Find("Label")).GetComponent<platform::UiText>()).Text();
    }
};

TEST_F(CoinsTextTest, ShowsTheBalanceAndCountsTowardsEachChange) {
    // Set before the counter exists, so it starts at 120 and has nothing to count up to.
    ASSERT_TRUE(ResourceManager::SetCoins(120));
    CoinsText& counter = MakeCounter(R"(, "_coinChangeTime": 2, "_maxInstanceUpdateCoinsChange": 1)");
    EXPECT_EQ(counter.Coins(), 120);
    EXPECT_EQ(Label(counter), "120");

    struct Case {
        int balance;
        float seconds; // until the label shows the balance
    };
    // Small changes show within a frame; larger ones take the change time, also +5 over a long time.
    const Case cases[] = {{121, FrameTime}, {120, FrameTime}, {420, 2.f}, {20, 2.f}};
    // Each case starts where the last one ended: 120 to 121, back to 120, up by 300 to 420, then
    // down by 400 to 20. The two large changes both take 2 seconds, so the time does not depend on
    // the amount.
    for (const Case& change : cases) {
        SCOPED_TRACE(change.balance);
        const int from = counter.Coins();
        ASSERT_TRUE(ResourceManager::SetCoins(change.balance));
        int frames = 0;
        int last = from;
        // The frame limit ends the loop if the count never arrives; the time check below then
        // fails.
        while (counter.Coins() != change.balance && frames < 1000) {
            Step();
            ++frames;
            // Every frame moves towards the balance, and the label shows the whole number.
            EXPECT_LE(std::abs(change.balance - counter.Coins()), std::abs(change.balance - last));
            EXPECT_EQ(Label(counter), std::to_string(counter.Coins()));
            last = counter.Coins();
        }
        // Arrival is only seen at whole frames, hence a tolerance of one frame plus a little for
        // rounding.
        EXPECT_NEAR(frames * FrameTime, change.seconds, FrameTime + 1e-4f);
    }
}

TEST_F(CoinsTextTest, ASmallChangeOverALongTimeArrives) {
    ASSERT_TRUE(ResourceManager::SetCoins(0));
    CoinsText& counter = MakeCounter(R"(, "_coinChangeTime": 30)");
    ASSERT_TRUE(ResourceManager::SetCoins(5));
    // 5 coins over 30 seconds is one coin every 6 seconds, so after 15 seconds the running count
    // stands near 2.5 and reads as 2.
    StepSeconds(15);
    // Half the time, half the way: the running count keeps the fractions of each frame's 1/60 coin.
    EXPECT_EQ(counter.Coins(), 2);
    // 30.2 seconds in all; the extra 0.2 leaves room for rounding in the summed frames.
    StepSeconds(15.2f);
    EXPECT_EQ(counter.Coins(), 5);
    EXPECT_EQ(Label(counter), "5");

    // Hidden, it keeps listening; shown again, it starts from the balance.
    counter.Object().SetActive(false);
    ASSERT_TRUE(ResourceManager::SetCoins(900));
    counter.Object().SetActive(true);
    // No frame has passed since the object was shown again, so the jump from 5 to 900 is not
    // counted out.
    EXPECT_EQ(counter.Coins(), 900);
}

} // namespace
