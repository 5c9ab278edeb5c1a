#pragma once

#include "app/GameSetup.h"
#include "persistence/DataManager.h"
#include "platform/DebugLog.h"
#include "platform/Engine.h"
#include "support/SimulatedFileSystem.h"

#include <memory>
#include <string>

// The game on a device whose data folder lies on a SimulatedFileSystem: started, cut off and started
// again on the same disk, as a player's phone would.
struct SimulatedDevice {
    static constexpr const char* Folder = "/device/data";

    std::shared_ptr<SimulatedFileSystem> disk = std::make_shared<SimulatedFileSystem>();
    std::unique_ptr<platform::Engine> engine;

    SimulatedDevice() = default;
    // A device with a copy of another's disk.
    explicit SimulatedDevice(const SimulatedFileSystem& from) : disk(std::make_shared<SimulatedFileSystem>(from)) {}
    ~SimulatedDevice() { Stop(); }

    platform::Engine& Start() {
        Stop();
        platform::EngineOptions options;
        options.dataFolder = Folder;
        options.contentFolder = AF_TEST_CONTENT_DIR;
        options.fixedFrameTime = 0.1f;
        options.echoLog = false;
        options.fileSystem = disk;
        engine = std::make_unique<platform::Engine>(options);
        RegisterGame(*engine);
        return *engine;
    }
    void Stop() { engine.reset(); }

    static std::string Path(const std::string& name) { return std::string(Folder) + "/" + name; }
    // A file as the game would read it now; "<absent>" when it is not there.
    std::string File(const std::string& name) const {
        const auto files = disk->Files();
        const auto found = files.find(Path(name));
        return found == files.end() ? "<absent>" : found->second;
    }

    std::string LogText() const {
        std::string text;
        if (engine)
            for (const auto& entry : engine->Log().Entries()) text += entry.message + "\n";
        return text;
    }
    std::size_t Problems() const { return engine ? engine->Log().CountAtLeast(platform::LogLevel::Warning) : 0; }
};

// The lines of a data file holding "<prefix><i>" = i for i in [from, to).
inline std::string EntryLines(const std::string& prefix, int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += ToLine({prefix + std::to_string(i), std::to_string(i)}) + "\n";
    return text;
}
