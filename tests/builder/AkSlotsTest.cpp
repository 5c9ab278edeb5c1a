/*
 * Checks the AK's part slots in two ways: the alternatives each one offers, and the effect of a
 * fitted part on the gun's sound. Slots prepares the builders found on the rifle, and the tests
 * then select, commit and fire through the RifleFixture helpers. Sounds are judged by counting
 * clips in the audio recorder.
 */
#include "builder/GoTypePartBuilder.h"
#include "gun/Gun.h"
#include "gun/RifleFixture.h"
#include "platform/Audio.h"
#include "platform/AudioDevice.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The AK on the simulator's bench with the slots its content offers.
class AkSlotsTest : public RifleTest {
protected:
    // Hands each builder the gun before Init, then indexes it by name. The pointers are borrowed
    // from the rifle, and builders sharing a name would collapse into one entry.
    std::map<std::string, GoTypePartBuilder*> Slots() {
        std::map<std::string, GoTypePartBuilder*> slots;
        for (GoTypePartBuilder* slot : Rifle().GetComponents<GoTypePartBuilder>()) {
            slot->SetExtra(Rifle().GetComponent<::Gun>());
            slot->Init();
            slots[slot->Name()] = slot;
        }
        return slots;
    }
    // A running total, not a count since the last shot.
    std::size_t Played(const std::string& clip) { return Need(engine->Audio().Recorder()).CountOf(clip); }
};

TEST_F(AkSlotsTest, StockMuzzleAndHandguardEachOfferThreeAlternativesTheFirstFitted) {
    auto slots = Slots();
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Stock", {"Wooden stock", "Folding stock", "Skeleton stock"}},
        {"Muzzle", {"Slant brake", "Compensator", "Suppressor"}},
        {"Handguard", {"Wooden handguard", "Polymer handguard", "Railed handguard"}}};
    // Comes before the lookups by name, since operator[] would add a null entry for a missing
    // slot.
    ASSERT_EQ(slots.size(), expected.size());
    for (const auto& [name, items] : expected) {
        GoTypePartBuilder& slot = Need(slots[name]);
        ASSERT_EQ(slot.BuildItems().size(), items.size()) << name;
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(slot.GetItem(static_cast<int>(i))->Name(), items[i]);
        EXPECT_EQ(slot.Selected(), 0) << name;
        // Some alternatives are bought with coins, some with videos.
        bool coins = false, video = false;
        // A locked item counts as video or coin by its hasVideoUnLock flag; one locked item of
        // either kind satisfies the check.
        for (IBuildItem* item : slot.BuildItems()) {
            coins = coins || (item->Locked() && !item->LockDetails().hasVideoUnLock);
            video = video || (item->Locked() && item->LockDetails().hasVideoUnLock);
        }
        EXPECT_TRUE(coins || video) << name << " has something to unlock";
    }
    EXPECT_EQ(slots["Muzzle"]->GetItem(2)->Id(), "ak47Body/Suppressor");
}

TEST_F(AkSlotsTest, TheSuppressorQuietensTheShot) {
    auto slots = Slots();
    Rack();
    Select("Single");
    Squeeze();
    Lift();
    WaitSeconds(0.5f);
    EXPECT_EQ(Played("synth:shot"), 1u);
    EXPECT_EQ(Played("synth:silenced"), 0u);

    // Selecting only picks the item; the test commits the choice before it looks at the parts and
    // fires.
    ASSERT_TRUE(slots["Muzzle"]->SelectItem("ak47Body/Suppressor"));
    slots["Muzzle"]->CommitSelection();
    EXPECT_FALSE(Part("Body/MuzzleBrake").ActiveSelf());
    // No second Rack: the gun is ready again after the first shot.
    Squeeze();
    Lift();
    WaitSeconds(0.5f);
    // The silenced clip goes from 0 to 1 while the normal shot stays at 1, so the new sound
    // replaces the old one.
    EXPECT_EQ(Played("synth:silenced"), 1u);
    EXPECT_EQ(Played("synth:shot"), 1u);
}

} // namespace
