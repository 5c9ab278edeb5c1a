#include "BuilderFixture.h"
#include "PurchaseTestScene.h"
#include "builder/BuildItemGoType.h"
#include "builder/GoTypePartBuilder.h"
#include "builder/MaterialBuilder.h"
#include "builder/MaterialTypePartBuilder.h"
#include "builder/PartPurchase.h"
#include "builder/UndoCommand.h"
#include "persistence/GlobalHandler.h"
#include "persistence/ResourceManager.h"
#include "platform/Error.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

namespace {

using State = ItemablePartBuilder::State;

// Three stocks in one object slot, without a gun: only the state of the slot matters here.
constexpr const char* SlotJson = R"({"name": "Rack", "components": [
    {"type": "GoTypePartBuilder", "buildName": "Stock", "_buildItemGoTypes": ["@A", "@B", "@C"]}],
  "children": [
    {"name": "A", "components": [{"type": "BuildItemGoType", "_name": "Wood"}]},
    {"name": "B", "active": false, "components": [{"type": "BuildItemGoType"}]},
    {"name": "C", "active": false, "components": [{"type": "BuildItemGoType", "_extras": ["@"]}]}]})";

// Builds the rack from SlotJson and records the names of committed items. The slot states can thus
// be checked by what is shown, what is selected and what was reported.
class ObjectSlotTest : public EngineTest {
protected:
    // The optional change edits the JSON before the rack is created. A second call builds a new
    // rack, and the helpers below then read that one.
    GoTypePartBuilder& Slot(const std::function<void(nlohmann::json&)>& change = {}) {
        nlohmann::json json = nlohmann::json::parse(SlotJson);
        if (change) change(json);
        rack = &engine->Instantiate(platform::ObjectTemplate{
            std::make_shared<const nlohmann::json>(std::move(json)), "rack.json", ""});
        auto& slot = Need(rack->GetComponent<GoTypePartBuilder>());
        // Subscribed before Init, so a commit raised during Init would show up in the list.
        // Assigning also replaces the subscription to an earlier slot.
        commits = platform::Subscription(slot.PartCommitted(),
                                         [this](IBuildItem* item) { committed.push_back(item->Name()); });
        slot.Init();
        return slot;
    }
    // Joins the names of all active objects, so a single letter also proves that the others are
    // hidden; two shown at once would give two letters.
    std::string Shown() const {
        std::string shown;
        for (const char* name : {"A", "B", "C"})
            if (Need(rack->Find(name)).ActiveSelf()) shown += name;
        return shown;
    }
    std::string Id(const char* name) const {
        return Need(Need(rack->Find(name)).GetComponent<BuildItemGoType>()).Id();
    }

    platform::SceneObject* rack = nullptr;
    std::vector<std::string> committed;
    // Declared after the list its callback fills, so it is destroyed before that list.
    platform::Subscription commits;
};

// Walks one slot through its states. Indices follow the configured order: 0 is shown at the start,
// 1 is committed and saved, then 2 is committed without a save and taken back to 1.
TEST_F(ObjectSlotTest, PreviewCommitAndRevertFollowTheSlotStates) {
    GoTypePartBuilder& slot = Slot();
    EXPECT_EQ(slot.Selected(), 0);
    EXPECT_EQ(slot.CurrentlyActive(), 0);
    EXPECT_EQ(slot.CurrentState(), State::None);
    EXPECT_FALSE(slot.Dirty());
    EXPECT_EQ(Id("B"), "B") << "no gun: the path below the root alone";
    EXPECT_EQ(slot.GetItem(1)->Name(), "B") << "named by its object";

    EXPECT_THROW(slot.CommitSelection(), platform::Error);
    try {
        slot.CommitSelection();
    } catch (const platform::Error& error) {
        // The whole text is compared, including the space at its start. The check above has
        // already made sure that the call throws.
        EXPECT_STREQ(error.what(), " The Current state is not in waiting for commit");
    }
    // The result tells whether the Id is known, not whether something changed: an unknown Id gives
    // false and leaves the slot alone, the item already shown gives true.
    EXPECT_FALSE(slot.SelectItem("nothing"));
    EXPECT_TRUE(slot.SelectItem("A")) << "the one shown";
    EXPECT_EQ(Shown(), "A");

    ASSERT_TRUE(slot.SelectItem("B"));
    EXPECT_EQ(Shown(), "B");
    EXPECT_EQ(slot.CurrentState(), State::WaitingForCommit);
    EXPECT_FALSE(slot.Dirty()) << "a preview alone changes nothing saved";
    // Choosing the committed item ends the preview in the same way as RevertItem, without raising
    // a commit.
    ASSERT_TRUE(slot.SelectItem("A"));
    EXPECT_EQ(slot.CurrentState(), State::None) << "back on the committed one: nothing to commit";

    slot.SelectItem("C");
    slot.RevertItem();
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(slot.CurrentState(), State::None);
    slot.RevertItem();
    EXPECT_EQ(Shown(), "A") << "with nothing pending the equipped part stays";

    slot.SelectItem("B");
    slot.CommitSelection();
    // The only entry so far: none of the previews and reverts before it raised the event.
    EXPECT_EQ(committed, std::vector<std::string>{"B"});
    EXPECT_TRUE(slot.Dirty());
    slot.Save();
    EXPECT_FALSE(slot.Dirty());
    slot.Revert();
    EXPECT_EQ(Shown(), "B") << "nothing to revert after a save";

    // Committed without a save, then reverted: the saved one is shown and committed again.
    slot.SelectItem("C");
    // Now 2 is committed while 1 is still the saved one, which makes the slot differ from its save
    // until the revert.
    slot.CommitSelection();
    slot.Revert();
    EXPECT_EQ(Shown(), "B");
    EXPECT_EQ(slot.Selected(), 1);
    EXPECT_FALSE(slot.Dirty());
}

