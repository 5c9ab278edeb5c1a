#include "ExplorerFixture.h"
#include "builder/BuildUIManager.h"
#include "builder/IBottomFiller.h"
#include "builder/PaintGroups.h"
#include "builder/PaintItems.h"
#include "platform/Error.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

namespace {

using State = MaterialExplorer::MaterialExplorerPanel::ProgressState;

TEST_F(ExplorerTest, ShowingWithoutAPaintBuilderIsRefused) {
    try {
        panel->Show(false, {});
        ADD_FAILURE() << "shown without a builder";
    } catch (const platform::Error& error) {
        EXPECT_STREQ(error.what(), "you have to set material builder before show");
    }
}

TEST_F(ExplorerTest, OneTintTilePerColourAtItsPlaceShowingTheTintsColour) {
    Open();
    ASSERT_EQ(panel->Tiles().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        MaterialExplorer::ColorPatternUI& tile = *panel->Tiles()[static_cast<std::size_t>(i)];
        const glm::vec3 place =
            Need(panel->Object().Find("Tiles/Tile" + std::to_string(i))).Transform().Position();
        EXPECT_LT(glm::length(tile.Transform().Position() - place), 1e-4f) << i;
        EXPECT_EQ(tile.meshRenderer()->Material()->GetColor("_Color"), StockTint(i)) << i;
    }
    EXPECT_EQ(panel->CurrentProgressState(), State::Saved);
    EXPECT_FALSE(ApplyAndRevertEnabled());
}

TEST_F(ExplorerTest, ASwatchRecoloursTheGunAndPickingTheFirstAgainIsBackToSaved) {
    Open();
    const glm::vec4 baseline = StockTint(1);
    TapTint(1);
    ASSERT_EQ(panel->Selected(), 1);
    ASSERT_TRUE(Strip().Showing());
    ASSERT_EQ(Strip().Tiles().size(), panel->ColorBuilds()[1]->colors().size());
    const int first = panel->ColorBuilds()[1]->selected();
    EXPECT_EQ(Strip().Selected(), first);
    const int other = (first + 2) % static_cast<int>(Strip().Tiles().size());

    TapSwatch(other);
    EXPECT_EQ(StockTint(1), panel->ColorBuilds()[1]->colors()[static_cast<std::size_t>(other)]->color());
    EXPECT_EQ(panel->Tiles()[1]->meshRenderer()->Material()->GetColor("_Color"), StockTint(1))
        << "the tile follows";
    EXPECT_EQ(panel->CurrentProgressState(), State::Modified);
    EXPECT_TRUE(ApplyAndRevertEnabled());

    // The chosen swatch again is reported again but changes nothing.
    int reports = 0;
    platform::Subscription counted(Strip().OnSelectionChanged, [&](int) { ++reports; });
    TapSwatch(other);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(panel->CurrentProgressState(), State::Modified);

    TapSwatch(first);
    EXPECT_EQ(StockTint(1), baseline);
    EXPECT_EQ(panel->CurrentProgressState(), State::Saved);
    EXPECT_FALSE(ApplyAndRevertEnabled());
}

TEST_F(ExplorerTest, RevertRepaintsTheBaselineAndApplyMovesIt) {
    Open();
    const glm::vec4 baseline = StockTint(0);
    TapTint(0);
    TapSwatch((panel->ColorBuilds()[0]->selected() + 1) % 6);
    const glm::vec4 painted = StockTint(0);
    ASSERT_NE(painted, baseline);
    TapOn(Button("Revert").Object());
    EXPECT_EQ(StockTint(0), baseline);
    EXPECT_EQ(Strip().Selected(), panel->ColorBuilds()[0]->selected()) << "the strip follows the revert";
    EXPECT_FALSE(ApplyAndRevertEnabled());

    TapSwatch((panel->ColorBuilds()[0]->selected() + 1) % 6);
    TapOn(Button("Apply").Object());
    EXPECT_EQ(StockTint(0), painted);
    EXPECT_FALSE(panel->Dirty());
    EXPECT_FALSE(ApplyAndRevertEnabled());
    panel->Revert();
    EXPECT_EQ(StockTint(0), painted) << "applied paint is the new baseline";
}

TEST_F(ExplorerTest, LeavingKeepsAppliedPaintAndRevertsTheRest) {
    for (const bool apply : {true, false}) {
        SCOPED_TRACE(apply ? "applied" : "not applied");
        Open();
        const glm::vec4 baseline = StockTint(2);
        TapTint(2);
        TapSwatch((panel->ColorBuilds()[2]->selected() + 3) % 6);
        const glm::vec4 painted = StockTint(2);
        if (apply) panel->Save();
        panel->Hide(true, {});
        Settle(*panel);
        EXPECT_EQ(StockTint(2), apply ? painted : baseline);
        EXPECT_FALSE(panel->Selected());
        EXPECT_EQ(panel->GetMaterialBuilder(), nullptr);
        EXPECT_EQ(panel->CurrentProgressState(), State::Saved);
        // Only the whole gun's save confirms paint: the builder still holds it as a change.
        EXPECT_EQ(builder->Dirty(), apply);
        builder->Revert();
    }
}

TEST_F(ExplorerTest, PatternsWrapBothWaysAndThePreviewShowsThePaintedPart) {
    auto patterns = std::make_shared<PropertyAndTextureGroupScriptable>();
    patterns->_propertyAndTextureGroup.propertyName = "_DetailTex1";
    for (const char* texture : {"CamoWoodland", "CamoTiger", "CamoDesert", "CamoDigital", "WoodGrain"}) {
        auto item = std::make_shared<TextureItem>();
        item->_texture = engine->Graphics().GetTexture(texture);
        patterns->_propertyAndTextureGroup.textures.push_back(item);
    }
    builder->propertyAndTextureGroupScriptable = patterns;
    Open();
    auto* preview = Need(panel->Object().Find("Pattern")).GetComponent<platform::Renderer>();
    EXPECT_EQ(preview->Material(), Stock().Material());
    ASSERT_EQ(panel->TextureBuild()->Selected(), 0);

    TapWorld(Need(panel->Object().Find("Previous")));
    EXPECT_EQ(panel->TextureBuild()->Selected(), 4);
    EXPECT_EQ(Stock().Material()->GetTexture("_DetailTex1")->Name(), "WoodGrain");
    EXPECT_EQ(panel->CurrentProgressState(), State::Modified);
    TapWorld(Need(panel->Object().Find("Next")));
    EXPECT_EQ(panel->TextureBuild()->Selected(), 0);
    EXPECT_EQ(panel->CurrentProgressState(), State::Saved);
    for (int i = 0; i < 5; ++i) panel->OnClickNext();
    EXPECT_EQ(panel->TextureBuild()->Selected(), 0);
}

TEST_F(ExplorerTest, EachTintKeepsItsOwnStripFromThePool) {
    Open();
    TapTint(0);
    MaterialExplorer::ColorSwatchPanel* first = &Strip();
    TapTint(3);
    MaterialExplorer::ColorSwatchPanel* second = &Strip();
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->Showing());
    EXPECT_TRUE(second->Showing());
    TapTint(0);
    EXPECT_EQ(&Strip(), first) << "the tile uses the same strip again";
    EXPECT_EQ(Strip().Tiles().size(), panel->ColorBuilds()[0]->colors().size());
}

