// The part slots and the paint slot of every gun of the catalogue, on the simulator's bench: each
// alternative is fitted in turn and the gun is worked by its auto simulator after every swap, so a swapped
// piece that broke the firing cycle, hid a part the cycle needs or left the muzzle flash behind shows here.
#include "builder/GoTypePartBuilder.h"
#include "builder/GunBuilder.h"
#include "builder/MaterialBuilder.h"
#include "builder/MaterialTypePartBuilder.h"
#include "gun/Gun.h"
#include "gun/ShootDetailsProvider.h"
#include "platform/Audio.h"
#include "platform/AudioDevice.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/Texture.h"
#include "simulation/AutoSimulatorBench.h"
#include "simulation/GunAutoSimulator.h"
#include "support/Need.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct GunCase {
    std::string name;
    std::string id;
    // Auto-simulator steps that make the gun ready once, and those that fire one round.
    std::vector<std::string> setup;
    std::vector<std::string> shot;
    // Rounds the gun holds before `refill` runs (0: it never runs out here).
    int rounds;
    std::vector<std::string> refill;
    // The slot whose alternative "Suppressor" quietens the shot, if the gun has one.
    std::string suppressorSlot;
    friend void PrintTo(const GunCase& gun, std::ostream* out) { *out << gun.id; }
};

const GunCase Guns[] = {
    {"american_rifle", "american-rifle", {"safe-off", "load"}, {"fire"}, 30, {}, "Muzzle"},
    {"m249", "m249", {"safe-off", "load"}, {"fire"}, 0, {}, "Muzzle"},
    {"pistol", "pistol", {"safe-off", "load"}, {"fire"}, 15, {}, "Muzzle"},
    {"rpg", "rpg", {}, {"wait", "reload", "Hammer", "fire"}, 0, {}, ""},
    {"shotgun", "shotgun", {}, {"load", "fire", "reload"}, 0, {}, ""},
    {"sniper", "sniper", {"safe-off"}, {"load", "fire"}, 5, {"reload"}, "Muzzle"},
    {"revolver", "revolver", {}, {"fire"}, 6, {"load", "reload", "load"}, ""},
};

class GunSlotsBench : public AutoSimulatorBench {
protected:
    explicit GunSlotsBench(const std::string& id) : AutoSimulatorBench(id) {}

    // What the gun's builder does first: the gun goes to every slot, which then reads what is fitted.
    std::vector<GoTypePartBuilder*> Slots() const {
        std::vector<GoTypePartBuilder*> slots = Gun().GetComponents<GoTypePartBuilder>();
        for (GoTypePartBuilder* slot : slots) {
            slot->SetExtra(&TheGun());
            slot->Init();
        }
        return slots;
    }
    MaterialTypePartBuilder& PaintSlot() const {
        MaterialTypePartBuilder& slot = Need(Gun().GetComponent<MaterialTypePartBuilder>());
        slot.SetExtra(&TheGun());
        slot.Init();
        return slot;
    }

    std::size_t Played(const std::string& clip) const {
        return Need(engine->Audio().Recorder()).CountOf(clip);
    }

    void RunAll(const std::vector<std::string>& steps) {
        for (const std::string& step : steps) {
            SCOPED_TRACE(step);
            RunPanelStep(step);
            if (HasFatalFailure()) return;
        }
    }

    // The flash comes out of the fitted muzzle piece: the flash point of the shown alternative that has one.
    void ExpectFlashAtTheFittedMuzzle(const std::vector<GoTypePartBuilder*>& slots) {
        auto* provider = Need(Gun().Find("Body/Muzzle")).GetComponent<ShootDetailsProvider>();
        ASSERT_NE(provider, nullptr);
        for (GoTypePartBuilder* slot : slots)
            for (IBuildItem* item : slot->BuildItems()) {
                auto* shown = dynamic_cast<IBuildItemGoType*>(item);
                if (!shown->Active()) continue;
                if (platform::SceneObject* point = shown->PartGO()->Find("FlashPoint")) {
                    EXPECT_EQ(provider->MuzzleFlashPoint(), &point->Transform()) << item->Name();
                }
            }
    }
};

