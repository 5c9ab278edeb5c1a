#include "ExplorerFixture.h"
#include "platform/backend/headless/ScriptedInput.h"
#include "support/Replay.h"

#include <gtest/gtest.h>

namespace {

using State = MaterialExplorer::MaterialExplorerPanel::ProgressState;

// A recorded paint job through the explorer's own controls: the red tint's tile, its fourth swatch, the
// next pattern, Apply; then the green tint's tile and its fifth swatch, left without Apply.
class PaintReplayTest : public ExplorerTest {
protected:
    void PlayScript(const char* file) {
        const platform::ScriptedInput script = platform::ScriptedInput::Load(SourceFile(file));
        const std::uint64_t start = engine->Clock().FrameCount();
        while (engine->Clock().FrameCount() - start <= script.LastFrame() + 5) {
            script.Apply(engine->Clock().FrameCount() - start, engine->Input());
            Step();
        }
    }
};

TEST_F(PaintReplayTest, AppliedPaintStaysAndThePaintAfterApplyGoesWhenTheExplorerCloses) {
    Open();
    const glm::vec4 green = StockTint(2);
    const int firstPattern = panel->TextureBuild()->Selected();
    const std::size_t patterns = panel->TextureBuild()->Textures().size();
    PlayScript("tests/replays/build-paint.json");

    const auto& red = *panel->ColorBuilds()[1];
    EXPECT_EQ(red.selected(), 3);
    EXPECT_EQ(StockTint(1), red.colors()[3]->color());
    EXPECT_EQ(panel->TextureBuild()->Selected(), static_cast<int>((firstPattern + 1) % patterns));
    EXPECT_EQ(panel->Selected(), 2);
    EXPECT_EQ(panel->ColorBuilds()[2]->selected(), 4);
    EXPECT_EQ(panel->CurrentProgressState(), State::Modified) << "the green tint is not applied";

    panel->Hide(true, {});
    Settle(*panel);
    EXPECT_EQ(StockTint(2), green);
    EXPECT_EQ(StockTint(1), red.colors()[3]->color());
    const MaterialBuilder::MyTextureBuild& pattern = *builder->textureBuild();
    EXPECT_EQ(pattern.Selected(), static_cast<int>((firstPattern + 1) % patterns));
    EXPECT_EQ(Stock().Material()->GetTexture("_DetailTex1"),
              pattern.Textures()[static_cast<std::size_t>(pattern.Selected())]->Texture());
}

} // namespace
