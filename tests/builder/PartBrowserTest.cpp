// The part browser of one slot on its own: what its tiles show, and what centring, tapping and hiding do
// to the AK's handguard slot.
#include "builder/BuildPartScrollPanel.h"
#include "builder/BuildPartTileUI.h"
#include "builder/BuilderFixture.h"
#include "builder/GoTypePartBuilder.h"
#include "builder/StepScroller.h"
#include "gun/Gun.h"
#include "persistence/ResourceManager.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiText.h"

#include <gtest/gtest.h>

namespace {

TEST(PriceLabelTest, WholeNumbersGetAThousandsSeparator) {
    const std::pair<long long, const char*> cases[] = {
        {0, "0"},         {999, "999"},        {1000, "1,000"},
        {1500, "1,500"},  {100000, "100,000"}, {1234567, "1,234,567"},
        {-1500, "-1,500"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(WithThousandsSeparators(value), text) << value;
}

class PartBrowserTest : public BuilderTest {
protected:
    PartBrowserTest() {
        gun = &NewGun();
        for (GoTypePartBuilder* slot : gun->GetComponents<GoTypePartBuilder>())
            if (slot->Name() == "Handguard") handguard = slot;
        handguard->SetExtra(gun->GetComponent<Gun>());
        handguard->Init();
        platform::SceneObject& canvas = engine->CreateObject("Canvas");
        canvas.AddComponent<platform::UiCanvas>();
        browser = &Need(engine->Instantiate("ui/BuildPartScrollPanel.json", &canvas)
                            .GetComponent<BuildPartScrollPanel>());
        browser->SetBuilderPart(handguard);
        browser->SetUp();
        for (int i = 0; i < 10 && !browser->HasSetup(); ++i) Step();
        // As the build panel does: off once set up, then shown on the alternative the gun has.
        browser->Object().SetActive(false);
        browser->Show(true, {});
        Step();
    }

    BuildPartTileUI& TileUI(int index) {
        return Need(browser->GetPartUI(browser->Tiles().at(static_cast<std::size_t>(index))));
    }
    std::string Text(BuildPartTileUI& tile, const char* path) {
        return Need(Need(tile.Object().Find(path)).GetComponent<platform::UiText>()).Text();
    }
    bool Shown(BuildPartTileUI& tile, const char* path) {
        return Need(tile.Object().Find(path)).ActiveSelf();
    }
    bool PartShown(const char* path) { return Need(gun->Find(path)).ActiveSelf(); }
    // Brings a tile to the middle as a tap on it does, and lets the glide end.
    void Centre(int index) {
        TileUI(index).OnButtonClicked();
        Step(20);
    }

    platform::SceneObject* gun = nullptr;
    GoTypePartBuilder* handguard = nullptr;
    BuildPartScrollPanel* browser = nullptr;
};

TEST_F(PartBrowserTest, TilesShowNameAndTheLockWithItsPrice) {
    ASSERT_EQ(browser->Tiles().size(), 3u);
    EXPECT_EQ(Text(TileUI(0), "Name"), "Wooden handguard");
    EXPECT_FALSE(Shown(TileUI(0), "Lock"));
    BuildPartTileUI& railed = TileUI(2);
    EXPECT_TRUE(Shown(railed, "Lock"));
    EXPECT_EQ(Text(railed, "Lock/Price"), "800");
    EXPECT_TRUE(Shown(railed, "Lock/Price"));
    EXPECT_FALSE(Shown(railed, "Lock/Video"));
    EXPECT_TRUE(TileUI(0).IsActive()) << "the fitted handguard starts in the middle";
    EXPECT_THROW((void)railed.Scale(), platform::Error);
}

TEST_F(PartBrowserTest, CentringPreviewsTappingEquipsAndHidingDropsOnlyAPreview) {
    Centre(1);
    EXPECT_TRUE(PartShown("Body/PolymerHandguard")) << "centred: shown on the gun";
    EXPECT_FALSE(PartShown("Body/LowerHandguard"));
    EXPECT_EQ(handguard->Selected(), 0) << "not equipped yet";
    EXPECT_TRUE(Need(browser->Object().Find("Frame/NotEquipped")).ActiveSelf());

    std::vector<IBuildItem*> equipped;
    const platform::Subscription equips(browser->OnEquipped,
                                        [&](IBuildItem* item) { equipped.push_back(item); });
    TileUI(1).OnButtonClicked();
    EXPECT_EQ(handguard->Selected(), 1);
    ASSERT_EQ(equipped.size(), 1u);
    EXPECT_EQ(equipped[0]->Name(), "Polymer handguard");
    EXPECT_TRUE(Need(browser->Object().Find("Frame/Equipped")).ActiveSelf());

    Centre(0);
    EXPECT_TRUE(PartShown("Body/LowerHandguard"));
    browser->Hide(true, {});
    EXPECT_TRUE(PartShown("Body/PolymerHandguard")) << "leaving on a preview puts the equipped part back";
    EXPECT_FALSE(PartShown("Body/LowerHandguard"));
    EXPECT_EQ(handguard->CurrentlyActive(), 1);
}

TEST_F(PartBrowserTest, ALockedTileIsBoughtAndEquippedWithOneTap) {
    ResourceManager::SetCoins(1000);
    Centre(2);
    TileUI(2).OnButtonClicked();
    Step();
    EXPECT_EQ(ResourceManager::Coins(), 200);
    EXPECT_EQ(handguard->Selected(), 2) << "equipped without a second tap";
    EXPECT_FALSE(TileUI(2).Tile()->Locked());
    EXPECT_FALSE(Shown(TileUI(2), "Lock")) << "the tile shows it open";
}

} // namespace