TEST_F(ExplorerTest, ALockedPatternOffersAVideoThroughTheSharedPopUp) {
    Open();
    const auto& patterns = panel->TextureBuild()->Textures();
    int locked = -1;
    for (std::size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i]->Locked() && locked < 0) locked = static_cast<int>(i);
    ASSERT_GE(locked, 0) << "the camouflage patterns include a locked one";
    platform::SceneObject& unlock = Button("Unlock").Object();
    EXPECT_FALSE(unlock.ActiveSelf());
    while (panel->TextureBuild()->Selected() != locked) panel->OnClickNext();
    ASSERT_TRUE(unlock.ActiveSelf());
    TapOn(unlock);
    Settle(*popUp);
    EXPECT_TRUE(popUp->Showing());
    EXPECT_EQ(popUp->MViewModel().Title, "UNLOCK PATTERN?");
    EXPECT_EQ(popUp->MViewModel().Message, "Do you want to watch video to unlock selected pattern?");
}

} // namespace

namespace {

// The part browser's stand-in on the bottom strip.
struct BottomFiller : IBottomFiller {
    BottomFillerState state = BottomFillerState::Filled;
    int clears = 0;
    int fills = 0;
    BottomFillerState CurrentBottomFillerState() const override { return state; }
    void Clear() override {
        state = BottomFillerState::Cleared;
        ++clears;
    }
    void Fill() override {
        state = BottomFillerState::Filled;
        ++fills;
    }
};

class ExplorerBottomTest : public ExplorerTest {
protected:
    ExplorerBottomTest() {
        ui = &engine->CreateObject("UIManager").AddComponent<Build::UIManager>();
        ui->AddToBottomFillers(&browser);
        Step();
    }
    Build::UIManager* ui = nullptr;
    BottomFiller browser;
};

TEST_F(ExplorerBottomTest, TheFirstTintTakesTheBottomWithOneBackStepAndBackGivesItBack) {
    Open();
    TapTint(1);
    EXPECT_EQ(browser.state, BottomFillerState::Cleared);
    EXPECT_EQ(ui->UndoCount(), 1);
    MaterialExplorer::ColorSwatchPanel& first = Strip();
    TapSwatch((panel->ColorBuilds()[1]->selected() + 1) % 6);
    TapTint(2);
    EXPECT_EQ(ui->UndoCount(), 1) << "moving between tints pushes nothing";
    EXPECT_EQ(browser.clears, 1);
    EXPECT_FALSE(first.Showing());
    MaterialExplorer::ColorSwatchPanel& second = Strip();

    EXPECT_TRUE(ui->Back());
    for (auto* strip : Strips()) Settle(*strip);
    EXPECT_FALSE(panel->Selected());
    EXPECT_FALSE(second.Showing());
    EXPECT_EQ(ui->UndoCount(), 0);
    EXPECT_EQ(browser.state, BottomFillerState::Filled) << "the part browser is back";
    EXPECT_EQ(browser.fills, 1);
    EXPECT_TRUE(panel->Dirty()) << "Back leaves the paint as it is";
}

TEST_F(ExplorerBottomTest, LeavingWithATintSelectedGivesTheBottomBack) {
    Open();
    TapTint(0);
    ASSERT_EQ(browser.state, BottomFillerState::Cleared);
    panel->Hide(false, {});
    EXPECT_EQ(browser.state, BottomFillerState::Filled);
    EXPECT_FALSE(panel->Selected());
}

} // namespace

namespace {

TEST_F(ExplorerTest, APatternTheListLacksIsPutBackWhenTheExplorerCloses) {
    Stock().Material()->SetTexture("_DetailTex1", engine->Graphics().GetTexture("WoodGrain"));
    Open();
    ASSERT_EQ(panel->TextureBuild()->Selected(), -1);
    panel->OnClickNext();
    EXPECT_EQ(panel->TextureBuild()->Selected(), 0);
    panel->OnClickPrevious();
    EXPECT_EQ(panel->TextureBuild()->Selected(),
              static_cast<int>(panel->TextureBuild()->Textures().size()) - 1);
    panel->Hide(false, {});
    EXPECT_EQ(Stock().Material()->GetTexture("_DetailTex1")->Name(), "WoodGrain");
}

} // namespace
