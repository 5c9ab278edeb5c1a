#pragma once

#include "../app/HudTestScene.h"
#include "BuilderFixture.h"
#include "builder/ColorPatternUI.h"
#include "builder/ColorSwatchPanel.h"
#include "builder/ColorTileUI.h"
#include "builder/MaterialBuilder.h"
#include "builder/MaterialExplorerPanel.h"
#include "platform/Camera.h"
#include "platform/Graphics.h"
#include "platform/ui/Controls.h"

// The material explorer from content over the AK, whose stock wears woodland camouflage with a paint
// builder, as the build panel hands it over; taps reach the explorer's world tiles and its swatch strips.
class ExplorerTest : public HudTest {
protected:
    using Panel = MaterialExplorer::MaterialExplorerPanel;

    ExplorerTest() {
        platform::SceneObject& camera = engine->CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.Transform().SetLocalPosition({0, 0, -10});
        camera.AddComponent<platform::Camera>();
        engine->Instantiate("managers/ResourceManager.json");
        gun = &builder_test::MakeAk(*engine, [](nlohmann::json& root) {
            builder_test::SetMaterial(root, "Body/Stock", "CamoWoodland");
            builder_test::AddComponent(root, "Body/Stock",
                                       {{"type", "MaterialBuilder"}, {"buildName", "Stock paint"}});
        });
        builder = &Need(Need(gun->Find("Body/Stock")).GetComponent<MaterialBuilder>());
        builder->SetExtra(gun->GetComponent<Gun>());
        builder->meshRenderer = &Stock();
        builder->sampleMaterial = engine->Graphics().GetMaterial("CamoWoodland");
        panel = &Need(engine->Instantiate("ui/MaterialExplorerPanel.json").GetComponent<Panel>());
        Step();
    }

    platform::Renderer& Stock() {
        return Need(Need(gun->Find("Body/Stock")).GetComponent<platform::Renderer>());
    }
    glm::vec4 StockTint(int tint) {
        return Stock().Material()->GetColor(platform::Material::CamoTints[tint]);
    }

    void Open() {
        panel->SetMaterialBuilder(builder);
        panel->Show(true, {});
        Settle(*panel);
    }

    // A tap on a world object (a tint tile, the pattern arrows) where the camera shows it.
    void TapWorld(const platform::SceneObject& object) {
        const glm::vec3 screen = platform::Camera::Main()->WorldToScreenPoint(object.Transform().Position());
        Tap({screen.x, screen.y});
    }
    void TapTint(int tint) {
        TapWorld(Need(panel->Tiles().at(static_cast<std::size_t>(tint))).Object());
        for (auto* strip : Strips()) Settle(*strip);
    }
    // The strip of the selected tint tile.
    MaterialExplorer::ColorSwatchPanel& Strip() {
        return Need(panel->Tiles().at(static_cast<std::size_t>(*panel->Selected()))->colorSwatchPanel());
    }
    std::vector<MaterialExplorer::ColorSwatchPanel*> Strips() {
        std::vector<MaterialExplorer::ColorSwatchPanel*> strips;
        for (int i = 0; i < 4; ++i)
            strips.push_back(Need(panel->Object().Find("Canvas/Strips/Strip" + std::to_string(i)))
                                 .GetComponent<MaterialExplorer::ColorSwatchPanel>());
        return strips;
    }
    void TapSwatch(int swatch) { TapOn(Strip().Tiles().at(static_cast<std::size_t>(swatch))->Object()); }
    platform::Button& Button(const char* name) {
        return Need(
            Need(panel->Object().Find(std::string("Canvas/") + name)).GetComponent<platform::Button>());
    }
    bool ApplyAndRevertEnabled() { return Button("Apply").Interactable() && Button("Revert").Interactable(); }

    platform::SceneObject* gun = nullptr;
    MaterialBuilder* builder = nullptr;
    Panel* panel = nullptr;
};