// Three indices are in play at the second Save: 2 is saved, 0 is committed and 1 is only a
// preview. The preview is dropped and 0 is stored, so an item the player merely tried is never
// saved.
TEST_F(ObjectSlotTest, SavingDropsAPendingPreviewFirst) {
    GoTypePartBuilder& slot = Slot();
    slot.SelectItem("C");
    slot.CommitSelection();
    slot.Save();
    slot.SelectItem("A");
    slot.CommitSelection();
    slot.SelectItem("B");
    slot.Save();
    EXPECT_EQ(Shown(), "A");
    EXPECT_EQ(slot.SaveSelected(), 0);
    EXPECT_EQ(slot.CurrentState(), State::None);
}

// With no object active the slot has an empty optional as its selection, not index 0. That counts
// as the saved state as well: the slot is clean at first, dirty once 1 is committed, and a revert
// empties it again.
TEST_F(ObjectSlotTest, ASlotWithNothingShownHasNoSelectionUntilOneIsPicked) {
    GoTypePartBuilder& slot = Slot([](nlohmann::json& json) { json["children"][0]["active"] = false; });
    EXPECT_EQ(slot.Selected(), std::nullopt);
    EXPECT_EQ(slot.CurrentlyActive(), std::nullopt);
    EXPECT_FALSE(slot.Dirty());
    ASSERT_TRUE(slot.SelectItem("B"));
    EXPECT_EQ(Shown(), "B");
    EXPECT_EQ(slot.CurrentState(), State::WaitingForCommit);
    slot.CommitSelection();
    EXPECT_TRUE(slot.Dirty());
    slot.Revert();
    EXPECT_EQ(slot.Selected(), std::nullopt) << "the saved state had nothing";
}

TEST_F(ObjectSlotTest, ExtrasAreTheBuildersAmongTheConfiguredComponents) {
    GoTypePartBuilder& slot = Slot();
    IBuildItem* withBuilder = slot.GetItem(2);
    EXPECT_TRUE(withBuilder->HasExtra());
    ASSERT_EQ(withBuilder->Extras().size(), 1u);
    // The "@" in the JSON refers to the rack itself, whose builder is the slot under test.
    EXPECT_EQ(withBuilder->Extras()[0], static_cast<IExtraPart*>(&slot));
    // Only a component that is no builder: it has extras, none of them usable.
    GoTypePartBuilder& other =
        Slot([](nlohmann::json& json) { json["children"][1]["components"][0]["_extras"] = {"@A"}; });
    // HasExtra goes by what is configured, Extras by what is usable, so a caller must not take the
    // first element just because HasExtra is true.
    EXPECT_TRUE(other.GetItem(1)->HasExtra());
    EXPECT_TRUE(other.GetItem(1)->Extras().empty());
    EXPECT_FALSE(other.GetItem(0)->HasExtra());
}

