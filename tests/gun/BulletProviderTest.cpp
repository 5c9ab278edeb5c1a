/*
 * Checks the cartridge stores and the holders that hand them to a gun. A simple store counts
 * rounds, fills on its first frame if told to, and adds at most a set number per reload. A
 * magazine instead fills when it is shown and empties when it is hidden, so swapping variants is a
 * matter of switching objects on and off. The holders sit on top of these: they attach a store
 * when first asked, follow later changes, and raise ProvideChanged when the attached store becomes
 * a different one. The scenes come from JSON, and stepping a frame lets a change take effect where
 * it is not immediate.
 */
#include "gun/GunTestScene.h"
#include "gun/Magazine.h"
#include "gun/MagazineHolder.h"
#include "gun/SimpleBulletProvider.h"
#include "gun/SimpleBulletProviderHolder.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using BulletProviderTest = GunTest;

struct ReloadCase {
    const char* name;
    // The most that a single Reload call may add, whatever count it is given.
    int maxReloadable;
    int before;
    // Passed to Reload as it is. -1 asks for as many as one reload allows, while other negative
    // numbers add nothing.
    int count;
    int after;
};

class SimpleReload : public GunTest, public ::testing::WithParamInterface<ReloadCase> {};

// A store of 5 that starts with `before` cartridges.
TEST_P(SimpleReload, AddsWhatOneReloadAllowsWithinTheCapacity) {
    // The limit from the row is spliced into the JSON. The store is told not to fill at the start,
    // so it begins at 0 and the test controls what is in it.
    const ReloadCase& c = GetParam();
    platform::SceneObject& tube = Build(R"({"name": "Tube", "components": [{"type": "SimpleBulletProvider",
        "_maxBullets": 5, "_loadAtStart": false, "_maxReloadableBullet": )" + std::to_string(c.maxReloadable) + "}]}");
    auto* provider = &Need(tube.GetComponent<SimpleBulletProvider>());
    // Lets the first frame pass before the count is read, because that is when a store would fill
    // itself.
    Step();
    ASSERT_EQ(provider->CurrentBullets(), 0);
    // Loaded one at a time, since a limit of 1 would cut a larger request short: reaching 2 there
    // takes two calls.
    for (int i = 0; i < c.before; ++i) provider->Reload(1);
    ASSERT_EQ(provider->CurrentBullets(), c.before);

    provider->Reload(c.count);
    EXPECT_EQ(provider->CurrentBullets(), c.after);
}

// The result is the smallest of what was asked, what one reload allows and what still fits. With 3
// held and a limit of 5, -1 asks for 5 but only 2 fit, giving 5. With 2 held and a limit of 1, -1
// adds 1, giving 3.
INSTANTIATE_TEST_SUITE_P(
    BulletProvider, SimpleReload,
    ::testing::Values(ReloadCase{"AllAllowedOnAFullStore", 5, 5, -1, 5},
                      ReloadCase{"AllAllowedUpToTheCapacity", 5, 3, -1, 5},
                      ReloadCase{"OneShellPerReload", 1, 0, 5, 1},
                      ReloadCase{"OneShellPerReloadWhenAskedForAll", 1, 2, -1, 3},
                      ReloadCase{"FewerThanAllowed", 5, 0, 2, 2},
                      ReloadCase{"OtherNegativeCountsAddNothing", 5, 2, -3, 2},
                      ReloadCase{"Zero", 5, 2, 0, 2}),
    CaseName());

