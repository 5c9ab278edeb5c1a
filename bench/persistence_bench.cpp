// The cost of the player's stores on a real disk, flushes included: storing a new key and replacing one
// in a data store of 10,000 and of 50,000 keys, reading one, loading 50,000 keys at start, a
// preference write, and writing and restoring the saved build of a 60-object gun.

#include "app/GameSetup.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndRestore.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// A data folder holding `keys` entries laid out as the game fills it: files of 10,000 lines in order,
// the last one holding the rest.
class Store {
public:
    explicit Store(int keys) {
        platform::RealFileSystem files;
        platform::DataFolder data(files, _folder.Path());
        platform::DebugLog log;
        log.SetEcho(false);
        FilePaths paths;
        int written = 0;
        for (int file = 0; written < keys; ++file) {
            const int lines = std::min(keys - written, DataManager::maxLinePerFile);
            std::string text;
            for (int i = 0; i < lines; ++i)
                text += ToLine({"locked_item" + std::to_string(written + i), std::to_string((written + i) % 2)}) + "\n";
            const std::string name = "data_" + std::to_string(file) + "_file.json";
            (void)data.WriteText(name, text);
            paths.filePtahs.push_back((_folder.Path() / name).string());
            written += lines;
        }
        (void)platform::Preferences(data, log).SetString(DataManager::filePathKey, ToJson(paths));
    }

    std::unique_ptr<platform::Engine> Start() const {
        platform::EngineOptions options;
        options.dataFolder = _folder.Path();
        options.echoLog = false;
        auto engine = std::make_unique<platform::Engine>(options);
        RegisterGame(*engine);
        DataManager::Instance();
        return engine;
    }

private:
    platform::TemporaryFolder _folder{"armory-forge-bench"};
};

// New keys into the store as the game fills it: with full files they open a new file and then grow it.
void BM_StoreNewKey(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)));
    auto engine = store.Start();
    int next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(DataManager::SetInt("new" + std::to_string(next++), 1));
    state.counters["files"] = static_cast<double>(DataManager::Instance()->FilePathsInOrder().size());
}
BENCHMARK(BM_StoreNewKey)->Arg(10000)->Arg(50000)->Iterations(500)->Unit(benchmark::kMicrosecond);

// The dearest new key: it goes into a file of 9,999 lines, which is rewritten whole (each key is
// forgotten again, so that the file stays at that size).
void BM_StoreNewKeyIntoAFullFile(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    Store store(keys);
    auto engine = store.Start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(DataManager::SetInt("new", 1));
        DataManager::DeleteKey("new");
    }
}
BENCHMARK(BM_StoreNewKeyIntoAFullFile)->Arg(9999)->Arg(49999)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Replacing an entry rewrites its whole file of 10,000 lines.
void BM_ReplaceKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    Store store(keys);
    auto engine = store.Start();
    const std::string key = "locked_item" + std::to_string(keys / 2);
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(DataManager::SetInt(key, ++value % 2));
}
BENCHMARK(BM_ReplaceKey)->Arg(10000)->Arg(50000)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_ReadKey(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    Store store(keys);
    auto engine = store.Start();
    const std::string key = "locked_item" + std::to_string(keys / 2);
    for (auto _ : state) benchmark::DoNotOptimize(DataManager::GetInt(key, 0));
}
BENCHMARK(BM_ReadKey)->Arg(10000)->Arg(50000);

// A start of the game: the engine, the preferences and every data file read and indexed.
void BM_LoadAtStart(benchmark::State& state) {
    Store store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto engine = store.Start();
        benchmark::DoNotOptimize(DataManager::Instance()->Count());
    }
}
BENCHMARK(BM_LoadAtStart)->Arg(50000)->Unit(benchmark::kMillisecond);

// One preference write (the coins), with the store holding a few dozen values and ten saved builds.
void BM_SetPreference(benchmark::State& state) {
    Store store(0);
    auto engine = store.Start();
    platform::Preferences& prefs = engine->Prefs();
    for (int i = 0; i < 40; ++i) prefs.SetInt("setting" + std::to_string(i), i);
    for (int i = 0; i < 10; ++i) prefs.SetString("save_objectGun_" + std::to_string(i), std::string(4000, 'x'));
    int coins = 0;
    for (auto _ : state) benchmark::DoNotOptimize(prefs.SetInt("Coins", ++coins));
}
BENCHMARK(BM_SetPreference)->Iterations(500)->Unit(benchmark::kMicrosecond);

// A gun of 60 objects as templates lay them out: a root, a body and 58 painted parts in groups of six,
// under the resource manager with the game's save-part factories.
platform::SceneObject& SixtyObjectGun(platform::Engine& engine) {
    engine.Instantiate("managers/ResourceManager.json");
    nlohmann::json groups = nlohmann::json::array();
    int parts = 0;
    for (int group = 0; parts < 58; ++group) {
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < 5 && parts + 1 + i < 58; ++i)
            children.push_back({{"name", "Part" + std::to_string(i)},
                                {"components",
                                 {{{"type", "ShapeRenderer"},
                                   {"shape", "circle"},
                                   {"radius", 0.1},
                                   {"material", i % 2 ? "CamoTiger" : "GunMetal"}}}}});
        parts += 1 + static_cast<int>(children.size());
        groups.push_back(
            {{"name", "Group" + std::to_string(group)},
             {"components",
              {{{"type", "ShapeRenderer"}, {"shape", "circle"}, {"radius", 0.1}, {"material", "Walnut"}}}},
             {"children", children}});
    }
    const nlohmann::json gun = {{"name", "Gun_bench"},
                                {"components", {{{"type", "SaveAndRestore"}, {"ignoreNames", {"Scope"}}}}},
                                {"children", {{{"name", "Body"}, {"children", groups}}}}};
    platform::SceneObject& root = engine.Instantiate(
        platform::ObjectTemplate{std::make_shared<const nlohmann::json>(gun), "bench.json", ""});
    root.GetComponent<SaveAndRestore>()->Init();
    return root;
}

// A finished build: a full snapshot of the gun, written to the preferences store with its flushes.
void BM_SaveBuild(benchmark::State& state) {
    Store store(0);
    auto engine = store.Start();
    platform::SceneObject& gun = SixtyObjectGun(*engine);
    SaveAndRestore& saver = *gun.GetComponent<SaveAndRestore>();
    platform::SceneObject& part = *gun.Find("Body/Group0/Part0");
    for (auto _ : state) {
        part.SetActive(!part.ActiveSelf()); // a new text each time: the same one is not written again
        saver.Save();
        benchmark::DoNotOptimize(saver.CurrentSaveNode());
    }
}
BENCHMARK(BM_SaveBuild)->Iterations(300)->Unit(benchmark::kMicrosecond);

// Opening the build scene: the stored build read, parsed and put back onto the gun's 60 objects.
void BM_RestoreBuild(benchmark::State& state) {
    Store store(0);
    auto engine = store.Start();
    SaveAndRestore& saver = *SixtyObjectGun(*engine).GetComponent<SaveAndRestore>();
    saver.Save();
    for (auto _ : state) {
        saver.Refresh();
        benchmark::DoNotOptimize(saver.CurrentSaveNode());
    }
}
BENCHMARK(BM_RestoreBuild)->Unit(benchmark::kMicrosecond);

} // namespace