// A command with a plain action raises OnFinished inside Execute. One whose action takes a
// callback raises it when that callback is called, and it has to survive until then even if its
// owner lets go.
TEST(UndoCommandTest, FinishesAtOnceOrWhenItsActionCallsBack) {
    int undone = 0, finished = 0;
    UndoCommand plain([&] { ++undone; });
    platform::Subscription plainDone(plain.OnFinished, [&] { ++finished; });
    plain.Execute();
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(finished, 1);

    std::function<void()> later;
    auto animated =
        std::make_shared<UndoCommand>(UndoCommand::ActionWithCallback([&](std::function<void()> done) {
            ++undone;
            // The callback is stored instead of called, which leaves the command unfinished until
            // the test calls it, as an animation would.
            later = std::move(done);
        }));
    platform::Subscription animatedDone(animated->OnFinished, [&] { ++finished; });
    animated->Execute();
    EXPECT_EQ(finished, 1) << "not before the action says so";
    std::weak_ptr<UndoCommand> alive = animated;
    // Drops the test's only owning reference while the action is still pending.
    animated.reset();
    ASSERT_FALSE(alive.expired()) << "kept until it calls back";
    later();
    EXPECT_EQ(finished, 2);
}

// The AK's own stock slot (wooden; folding, bought with coins; skeleton, bought with a video) and a finish
// slot for its wooden stock: walnut, woodland camouflage with a paint builder, tiger camouflage (locked
// behind coins).
void AkSlots(nlohmann::json& gun) {
    using namespace builder_test;
    // The woodland entry of the finish slot refers to this component by path and type, so it has
    // to be present on the stock.
    AddComponent(gun, "Body/Stock", {{"type", "MaterialBuilder"}, {"buildName", "Stock paint"}});
    AddComponent(gun, "",
                 {{"type", "MaterialTypePartBuilder"},
                  {"buildName", "Stock finish"},
                  {"meshRenderer", "@Body/Stock"},
                  {"_buildItemMaterialTypes",
                   {{{"_name", "Walnut"}, {"_material", "Walnut"}},
                    {{"_material", "CamoWoodland"}, {"_extras", {"@Body/Stock:MaterialBuilder"}}},
                    {{"_material", "CamoTiger"}, {"lockDetails", {{"preLocked", true}, {"coins", 300}}}}}}});
}

class GunSlotTest : public BuilderTest {
protected:
    static void Slots(nlohmann::json& gun) { AkSlots(gun); }

    // What the gun's builder does at Init: the gun goes to every builder, the paint builder first.
    void InitBuilders(platform::SceneObject& gun) {
        Gun* theGun = gun.GetComponent<Gun>();
        paint = &Need(Need(gun.Find("Body/Stock")).GetComponent<MaterialBuilder>());
        for (GoTypePartBuilder* slot : gun.GetComponents<GoTypePartBuilder>())
            if (slot->Name() == "Stock") stock = slot;
        ASSERT_NE(stock, nullptr);
        // The rifle has a finish slot of its own for the receiver.
        for (MaterialTypePartBuilder* slot : gun.GetComponents<MaterialTypePartBuilder>())
            if (slot->Name() == "Stock finish") finish = slot;
        ASSERT_NE(finish, nullptr);
        for (PartBuild* builder : std::initializer_list<PartBuild*>{paint, stock, finish})
            builder->SetExtra(theGun);
        stock->Init();
        finish->Init();
    }
    void SaveAll() {
        WriteBuild();
        for (PartBuild* builder : std::initializer_list<PartBuild*>{paint, stock, finish}) builder->Save();
    }

    MaterialBuilder* paint = nullptr;
    GoTypePartBuilder* stock = nullptr;
    MaterialTypePartBuilder* finish = nullptr;
};

TEST_F(GunSlotTest, ObjectAlternativesAreKnownByTheGunAndTheirPlaceOnIt) {
    platform::SceneObject& gun = NewGun(Slots);
    InitBuilders(gun);
    // The Id is the gun's own id followed directly by the path, "ak47" and "Body/FoldingStock",
    // with no separator between them. Stored purchases and selections by Id depend on this form.
    EXPECT_EQ(stock->GetItem(1)->Id(), "ak47Body/FoldingStock");
    EXPECT_EQ(stock->GetItem("ak47Body/Stock")->Name(), "Wooden stock");
    EXPECT_EQ(stock->Selected(), 0);
    EXPECT_EQ(finish->Selected(), 0) << "the stock wears walnut";
    EXPECT_EQ(finish->GetItem(1)->Id(), "CamoWoodland");
    EXPECT_EQ(finish->GetItem(1)->Name(), "CamoWoodland") << "no name of its own: the material's";
    // The fixture gave the paint builder nothing but the gun. The renderer and the sample material
    // come from the finish slot, which lists the builder among the extras of its woodland entry.
    EXPECT_EQ(paint->meshRenderer.Get(), &RendererOf(gun, "Body/Stock"));
    EXPECT_EQ(paint->sampleMaterial->Name(), "CamoWoodland");
}