class GunSlotsTest : public GunSlotsBench, public ::testing::WithParamInterface<GunCase> {
protected:
    GunSlotsTest() : GunSlotsBench(GetParam().id) {}

    // Fires one round, refilling first when the gun has run dry; a round that does not go off fails.
    void FireARound() {
        const GunCase& gun = GetParam();
        if (gun.rounds > 0 && _shots > 0 && _shots % gun.rounds == 0) RunAll(gun.refill);
        if (HasFatalFailure()) return;
        const std::size_t before = Count("Fired");
        RunAll(gun.shot);
        if (HasFatalFailure()) return;
        ASSERT_GT(Count("Fired"), before) << "no round went off";
        ++_shots;
    }

    int _shots = 0;
};

TEST_P(GunSlotsTest, EachSlotOffersThreeAlternativesTheFirstFittedSomeBoughtWithCoinsSomeWithVideos) {
    const std::vector<GoTypePartBuilder*> slots = Slots();
    ASSERT_GE(slots.size(), 3u);
    bool coins = false, videos = false;
    for (GoTypePartBuilder* slot : slots) {
        SCOPED_TRACE(slot->Name());
        ASSERT_GE(slot->BuildItems().size(), 3u);
        EXPECT_EQ(slot->Selected(), 0) << "the gun comes with its first alternative";
        EXPECT_FALSE(slot->Dirty());
        for (std::size_t i = 0; i < slot->BuildItems().size(); ++i) {
            IBuildItem& item = Need(slot->GetItem(static_cast<int>(i)));
            EXPECT_EQ(item.Active(), i == 0) << item.Name();
            EXPECT_FALSE(item.Name().empty());
            EXPECT_EQ(item.Id().rfind(TheGun().GunDetails()->Id(), 0), 0u)
                << item.Id() << " is known by its gun";
            if (i == 0) {
                EXPECT_FALSE(item.Locked()) << "the fitted one is the player's";
            }
            if (!item.Locked()) continue;
            const LockDetails& terms = item.LockDetails();
            if (terms.hasVideoUnLock) {
                EXPECT_GT(terms.unLockVideoCount, 0) << item.Name();
                videos = true;
            } else {
                EXPECT_GT(terms.coins, 0) << item.Name();
                coins = true;
            }
        }
    }
    EXPECT_TRUE(coins) << "something to buy with coins";
    EXPECT_TRUE(videos) << "something to unlock with videos";

    // Each slot, the finish too, has its button's point on the gun.
    const GunBuilder& builder = Need(Gun().GetComponent<GunBuilder>());
    std::vector<ItemablePartBuilder*> buttons(slots.begin(), slots.end());
    buttons.push_back(&PaintSlot());
    for (ItemablePartBuilder* slot : buttons)
        EXPECT_NE(builder.GetUIDetailsForPartBuilder(slot).TargetTransform(), nullptr) << slot->Name();
}

