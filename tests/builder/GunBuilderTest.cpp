// The gun's builder: which builders it owns, the order it initialises them in, and the slot buttons it hands
// the build panel; and the build scene's sharing of the bottom strip between panels.
#include "builder/GunBuilder.h"

#include "BuilderFixture.h"
#include "builder/BuildUIManager.h"
#include "builder/IBottomClearable.h"
#include "builder/IBottomFiller.h"
#include "builder/ItemablePartBuilder.h"
#include "builder/PartBuild.h"
#include "persistence/ResourceManager.h"
#include "platform/Error.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A paint builder M on the wooden stock and a finish slot T whose woodland item carries M.
void PaintAndFinish(nlohmann::json& gun) {
    using namespace builder_test;
    AddComponent(gun, "Body/Stock", {{"type", "MaterialBuilder"}, {"buildName", "Stock paint"}});
    AddComponent(gun, "",
                 {{"type", "MaterialTypePartBuilder"},
                  {"buildName", "Stock finish"},
                  {"meshRenderer", "@Body/Stock"},
                  {"_buildItemMaterialTypes",
                   {{{"_name", "Walnut"}, {"_material", "Walnut"}},
                    {{"_material", "CamoWoodland"}, {"_extras", {"@Body/Stock:MaterialBuilder"}}}}}});
}

nlohmann::json& GunBuilderNode(nlohmann::json& gun) {
    for (auto& component : gun["components"])
        if (component["type"] == "GunBuilder") return component;
    throw std::runtime_error("no GunBuilder");
}

class GunBuilderTest : public BuilderTest {
protected:
    static std::vector<std::string> Names(const std::vector<IPartBuild*>& builders) {
        std::vector<std::string> names;
        for (const IPartBuild* builder : builders) names.push_back(builder->Name());
        return names;
    }
    static std::vector<std::string> Names(const std::vector<PartBuild*>& builders) {
        return Names(std::vector<IPartBuild*>(builders.begin(), builders.end()));
    }
    static GunBuilder& BuilderOf(platform::SceneObject& gun) { return Need(gun.GetComponent<GunBuilder>()); }
};

TEST_F(GunBuilderTest, ABuilderComesBeforeTheBuildersItsItemsCarry) {
    platform::SceneObject& gun = NewGun([](nlohmann::json& json) {
        PaintAndFinish(json);
        GunBuilderNode(json)["allPartBuilds"] = {"Stock paint", "Stock finish"};
    });
    GunBuilder& builder = BuilderOf(gun);
    EXPECT_EQ(Names(builder.InitOrder()), (std::vector<std::string>{"Stock finish", "Stock paint"}));

    try {
        builder.Init();
        ADD_FAILURE() << "initialised without a gun";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "Assign the gun before Initialized");
    }
    EXPECT_FALSE(builder.Initialized());
    builder.SetGun(gun.GetComponent<Gun>());
    builder.Init();
    EXPECT_TRUE(builder.Initialized());
    for (IPartBuild* part : builder.PartBuilders()) EXPECT_EQ(part->Extra(), gun.GetComponent<Gun>());
}

TEST_F(GunBuilderTest, WithoutListsItOwnsEveryBuilderOfTheGunAndOffersThoseNoItemCarries) {
    platform::SceneObject& gun = NewGun(PaintAndFinish);
    GunBuilder& builder = BuilderOf(gun);
    EXPECT_EQ(Names(builder.PartBuilders()),
              (std::vector<std::string>{"Stock", "Muzzle", "Handguard", "Receiver finish", "Stock finish",
                                        "Stock paint", "Camouflage", "Optic"}));
    EXPECT_EQ(Names(builder.InitialBuilders()),
              (std::vector<std::string>{"Stock", "Muzzle", "Handguard", "Receiver finish", "Stock finish"}));
    // The handguard carries the optic slot, so it goes first; equal depths keep their order.
    EXPECT_EQ(Names(builder.InitOrder()),
              (std::vector<std::string>{"Handguard", "Stock", "Muzzle", "Receiver finish", "Stock finish",
                                        "Optic", "Stock paint", "Camouflage"}));
}