TEST_F(GunSlotTest, AMaterialAlternativeKeepsItsPaintWhileThePlayerTriesOthers) {
    platform::SceneObject& gun = NewGun(Slots);
    InitBuilders(gun);
    ASSERT_TRUE(finish->SelectItem("CamoWoodland"));
    // The part wears an instance and not the shared material, so painting it leaves the original
    // as it is.
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").Name(), "CamoWoodland (Instance)");
    MaterialBuilder::ColorBuild& black = *paint->ColorBuilds()[0];
    // Painted while woodland is still a preview; the commit comes afterwards and takes the paint
    // along.
    black.SetSelected(5);
    const glm::vec4 painted = black.colors()[5]->color();
    finish->CommitSelection();

    finish->SelectItem("CamoTiger");
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").Name(), "CamoTiger (Instance)");
    finish->SelectItem("CamoWoodland");
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetColor("_CamoBlackTint"), painted) << "the paint it had";
    finish->SelectItem("CamoTiger");
    // Tiger was never committed, so this goes back to woodland, and the paint must come back with
    // the material.
    finish->RevertItem();
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetColor("_CamoBlackTint"), painted)
        << "back on the committed one";

    // Reverted to the saved walnut, then back to woodland: still as the player left it in this visit.
    finish->Revert();
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").Name(), "Walnut (Instance)");
    EXPECT_EQ(finish->Selected(), 0);
    finish->SelectItem("CamoWoodland");
    EXPECT_EQ(MaterialOf(gun, "Body/Stock").GetColor("_CamoBlackTint"), painted);
}

// The two added entries take indices 3 and 4 after the three of the slot. Their Id is that of the
// default material, so a lookup by Id cannot tell them apart and the test reads them by index. A
// name of their own still counts; an empty one falls back to the material's.
TEST_F(GunSlotTest, TheDefaultMaterialNamesItsItems) {
    platform::SceneObject& gun = NewGun([](nlohmann::json& json) {
        Slots(json);
        for (auto& component : json["components"])
            if (component["type"] == "MaterialTypePartBuilder")
                for (int i = 0; i < 2; ++i)
                    component["_buildItemMaterialTypes"].push_back(
                        {{"useDefaultMaterial", true}, {"_name", i ? "Two" : ""}});
    });
    InitBuilders(gun);
    const std::string defaultName = ResourceManager::DefaultPartBuildMaterial()->Name();
    EXPECT_EQ(finish->GetItem(3)->Id(), defaultName);
    EXPECT_EQ(finish->GetItem(4)->Id(), defaultName) << "both share one Id";
    EXPECT_EQ(finish->GetItem(3)->Name(), defaultName);
    EXPECT_EQ(finish->GetItem(4)->Name(), "Two");
}

// Follows the folding stock, priced at 600, from a balance that is too small through the purchase
// to a restart. The callback of UnlockItem is called only for a real unlock.
TEST_F(GunSlotTest, ALockedPartIsBoughtWithCoinsAndStaysBought) {
    platform::SceneObject& gun = NewGun(Slots);
    InitBuilders(gun);
    IBuildItem* folding = stock->GetItem(1);
    ASSERT_TRUE(folding->Locked());
    EXPECT_FALSE(stock->GetItem(0)->Locked());
    ASSERT_TRUE(ResourceManager::SetCoins(500));
    std::vector<bool> results;
    stock->UnlockItem(folding->Id(), [&](bool unlocked) { results.push_back(unlocked); });
    EXPECT_TRUE(results.empty()) << "500 do not pay 600";
    EXPECT_TRUE(folding->Locked());

    ASSERT_TRUE(ResourceManager::SetCoins(1000));
    stock->UnlockItem(folding->Id(), [&](bool unlocked) { results.push_back(unlocked); });
    EXPECT_EQ(results, std::vector<bool>{true});
    // 1000 - 600 = 400, and the second attempt below takes nothing more because the item is
    // already open.
    EXPECT_EQ(ResourceManager::Coins(), 400);
    EXPECT_FALSE(folding->Locked());
    stock->UnlockItem(folding->Id(), [&](bool unlocked) { results.push_back(unlocked); });
    EXPECT_EQ(results.size(), 1u) << "an open item is not bought again";

    // A purchase the player declines or whose video fails never reports an unlock.
    PartPurchase::SetFactory([] {
        // Answers false within the call, so neither a pop-up nor an ad is needed. It also checks
        // how a slot asks for a purchase: without a confirmation but with videos allowed.
        struct Declined : IPartPurchase {
            void BuyTheItemWithCoins(std::shared_ptr<IItem>, std::function<void(bool)> completed,
                                     bool showPopUp, bool allowVideo) override {
                EXPECT_FALSE(showPopUp);
                EXPECT_TRUE(allowVideo);
                completed(false);
            }
        };
        return std::make_unique<Declined>();
    });
    // The 400 coins left would cover the price of 300, so the item stays locked only because the
    // purchase was declined.
    finish->UnlockItem("CamoTiger", [&](bool unlocked) { results.push_back(unlocked); });
    // The false answer of the purchase stops at the slot and is not passed on to the caller.
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(finish->GetItem(2)->Locked());

    platform::SceneObject& again = RestartWithGun(Slots);
    InitBuilders(again);
    // Read through the slot again, since the earlier item pointer belongs to the gun from before
    // the restart.
    EXPECT_FALSE(stock->GetItem(1)->Locked()) << "bought for good";
    EXPECT_TRUE(finish->GetItem(2)->Locked());
}

