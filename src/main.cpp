#include "app/CommandLine.h"
#include "app/ContentCheck.h"
#include "app/GameSetup.h"
#include "app/ReplayRunner.h"
#include "app/SimulatorStage.h"
#include "app/StopSignals.h"
#include "menu/GunsScriptable.h"
#include "platform/Application.h"
#include "platform/ContentLibrary.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/backend/headless/ScriptedInput.h"
#include "platform/backend/sdl/OffscreenFrame.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/services/OutsideServices.h"
#include "tutorial/TutorialManager.h"

#include <cstdlib>
#include <iostream>

namespace {
// Headless runs step with this fixed frame time: the game's 45 frames per second.
constexpr float HeadlessFrameTime = 1.f / 45.f;
// The game's frame rate cap, in the window as on the phone.
constexpr int TargetFrameRate = 45;

std::filesystem::path ChooseDataFolder(const CommandLine& line) {
    if (!line.dataDir.empty()) return line.dataDir;
    if (const char* fromEnvironment = std::getenv("ARMORY_FORGE_DATA_DIR");
        fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return platform::SdlBackend::PerUserDataFolder();
}

platform::EngineOptions Options(const CommandLine& line, float fixedFrameTime) {
    platform::EngineOptions options;
    options.dataFolder = ChooseDataFolder(line);
    options.contentFolder = line.contentDir;
    options.fixedFrameTime = fixedFrameTime;
    return options;
}

// The catalogue's gun ids for --help, or why they cannot be listed.
std::string GunIds(const CommandLine& line) {
    platform::ContentLibrary content(line.contentDir.empty() ? std::filesystem::path(AF_DEFAULT_CONTENT_DIR)
                                                             : line.contentDir);
    try {
        return GunsScriptable::Load(content).IdList();
    } catch (const std::exception& error) {
        return std::string("(the catalogue cannot be read: ") + error.what() + ")";
    }
}

// --validate-data: every fault of the content on standard error, exit 1 when there is any.
int ValidateData(const CommandLine& line) {
    platform::TemporaryFolder data("armory-forge-check");
    platform::EngineOptions options;
    options.dataFolder = data.Path();
    options.contentFolder = line.contentDir;
    options.echoLog = false;
    platform::Engine engine(options);
    engine.Content().CheckFolder();
    RegisterGame(engine);
    const std::vector<ContentCheck::Problem> problems = ContentCheck(engine, AF_DEFAULT_BUNDLE_DIR).Run();
    for (const ContentCheck::Problem& problem : problems)
        std::cerr << "armory-forge: " << problem.Text() << '\n';
    if (problems.empty()) {
        std::cout << "armory-forge: the content in " << engine.Content().Root().string() << " is sound\n";
        return 0;
    }
    std::cerr << "armory-forge: " << problems.size() << " fault(s) in the content\n";
    return 1;
}

// The simulator opens with the gun the line names: checked before anything starts.
void ChooseGun(platform::Engine& engine, const CommandLine& line) {
    if (!line.gun.empty()) SimulatorStage::RequireGun(engine, line.gun);
    SimulatorStage::ChooseGun(line.gun);
}

// The offline outside services, as the content's settings and the command line say.
void InstallServices(platform::Engine& engine, const CommandLine& line) {
    platform::ServiceSettings settings = platform::OutsideServices::ContentSettings(engine);
    line.ApplyTo(settings);
    platform::OutsideServices::Install(engine, settings);
}

// The first-run question answered on the command line, kept as the player's answer.
void AnswerTutorialQuestion(const CommandLine& line) {
    if (line.tutorial) Core::TutorialManager::SetAllowTutorial(*line.tutorial);
}

// Plays the recorded input headless and exits: the same runner as the end-to-end tests.
int Replay(const CommandLine& line) {
    // A bad replay file fails before anything starts.
    const platform::ScriptedInput script = platform::ScriptedInput::Load(line.replay);
    platform::SdlBackend backend("Armory Forge", script.ScreenSize().x, script.ScreenSize().y, true);
    platform::Engine engine(Options(line, script.FrameTime()));
    engine.Content().CheckFolder();
    RegisterGame(engine);
    InstallServices(engine, line);
    AnswerTutorialQuestion(line);
    if (!line.gun.empty()) SimulatorStage::RequireGun(engine, line.gun);
    platform::OffscreenFrame frame(script.ScreenSize());
    ReplayOptions options = line.Replay().StopWhen(
        [&engine] { return StopSignals::Received() != 0 || platform::Application::QuitRequested(engine); });
    ReplayRunner runner(engine, script, std::move(options),
                        [&frame](platform::Engine& e) { return frame.Render(e); });
    const ReplayResult result = runner.Run();
    const int signal = StopSignals::Received();
    // A replay that the game itself quit has done its job.
    if (!result.stopped || signal == 0) return 0;
    // The replay did not finish: say so, and end as the shell expects of a run ended by a signal.
    std::cerr << "armory-forge: " << StopSignals::Name(signal) << " stopped the replay after "
              << result.frames << " of its " << runner.FrameCount() << " frames\n";
    return 128 + signal;
}

int Play(const CommandLine& line) {
    platform::SdlBackend backend("Armory Forge", line.width, line.height, line.headless);
    platform::Engine engine(Options(line, line.headless ? HeadlessFrameTime : 0.f));
    engine.Content().CheckFolder();
    engine.Clock().SetTargetFrameRate(TargetFrameRate);
    RegisterGame(engine);
    InstallServices(engine, line);
    AnswerTutorialQuestion(line);
    ChooseGun(engine, line);
    backend.Attach(engine);
    // The backend lets go of the engine before the engine ends, however this function is left.
    struct Detach {
        platform::SdlBackend& backend;
        ~Detach() { backend.Detach(); }
    } detach{backend};
    engine.Scenes().LoadScene(line.scene.empty() ? StartSceneName : line.scene);

    double last = backend.Seconds();
    for (long frame = 0; !line.frames || frame < *line.frames; ++frame) {
        const double frameStart = backend.Seconds();
        if (!backend.PumpEvents() || StopSignals::Received() || platform::Application::QuitRequested(engine))
            break;
        if (line.headless) {
            engine.Step();
            continue;
        }
        engine.Step(static_cast<float>(frameStart - last));
        last = frameStart;
        backend.Present();
        if (const int rate = engine.Clock().TargetFrameRate(); rate > 0)
            backend.SleepSeconds(1.0 / rate - (backend.Seconds() - frameStart));
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    try {
        StopSignals::Install();
        const CommandLine line = CommandLine::Parse({argv + 1, argv + argc});
        if (line.help) {
            std::cout << CommandLine::Usage(GunIds(line));
            return 0;
        }
        if (line.validateData) return ValidateData(line);
        return line.replay.empty() ? Play(line) : Replay(line);
    } catch (const UnknownGunError& error) {
        std::cerr << "armory-forge: " << error.what() << '\n';
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "armory-forge: " << error.what() << '\n';
        return 1;
    }
}