TEST_P(GunSlotsTest, EveryAlternativeSwapsAndRevertsAndTheGunFiresAfterEach) {
    const GunCase& gun = GetParam();
    const std::vector<GoTypePartBuilder*> slots = Slots();
    RunAll(gun.setup);
    if (HasFatalFailure()) return;
    FireARound();
    if (HasFatalFailure()) return;
    for (GoTypePartBuilder* slot : slots) {
        SCOPED_TRACE(slot->Name());
        const std::vector<IBuildItem*> items = slot->BuildItems();
        for (std::size_t i = 1; i < items.size(); ++i) {
            SCOPED_TRACE(items[i]->Name());
            ASSERT_TRUE(slot->SelectItem(items[i]->Id()));
            slot->CommitSelection();
            for (std::size_t j = 0; j < items.size(); ++j) EXPECT_EQ(items[j]->Active(), j == i);
            ExpectFlashAtTheFittedMuzzle(slots);
            const std::size_t loud = Played("synth:shot"), quiet = Played("synth:silenced");
            FireARound();
            if (HasFatalFailure()) return;
            if (slot->Name() == gun.suppressorSlot && items[i]->Name() == "Suppressor") {
                EXPECT_GT(Played("synth:silenced"), quiet);
                EXPECT_EQ(Played("synth:shot"), loud);
            } else if (!gun.suppressorSlot.empty()) {
                EXPECT_EQ(Played("synth:silenced"), quiet);
            }
        }
        slot->Revert();
        EXPECT_TRUE(items[0]->Active());
        EXPECT_FALSE(slot->Dirty());
        ExpectFlashAtTheFittedMuzzle(slots);
        FireARound();
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Guns, GunSlotsTest, ::testing::ValuesIn(Guns),
                         [](const auto& test) { return test.param.name; });

struct PaintCase {
    std::string name;
    std::string id;
    std::string part;
};

class GunPaintTest : public GunSlotsBench, public ::testing::WithParamInterface<PaintCase> {
protected:
    GunPaintTest() : GunSlotsBench(GetParam().id) {}

    platform::Material& PartMaterial() const {
        return *Need(Need(Gun().Find(GetParam().part)).GetComponent<platform::Renderer>()).Material();
    }
};

TEST_P(GunPaintTest, TheCamouflageFinishTakesTheFourTintsAndThePatternsAndRevertsToTheGunsOwn) {
    MaterialTypePartBuilder& finish = PaintSlot();
    auto& paint = Need(Need(Gun().Find(GetParam().part)).GetComponent<MaterialBuilder>());
    paint.SetExtra(&TheGun());
    ASSERT_GE(finish.BuildItems().size(), 3u);
    EXPECT_EQ(finish.Selected(), 0) << "the part wears the first finish";
    const std::string own = PartMaterial().Name();

    IBuildItem* camouflage = nullptr;
    for (IBuildItem* item : finish.BuildItems())
        if (item->HasExtra()) camouflage = item;
    ASSERT_NE(camouflage, nullptr) << "a finish with a paint builder";
    EXPECT_TRUE(camouflage->Locked());
    ASSERT_TRUE(finish.SelectItem(camouflage->Id()));
    finish.CommitSelection();
    ASSERT_EQ(camouflage->Extras().size(), 1u);
    EXPECT_EQ(camouflage->Extras()[0], &paint);

    const auto& tints = paint.ColorBuilds();
    ASSERT_EQ(tints.size(), 4u);
    for (std::size_t i = 0; i < tints.size(); ++i) {
        EXPECT_EQ(tints[i]->propertyName(), platform::Material::CamoTints[i]);
        const int last = static_cast<int>(tints[i]->colors().size()) - 1;
        tints[i]->SetSelected(last);
        EXPECT_EQ(PartMaterial().GetColor(tints[i]->propertyName()), tints[i]->colors().back()->color());
    }
    MaterialBuilder::MyTextureBuild& patterns = Need(paint.textureBuild());
    ASSERT_GE(patterns.Textures().size(), 4u);
    for (int i = 0; i < static_cast<int>(patterns.Textures().size()); ++i) {
        patterns.SetSelected(i);
        EXPECT_EQ(PartMaterial().GetTexture(patterns.PropertyName())->Name(),
                  patterns.Textures()[static_cast<std::size_t>(i)]->Texture()->Name());
    }
    EXPECT_TRUE(paint.Dirty());
    paint.Revert();
    finish.Revert();
    EXPECT_EQ(finish.Selected(), 0);
    EXPECT_EQ(PartMaterial().Name(), own);
}

INSTANTIATE_TEST_SUITE_P(
    Guns, GunPaintTest,
    ::testing::Values(PaintCase{"ak47", "ak47", "Body/Receiver"},
                      PaintCase{"american_rifle", "american-rifle", "Body/LowerReceiver"},
                      PaintCase{"m249", "m249", "Body/Receiver"}, PaintCase{"pistol", "pistol", "Body/Frame"},
                      PaintCase{"rpg", "rpg", "Body/Tube"}, PaintCase{"shotgun", "shotgun", "Body/Receiver"},
                      PaintCase{"sniper", "sniper", "Body/Receiver"},
                      PaintCase{"revolver", "revolver", "Body/RecoilShield"}),
    [](const auto& test) { return test.param.name; });

} // namespace
