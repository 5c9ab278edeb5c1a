#include "app/GameManager.h"
#include "builder/BuildLevelManager.h"
#include "builder/BuildPanelScript.h"
#include "builder/BuildUIManager.h"
#include "builder/MaterialBuilder.h"
#include "builder/MaterialExplorerPanel.h"
#include "gun/Gun.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/backend/headless/ScriptedInput.h"
#include "support/EngineFixture.h"
#include "support/Need.h"
#include "support/Replay.h"

#include <gtest/gtest.h>

namespace {

using State = MaterialExplorer::MaterialExplorerPanel::ProgressState;

// The Build scene in build mode on the AK, whose stock wears woodland camouflage with a paint builder, handed
// to the scene's material explorer as the build panel hands over the paint job of an equipped finish.
class BuildScenePaintTest : public EngineTest {
protected:
    BuildScenePaintTest() {
        GameManager::BuildLoadGunDetails().gunId = "ak47";
        engine->Scenes().LoadScene("Build");
        for (int i = 0; i < 60 && !(Build::LevelManager::Instance() && Level().Initialized()); ++i) Step();
        Level().SetCurrentMode(Build::Mode::BuildMode);
        Step();
        gun = &Need(Level().Gun()).Object();
        Stock().SetSharedMaterial(engine->Graphics().GetMaterial("CamoWoodland"));
        builder = &Need(gun->Find("Body/Stock")).AddComponent<MaterialBuilder>();
        builder->SetExtra(Level().Gun());
        builder->meshRenderer = &Stock();
        builder->sampleMaterial = engine->Graphics().GetMaterial("CamoWoodland");
        panel = Need(Need(engine->Scenes().ActiveScene().FindRoot("BuildCanvas")).Find("MaterialExplorer"))
                    .GetComponent<MaterialExplorer::MaterialExplorerPanel>();
        Need(panel).SetMaterialBuilder(builder);
        panel->Show(true, {});
        Step(3);
    }

    Build::LevelManager& Level() const { return Need(Build::LevelManager::Instance()); }
    platform::Renderer& Stock() {
        return Need(Need(gun->Find("Body/Stock")).GetComponent<platform::Renderer>());
    }
    glm::vec4 StockTint(int tint) {
        return Stock().Material()->GetColor(platform::Material::CamoTints[tint]);
    }

    // The script's touches, from the frame the explorer is shown.
    void PlayScript(const char* file) {
        const platform::ScriptedInput script = platform::ScriptedInput::Load(SourceFile(file));
        const std::uint64_t start = engine->Clock().FrameCount();
        while (engine->Clock().FrameCount() - start <= script.LastFrame() + 5) {
            script.Apply(engine->Clock().FrameCount() - start, engine->Input());
            Step();
        }
    }

    platform::SceneObject* gun = nullptr;
    MaterialBuilder* builder = nullptr;
    MaterialExplorer::MaterialExplorerPanel* panel = nullptr;
};

// A recorded paint job through the explorer's own controls: the red tint's tile, its fourth swatch, the
// next pattern, Apply; then the green tint's tile and its fifth swatch, left without Apply.
TEST_F(BuildScenePaintTest, AppliedPaintStaysAndThePaintAfterApplyGoesWhenTheExplorerCloses) {
    ASSERT_TRUE(panel->Showing());
    const glm::vec4 green = StockTint(2);
    const int firstPattern = panel->TextureBuild()->Selected();
    const std::size_t patterns = panel->TextureBuild()->Textures().size();
    PlayScript("tests/replays/build-paint.json");

    const auto& red = *panel->ColorBuilds()[1];
    EXPECT_EQ(red.selected(), 3);
    EXPECT_EQ(StockTint(1), red.colors()[3]->color());
    EXPECT_EQ(panel->Selected(), 2);
    EXPECT_EQ(panel->ColorBuilds()[2]->selected(), 4);
    EXPECT_EQ(panel->CurrentProgressState(), State::Modified) << "the green tint is not applied";
    EXPECT_EQ(Need(Build::UIManager::Instance()).UndoCount(), 1) << "one back step for the open swatch strip";

    panel->Hide(true, {});
    Step(3);
    EXPECT_EQ(StockTint(2), green);
    EXPECT_EQ(StockTint(1), red.colors()[3]->color());
    const MaterialBuilder::MyTextureBuild& pattern = *builder->textureBuild();
    EXPECT_EQ(pattern.Selected(), static_cast<int>((firstPattern + 1) % patterns));
    EXPECT_EQ(Stock().Material()->GetTexture("_DetailTex1"),
              pattern.Textures()[static_cast<std::size_t>(pattern.Selected())]->Texture());
}

} // namespace

namespace {

TEST_F(BuildScenePaintTest,
       TheBuildPanelOpensTheExplorerWithAPaintBuilderAndWithdrawingItRevertsUnappliedPaint) {
    panel->Hide(false, {});
    platform::SceneObject& canvas = Need(engine->Scenes().ActiveScene().FindRoot("BuildCanvas"));
    auto& buildPanel =
        Need(engine->Instantiate("ui/BuildPanel.json", &canvas).GetComponent<BuildPanelScript>());
    buildPanel.materialExplorerPanel = panel;
    const glm::vec4 black = StockTint(0);

    buildPanel.SetBuilders({builder}, true);
    Step(3);
    ASSERT_TRUE(panel->Showing());
    EXPECT_EQ(panel->GetMaterialBuilder(), builder);
    panel->ColorBuilds()[0]->SetSelected((panel->ColorBuilds()[0]->selected() + 1) % 6);
    ASSERT_NE(StockTint(0), black);

    buildPanel.SetBuilders({builder}, false);
    Step(3);
    EXPECT_FALSE(panel->Showing());
    EXPECT_EQ(StockTint(0), black);
}

} // namespace
