// The cost of the builder's steps on the AK with three stocks and a finish slot: showing another
// alternative on the gun (a preview swap, which should fit in one frame's 0.5 ms of logic), a material
// swap that brings back the paint the variant had, and a commit with the save of the whole build.

#include "app/GameSetup.h"
#include "app/StateSaveManager.h"
#include "builder/GoTypePartBuilder.h"
#include "builder/MaterialBuilder.h"
#include "builder/MaterialTypePartBuilder.h"
#include "builder/PartIcons.h"
#include "gun/Gun.h"
#include "menu/GunsScriptable.h"
#include "persistence/SaveAndRestore.h"
#include "platform/Camera.h"
#include "platform/ContentLibrary.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/Texture.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace {

nlohmann::json& Node(nlohmann::json& root, const std::string& path) {
    nlohmann::json* node = &root;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        for (auto& child : (*node)["children"])
            if (child["name"] == path.substr(start, slash - start)) node = &child;
        start = slash + 1;
    }
    return *node;
}

// The game's AK with the slots the build scene offers on it.
class BuildBench {
public:
    BuildBench() {
        platform::EngineOptions options;
        options.dataFolder = _folder.Path();
        options.echoLog = false;
        options.fixedFrameTime = 1.f / 45;
        engine = std::make_unique<platform::Engine>(options);
        RegisterGame(*engine);
        engine->Instantiate("managers/ResourceManager.json");
        // The part pictures look at the parts as the scene's camera does.
        engine->Instantiate(platform::ObjectTemplate{
            std::make_shared<const nlohmann::json>(nlohmann::json::parse(R"({"name": "Main Camera",
                "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
                "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 5}]})")),
            "bench-camera.json", ""});
        nlohmann::json gun = *engine->Content().Load("guns/Ak47.json");
        nlohmann::json& parts = Node(gun, "Body")["children"];
        for (const char* name : {"FoldingStock", "SkeletonStock"}) {
            nlohmann::json copy = Node(gun, "Body/Stock");
            copy["name"] = name;
            copy["active"] = false;
            copy["components"].push_back({{"type", "BuildItemGoType"}});
            parts.push_back(copy);
        }
        Node(gun, "Body/Stock")["components"].push_back({{"type", "BuildItemGoType"}});
        Node(gun, "Body/Stock")["components"].push_back({{"type", "MaterialBuilder"}});
        gun["components"].push_back(
            {{"type", "GoTypePartBuilder"},
             {"_buildItemGoTypes", {"@Body/Stock", "@Body/FoldingStock", "@Body/SkeletonStock"}}});
        gun["components"].push_back(
            {{"type", "MaterialTypePartBuilder"},
             {"meshRenderer", "@Body/Stock"},
             {"_buildItemMaterialTypes",
              {{{"_material", "Walnut"}},
               {{"_material", "CamoWoodland"}, {"_extras", {"@Body/Stock:MaterialBuilder"}}},
               {{"_material", "CamoTiger"}}}}});
        root = &engine->Instantiate(platform::ObjectTemplate{
            std::make_shared<const nlohmann::json>(std::move(gun)), "bench-ak47.json", ""});
        Gun* theGun = root->GetComponent<Gun>();
        theGun->SetGunDetails(GunsScriptable::Load(engine->Content()).Find("ak47"));
        root->GetComponent<SaveAndRestore>()->Init();
        stock = root->GetComponent<GoTypePartBuilder>();
        finish = root->GetComponent<MaterialTypePartBuilder>();
        paint = root->Find("Body/Stock")->GetComponent<MaterialBuilder>();
        for (PartBuild* builder : std::initializer_list<PartBuild*>{paint, stock, finish})
            builder->SetExtra(theGun);
        stock->Init();
        finish->Init();
    }

    platform::TemporaryFolder _folder{"armory-forge-bench"};
    std::unique_ptr<platform::Engine> engine;
    platform::SceneObject* root = nullptr;
    GoTypePartBuilder* stock = nullptr;
    MaterialTypePartBuilder* finish = nullptr;
    MaterialBuilder* paint = nullptr;
};

void BM_PreviewSwap(benchmark::State& state) {
    BuildBench bench;
    const std::string ids[] = {bench.stock->GetItem(1)->Id(), bench.stock->GetItem(2)->Id()};
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.stock->SelectItem(ids[next]));
        next = 1 - next;
    }
}
BENCHMARK(BM_PreviewSwap);

// Switching between two painted finishes: the paint is captured and put back each time.
void BM_MaterialPreviewSwap(benchmark::State& state) {
    BuildBench bench;
    bench.finish->SelectItem("CamoWoodland");
    bench.paint->ColorBuilds()[0]->SetSelected(3);
    const std::string ids[] = {"CamoTiger", "CamoWoodland"};
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.finish->SelectItem(ids[next]));
        next = 1 - next;
    }
}
BENCHMARK(BM_MaterialPreviewSwap);

// Picking another stock, committing it and saving the whole build, as Finish does.
void BM_CommitAndSave(benchmark::State& state) {
    BuildBench bench;
    const std::string ids[] = {bench.stock->GetItem(1)->Id(), bench.stock->GetItem(0)->Id()};
    int next = 0;
    const SavePartFactoryList none;
    for (auto _ : state) {
        bench.stock->SelectItem(ids[next]);
        bench.stock->CommitSelection();
        StateSaveManager::Instance().NotifyStateChanged(nullptr, &none);
        bench.stock->Save();
        next = 1 - next;
    }
}
BENCHMARK(BM_CommitAndSave);

// Drawing one alternative's tile picture (the skeleton stock, switched off on the gun), as the part browser's
// first look at it does; later looks take the kept picture.
void BM_DrawPartIcon(benchmark::State& state) {
    BuildBench bench;
    platform::SceneObject& part = *bench.root->Find("Body/SkeletonStock");
    const platform::Camera& camera = *platform::Camera::Main();
    for (auto _ : state) benchmark::DoNotOptimize(PartIcon::DrawObject(part, camera));
}
BENCHMARK(BM_DrawPartIcon);

} // namespace
