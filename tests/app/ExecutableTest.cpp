#include "platform/DataFolder.h"
#include "platform/FileSystem.h"
#include "support/Replay.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace {

struct GameRun {
    int exitCode;
    std::string output; // standard output and standard error together
};

// Runs the built game with `arguments` (and environment settings before it) and waits for it to end.
GameRun RunGame(const std::string& arguments, const std::string& environment = "") {
    const std::string command = environment + " '" + AF_EXECUTABLE + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "could not start " + command};
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), read);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(ExecutableTest, AHeadlessRunOfAHundredFramesEndsWell) {
    platform::TemporaryFolder data("armory-forge-run");
    const GameRun run = RunGame("--headless --frames 100 --data-dir '" + data.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(ExecutableTest, AWindowWithoutASoundOutputPlaysOnSilently) {
    platform::TemporaryFolder data("armory-forge-run");
    const GameRun run = RunGame("--frames 10 --data-dir '" + data.Path().string() + "'",
                                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr("No sound: could not start SDL's audio"));
}

TEST(ExecutableTest, AnUnknownFlagFailsAndPointsAtHelp) {
    const GameRun run = RunGame("--headless --frames 1 --no-such-flag");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output, ::testing::HasSubstr("--no-such-flag"));
    EXPECT_THAT(run.output, ::testing::HasSubstr("--help"));
}

TEST(ExecutableTest, AReplayWritesItsDumpScreenshotAndEventsAndEnds) {
    platform::TemporaryFolder data("armory-forge-run");
    const std::filesystem::path out = data.Path() / "out";
    std::filesystem::create_directories(out);
    const GameRun run = RunGame("--headless --replay '" + SourceFile("tests/replays/start_scene.json").string() +
                                "' --data-dir '" + data.Path().string() + "' --dump-at '10:" + (out / "dump.json").string() +
                                "' --screenshot-at '12:" + (out / "shot.png").string() + "' --events '" +
                                (out / "events.jsonl").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;

    platform::RealFileSystem files;
    const auto dump = files.ReadFile(out / "dump.json");
    ASSERT_TRUE(dump) << run.output;
    const nlohmann::json scene = nlohmann::json::parse(dump.Value());
    EXPECT_EQ(scene["frame"], 10);
    EXPECT_EQ(scene["scene"], StartSceneName);
    EXPECT_TRUE(scene["objects"].is_array());

    const auto png = files.ReadFile(out / "shot.png");
    ASSERT_TRUE(png);
    EXPECT_TRUE(png.Value().starts_with("\x89PNG"));

    const auto events = files.ReadFile(out / "events.jsonl");
    ASSERT_TRUE(events);
    std::istringstream lines(events.Value());
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(nlohmann::json::parse(first)["event"], "SceneLoaded");
}

TEST(ExecutableTest, ABadReplayFileFailsNamingTheFileAndThePlace) {
    platform::TemporaryFolder data("armory-forge-run");
    const std::filesystem::path replay = data.Path() / "bad.json";
    ASSERT_TRUE(platform::RealFileSystem().WriteFileAtomic(
        replay, R"({"steps": [{"frame": 3, "touches": [{"id": 0, "phase": "moved", "x": 1, "y": 2}]}]})"));
    const GameRun run = RunGame("--headless --replay '" + replay.string() + "' --data-dir '" + data.Path().string() + "'");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output, ::testing::HasSubstr("bad.json: /steps/0/touches/0/phase"));
    EXPECT_THAT(run.output, ::testing::HasSubstr("finger 0 is not down"));
}

} // namespace