TEST_F(BulletProviderTest, ATakeFromAnEmptyStoreFailsAndTheStoreFillsBeforeItsFirstFrameWhenAsked) {
    platform::SceneObject& gun = Build(R"({"name": "Gun", "children": [
        {"name": "Full", "components": [{"type": "SimpleBulletProvider", "_maxBullets": 2, "_maxReloadableBullet": 1}]},
        {"name": "Empty", "components": [{"type": "SimpleBulletProvider", "_maxBullets": 2, "_maxReloadableBullet": 1,
                                          "_loadAtStart": false}]}]})");
    auto* full = gun.Find("Full")->GetComponent<SimpleBulletProvider>();
    auto* empty = gun.Find("Empty")->GetComponent<SimpleBulletProvider>();
    // Building the scene does not fill the store yet. That happens in the frame stepped next.
    EXPECT_EQ(full->CurrentBullets(), 0);
    Step();
    // Filled to its capacity of 2 although one reload may add only 1: the limit does not apply to
    // the first fill.
    EXPECT_EQ(full->CurrentBullets(), 2);
    EXPECT_TRUE(full->TakeBullet());
    EXPECT_TRUE(full->TakeBullet());
    // A failed take returns false and leaves the count at 0, so it does not go negative.
    EXPECT_FALSE(full->TakeBullet());
    EXPECT_EQ(full->CurrentBullets(), 0);
    EXPECT_EQ(empty->CurrentBullets(), 0);
    EXPECT_FALSE(empty->TakeBullet());
    EXPECT_EQ(empty->CurrentBullets(), 0);
}

// Two magazine variants under one well; the 30-round one is shown and shows its top cartridge.
const char* const Variants = R"({"name": "Gun", "children": [
  {"name": "Mag30", "components": [{"type": "Magazine", "_maxBullets": 30, "dummyBullet": "@Mag30/Top"}],
   "children": [{"name": "Top"}]},
  {"name": "Mag40", "active": false, "components": [{"type": "Magazine", "_maxBullets": 40}]}]})";

TEST_F(BulletProviderTest, AMagazineShownIsFullHiddenIsEmptyAndItsTopCartridgeGoesWithTheLastRound) {
    platform::SceneObject& gun = Build(Variants);
    auto* mag30 = gun.Find("Mag30")->GetComponent<Magazine>();
    auto* mag40 = gun.Find("Mag40")->GetComponent<Magazine>();
    platform::SceneObject* top = gun.Find("Mag30/Top");
    // No frame has been stepped, so a shown magazine is full as soon as the scene is built.
    EXPECT_EQ(mag30->CurrentBullets(), 30);
    EXPECT_EQ(mag30->MaxReloadableBullet(), 30);
    EXPECT_EQ(mag40->CurrentBullets(), 0);
    EXPECT_EQ(mag40->DummyBullet(), nullptr);

    // Leaves one round of the 30. The top cartridge must still show here and disappear with the
    // next take.
    for (int i = 0; i < 29; ++i) ASSERT_TRUE(mag30->TakeBullet());
    EXPECT_TRUE(top->ActiveSelf());
    EXPECT_TRUE(mag30->TakeBullet());
    EXPECT_FALSE(top->ActiveSelf());
    EXPECT_FALSE(mag30->TakeBullet());
    EXPECT_FALSE(top->ActiveSelf());
    // Adding nothing to an empty magazine must not bring the top cartridge back.
    mag30->Reload(0);
    EXPECT_FALSE(top->ActiveSelf());
    // One reload may add 30 here, so -1 fills the empty magazine completely and the top cartridge
    // returns.
    mag30->Reload(-1);
    EXPECT_EQ(mag30->CurrentBullets(), 30);
    EXPECT_TRUE(top->ActiveSelf());

    // The builder swaps variants by showing one and hiding the other.
    mag40->Object().SetActive(true);
    mag30->Object().SetActive(false);
    EXPECT_EQ(mag40->CurrentBullets(), 40);
    EXPECT_EQ(mag30->CurrentBullets(), 0);
}