TEST_F(GunBuilderTest, EverySlotButtonIsTheGamesOwnAndFollowsItsAnchor) {
    platform::SceneObject& gun = NewGun(PaintAndFinish);
    GunBuilder& builder = BuilderOf(gun);
    ItemablePartBuilder* stock = nullptr;
    ItemablePartBuilder* finish = nullptr;
    for (IPartBuild* part : builder.PartBuilders()) {
        if (part->Name() == "Stock") stock = dynamic_cast<ItemablePartBuilder*>(part);
        if (part->Name() == "Stock finish") finish = dynamic_cast<ItemablePartBuilder*>(part);
    }
    const ButtonAndPartBuild details = builder.GetUIDetailsForPartBuilder(&Need(stock));
    EXPECT_EQ(details.PartBuilder(), stock);
    EXPECT_EQ(details.TargetTransform(), &Need(gun.Find("BuildAnchors/Stock")).Transform());
    EXPECT_EQ(details.ButtonPrefab().node, ResourceManager::DefaultPartBuildButton().node);
    // A slot the gun gives no button: empty details, still with the game's button.
    const ButtonAndPartBuild none = builder.GetUIDetailsForPartBuilder(&Need(finish));
    EXPECT_EQ(none.PartBuilder(), nullptr);
    EXPECT_EQ(none.TargetTransform(), nullptr);
    EXPECT_EQ(none.ButtonPrefab().node, ResourceManager::DefaultPartBuildButton().node);
}

TEST_F(GunBuilderTest, ASlotTheGunDoesNotHaveIsRefusedAsTheGunLoads) {
    try {
        NewGun([](nlohmann::json& json) { GunBuilderNode(json)["allPartBuilds"] = {"Stock", "Bayonet"}; });
        ADD_FAILURE() << "loaded";
    } catch (const platform::ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("'Bayonet'"), std::string::npos) << error.what();
    }
}

// Panels on the bottom strip, as the build panel's part strip and the material explorer use it.
struct Filler : IBottomFiller {
    explicit Filler(BottomFillerState initial) : state(initial) {}
    BottomFillerState CurrentBottomFillerState() const override { return state; }
    void Clear() override {
        state = BottomFillerState::Cleared;
        ++clears;
    }
    void Fill() override {
        state = BottomFillerState::Filled;
        ++fills;
    }
    BottomFillerState state;
    int clears = 0;
    int fills = 0;
};
struct Clearable : IBottomClearable {
    platform::Event<IBottomClearable*>& OnCompleteUseBottomSpace() override { return done; }
    platform::Event<IBottomClearable*> done;
};

class BottomStripTest : public EngineTest {
protected:
    BottomStripTest() {
        engine->Instantiate(
            platform::ObjectTemplate{std::make_shared<const nlohmann::json>(nlohmann::json{
                                         {"name", "UI"}, {"components", {{{"type", "BuildUIManager"}}}}}),
                                     "test-ui.json", ""});
    }
    Build::UIManager& Ui() { return Need(Build::UIManager::Instance()); }
};

TEST_F(BottomStripTest, TheLastFillerHoldingTheStripGivesItUpAndTakesItBack) {
    Filler first(BottomFillerState::Filled), second(BottomFillerState::Filled);
    Ui().AddToBottomFillers(&first);
    Ui().AddToBottomFillers(&second);
    Ui().AddToBottomFillers(&first);
    Clearable explorer;
    Ui().RequestToClearBottom(&explorer);
    EXPECT_EQ(second.clears, 1);
    EXPECT_EQ(first.clears, 0);
    EXPECT_FALSE(Ui().BottomCleared()) << "the first still holds it";

    // The one cleared went to the end: a second request clears the other one.
    Clearable another;
    Ui().RequestToClearBottom(&another);
    EXPECT_EQ(first.clears, 1);
    EXPECT_TRUE(Ui().BottomCleared());

    another.done.Raise(&another);
    EXPECT_EQ(first.fills, 1) << "the last cleared is refilled first";
    EXPECT_EQ(second.fills, 0);
    another.done.Raise(&another);
    EXPECT_EQ(first.fills, 1) << "the handler went with its first call";
    explorer.done.Raise(&explorer);
    EXPECT_EQ(second.fills, 1);
}

TEST_F(BottomStripTest, AStripAlreadyClearedIsStillRefilledAndNoFillersMeansNoWaiting) {
    Clearable early;
    Ui().RequestToClearBottom(&early);
    EXPECT_TRUE(early.done.Empty()) << "nothing to give back";

    Filler only(BottomFillerState::Cleared);
    Ui().AddToBottomFillers(&only);
    Clearable explorer;
    Ui().RequestToClearBottom(&explorer);
    EXPECT_EQ(only.clears, 0);
    explorer.done.Raise(&explorer);
    EXPECT_EQ(only.fills, 1);

    Ui().RemoveFromBottomFillers(&only);
    EXPECT_TRUE(Ui().BottomCleared());
}

} // namespace
