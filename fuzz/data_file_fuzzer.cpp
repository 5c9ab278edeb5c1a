// Feeds any bytes to the data store as its first data file, through the real loader of a started game.
// Besides crashes and undefined behaviour, it stops on a broken promise: once the store has loaded and
// repaired a file, the next start reads the same entries without a report, and a new entry sticks.

#include "persistence/DataManager.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "platform/Preferences.h"
#include "support/SimulatedFileSystem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr const char* Folder = "/device/data";

std::unique_ptr<platform::Engine> Start(const std::shared_ptr<SimulatedFileSystem>& disk, bool load = true) {
    platform::EngineOptions options;
    options.dataFolder = Folder;
    options.echoLog = false;
    options.fileSystem = disk;
    auto engine = std::make_unique<platform::Engine>(options);
    if (load) DataManager::Instance();
    return engine;
}

void Fail(const char* what, platform::Engine& engine) {
    std::fprintf(stderr, "%s\n", what);
    for (const auto& entry : engine.Log().Entries()) std::fprintf(stderr, "  %s\n", entry.message.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto disk = std::make_shared<SimulatedFileSystem>();
    const std::string file = std::string(Folder) + "/data_0_file.json";
    disk->Put(file, std::string(reinterpret_cast<const char*>(data), size));
    Start(disk, false)->Prefs().SetString(DataManager::filePathKey, ToJson(FilePaths{{file}}));

    std::size_t count = 0;
    bool present = false;
    {
        auto engine = Start(disk);
        count = DataManager::Instance()->Count();
        present = DataManager::HasKey("fuzz-added");
        if (!DataManager::SetString("fuzz-added", "1")) Fail("storing an entry failed", *engine);
    }
    auto engine = Start(disk);
    if (DataManager::Instance()->Count() != count + (present ? 0 : 1)) Fail("the entries changed between two starts", *engine);
    if (engine->Log().CountAtLeast(platform::LogLevel::Error) > 0) Fail("a repaired file was reported again", *engine);
    if (DataManager::GetString("fuzz-added") != "1") Fail("a stored entry was lost", *engine);
    return 0;
}