// A magazine well whose variants sit under its handle; the track is not worked here.
const char* const Well = R"({"name": "Gun", "children": [
  {"name": "Well", "components": [{"type": "MagazineHolder", "touchableGO": "@Well/Handle",
     "magazineHandle": "@Well/Handle", "magHandleOriginalPoint": "@Well/Seat", "magHandleLeavePoint": "@Well/Leave",
     "magHandleMaximumPoint": "@Well/Out", "magDestroyPoint": "@Well/Out", "magHolderLeaveSpeed": 5,
     "magazines": ["@Well/Handle/Mag30", "@Well/Handle/Mag40"]}],
   "children": [
     {"name": "Seat"}, {"name": "Leave", "transform": {"position": [0, -1]}},
     {"name": "Out", "transform": {"position": [0, -2]}},
     {"name": "Handle", "children": [
       {"name": "Mag30", "components": [{"type": "Magazine", "_maxBullets": 30}]},
       {"name": "Mag40", "active": false, "components": [{"type": "Magazine", "_maxBullets": 40}]}]}]},
  {"name": "Tube", "components": [{"type": "SimpleBulletProviderHolder", "_bulletProvider": "@Tube/Store"}],
   "children": [{"name": "Store", "components": [{"type": "SimpleBulletProvider", "_maxBullets": 6,
                                                   "_maxReloadableBullet": 1}]}]}]})";

TEST_F(BulletProviderTest, AMagazineHolderAttachesTheFirstShownVariantAndReattachesOnASwap) {
    platform::SceneObject& gun = Build(Well);
    auto* holder = gun.Find("Well")->GetComponent<MagazineHolder>();
    auto* mag30 = gun.Find("Well/Handle/Mag30")->GetComponent<Magazine>();
    auto* mag40 = gun.Find("Well/Handle/Mag40")->GetComponent<Magazine>();
    // Records the stores in the order they are announced, so that both a missing and a repeated
    // event show up in the comparison at the end.
    std::vector<IBulletProvider*> changes;
    holder->ProvideChanged.Subscribe([&](IBulletProvider* provider) { changes.push_back(provider); });

    EXPECT_EQ(holder->BulletProvider(), mag30); // attached on first ask
    Step();
    mag40->Object().SetActive(true);
    Step();
    EXPECT_EQ(holder->BulletProvider(), mag30); // both shown: the first in list order
    // Hiding the attached variant makes the holder move on to the next one shown, but only once a
    // frame has passed.
    mag30->Object().SetActive(false);
    Step();
    EXPECT_EQ(holder->BulletProvider(), mag40);
    mag40->Object().SetActive(false);
    Step();
    EXPECT_EQ(holder->BulletProvider(), nullptr);
    // Three entries for four switches and lookups: showing the second magazine beside the first
    // changed nothing and was not announced. Running out of shown variants is announced as null.
    EXPECT_EQ(changes, (std::vector<IBulletProvider*>{mag30, mag40, nullptr}));
}

TEST_F(BulletProviderTest, AHolderRaisesProvideChangedOnlyForADifferentStore) {
    platform::SceneObject& gun = Build(Well);
    auto* tube = gun.Find("Tube")->GetComponent<SimpleBulletProviderHolder>();
    auto* store = gun.Find("Tube/Store")->GetComponent<SimpleBulletProvider>();
    auto* other = gun.Find("Well/Handle/Mag30")->GetComponent<Magazine>();
    int changes = 0;
    tube->ProvideChanged.Subscribe([&](IBulletProvider*) { ++changes; });

    EXPECT_EQ(tube->BulletProvider(), store);
    // The first lookup attaches the store, and that already counts as a change.
    EXPECT_EQ(changes, 1);
    // Neither setting the same store again nor refreshing raises the event, so the count stays at
    // 1.
    tube->SetBulletProvider(store);
    tube->UpdateBulletProvider();
    EXPECT_EQ(changes, 1);
    tube->SetBulletProvider(other);
    EXPECT_EQ(changes, 2);
    // Refreshing drops the store set from outside and goes back to the one named in the scene,
    // which is a change again.
    tube->UpdateBulletProvider();
    EXPECT_EQ(tube->BulletProvider(), store);
    EXPECT_EQ(changes, 3);

    // A store that is gone reads as none, and the holder attaches its own again.
    tube->SetBulletProvider(other);
    engine->Destroy(other->Object());
    // Lets the destruction take effect before the holder is asked again.
    Step();
    EXPECT_EQ(tube->BulletProvider(), store);
}

} // namespace