TEST_F(GunSlotTest, TheCommittedPartsAndTheirPaintComeBackAfterARestart) {
    platform::SceneObject& gun = NewGun(Slots);
    InitBuilders(gun);
    ResourceManager::SetCoins(5000);
    // An empty callback is accepted when the caller does not need the result.
    stock->UnlockItem("ak47Body/FoldingStock", {});
    stock->SelectItem("ak47Body/FoldingStock");
    stock->CommitSelection();
    finish->SelectItem("CamoWoodland");
    finish->CommitSelection();
    // Paint goes on the material the stock wears, so woodland has to be selected first. Build 2 is
    // the green tint, as the check after the restart shows.
    paint->ColorBuilds()[2]->SetSelected(4);
    paint->textureBuild()->SetSelected(1);
    // Copied before the restart, which replaces the gun and its builders.
    const glm::vec4 green = paint->ColorBuilds()[2]->colors()[4]->color();
    SaveAll();
    EXPECT_FALSE(stock->Dirty() || finish->Dirty() || paint->Dirty());

    platform::SceneObject& again = RestartWithGun(Slots);
    InitBuilders(again);
    EXPECT_EQ(stock->Selected(), 1);
    EXPECT_FALSE(Need(again.Find("Body/Stock")).ActiveSelf());
    EXPECT_TRUE(Need(again.Find("Body/FoldingStock")).ActiveSelf());
    EXPECT_EQ(finish->Selected(), 1);
    // The wooden stock is hidden behind the folding one, yet its finish and paint are restored as
    // well.
    EXPECT_EQ(MaterialOf(again, "Body/Stock").GetColor("_CamoGreenTint"), green);
    EXPECT_EQ(MaterialOf(again, "Body/Stock").GetTexture("_DetailTex1")->Name(), "CamoTiger");
}

// The stock slot of the AK in the game with its ads and shared pop-up: a part locked behind a video.
class PartPurchaseTest : public PurchaseTest {};

TEST_F(PartPurchaseTest, APartLockedBehindAVideoIsUnlockedByWatchingIt) {
    StartShop();
    // Creates the manager only if the shop has not already brought one, so that there is a single
    // instance.
    if (!ResourceManager::Instance()) engine->Instantiate("managers/ResourceManager.json");
    ResourceManager::SetCoins(5000);
    platform::SceneObject& gun = builder_test::MakeAk(*engine, [](nlohmann::json& json) {
        AkSlots(json);
        // Gives the stock video terms in place of its own. They go on the node's last component,
        // which therefore has to be the build item.
        builder_test::Node(json, "Body/SkeletonStock")["components"].back()["_lockDetails"] = {
            {"preLocked", true}, {"hasVideoUnLock", true}, {"unLockVideoCount", 2}};
    });
    auto& stock = Need(gun.GetComponent<GoTypePartBuilder>());
    // The gun must be known before Init, or the lookup by "ak47Body/SkeletonStock" below would
    // find nothing.
    stock.SetExtra(gun.GetComponent<Gun>());
    stock.Init();
    IBuildItem* skeleton = stock.GetItem("ak47Body/SkeletonStock");
    ASSERT_TRUE(skeleton->Locked());
    std::vector<bool> results;
    stock.UnlockItem(skeleton->Id(), [&](bool unlocked) { results.push_back(unlocked); });
    EXPECT_EQ(popUp->MViewModel().Title, "Locked") << "offered for a video though the coins would pay";
    Answer("Yes");
    WatchToTheEnd();
    // The terms ask for two videos, but accepting the offer settles the purchase with one, just as
    // in the purchase flow without a slot.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(skeleton->Locked()) << "one video is enough from the offer";
    EXPECT_EQ(ResourceManager::Coins(), 5000);
    EXPECT_EQ(BuySounds(), 1u);
}

} // namespace
