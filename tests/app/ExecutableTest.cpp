/*
 * Starts the built game as a process of its own and judges it by its exit code, what it prints and
 * the files it leaves. Runs that end by themselves go through RunGame, which hands back the exit
 * code and the output together. The signal test has to act in the middle of a run, so it uses
 * RunningGame, which polls the child process and the preferences file it writes. Runs that save
 * anything get a data folder inside a temporary one, so no run meets the player's own data.
 */
#include "platform/DataFolder.h"
#include "platform/FileSystem.h"
#include "support/GameProcess.h"
#include "support/PngFiles.h"
#include "support/Replay.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// POSIX leaves it to the program to declare this list of NAME=value strings, which ends with a
// null pointer.
extern char** environ;

namespace {

// The built game started in the background, its output going to a file, for tests that act on it while
// it runs. It is killed at the end of the test if it is still running.
class RunningGame {
public:
    // A failed start does not throw: it leaves _pid at -1, so ask Started() before anything else.
    RunningGame(const std::vector<std::string>& arguments, const std::filesystem::path& output,
                const std::vector<std::string>& environment = {}) {
        // By convention the first argument is the program's own name; the real arguments follow
        // it.
        std::vector<std::string> words{AF_EXECUTABLE};
        words.insert(words.end(), arguments.begin(), arguments.end());
        // The test's settings stand before the inherited ones, so a lookup from the front meets
        // SDL_VIDEODRIVER=dummy before a value the shell may have set.
        std::vector<std::string> settings = environment;
        for (char** entry = environ; *entry; ++entry) settings.emplace_back(*entry);
        // These hold pointers into the strings above, so they are filled only once both lists have
        // stopped growing; a later insertion could move the strings and leave the pointers
        // dangling.
        std::vector<char*> argv, envp;
        for (std::string& word : words) argv.push_back(word.data());
        for (std::string& setting : settings) envp.push_back(setting.data());
        // Both arrays need a closing null pointer, as posix_spawn is given no length.
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC empties the file at each start, so rounds that share one output file do not read
        // each other's words.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The actions run in the order they were added: standard output is the file by now, and
        // standard error joins it there.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // posix_spawn returns an error number instead of setting errno, and on failure the id it
        // leaves is unspecified, hence the explicit -1.
        if (posix_spawn(&_pid, AF_EXECUTABLE, &actions, nullptr, argv.data(), envp.data()) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // SIGKILL cannot be caught, so the wait that follows is short; that wait collects the child,
    // which would otherwise stay behind as a zombie. After a collected end _pid is -1 and nothing
    // is left to do.
    ~RunningGame() {
        if (_pid <= 0) return;
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    // A copy would hold the same process id, and both destructors would kill and wait for it.
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    bool Started() const { return _pid > 0; }
    // Meant for the time between a successful start and the collected end, while _pid is the id of
    // a live child.
    void Signal(int signal) const { kill(_pid, signal); }

    // Waits until `ready` holds or the game ends, for at most `seconds`; whether `ready` came to hold.
    bool WaitUntil(const std::function<bool()>& ready, double seconds) {
        // The condition is asked before the end of the game, so a game that fulfils it and ends at
        // once still counts as ready.
        for (auto end = Deadline(seconds); std::chrono::steady_clock::now() < end; Pause()) {
            if (ready()) return true;
            if (Ended()) return false;
        }
        return false;
    }
    // The wait status once the game has ended, waiting at most `seconds`; none while it runs on.
    std::optional<int> WaitForEnd(double seconds) {
        for (auto end = Deadline(seconds); std::chrono::steady_clock::now() < end; Pause())
            if (Ended()) return _status;
        // One more look after the deadline catches a game that ended during the last pause. With
        // zero seconds this is the only look.
        return Ended() ? _status : std::nullopt;
    }

private:
    // The cast is needed because seconds in a double do not convert by themselves to the clock's
    // whole ticks. The steady clock keeps the wait right when the system time is set.
    static std::chrono::steady_clock::time_point Deadline(double seconds) {
        return std::chrono::steady_clock::now() +
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                   std::chrono::duration<double>(seconds));
    }
    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
    // A child can be collected only once, so the first success stores the status and later calls
    // answer from it. With WNOHANG waitpid returns 0 while the child runs, which differs from _pid
    // and reads as not ended.
    bool Ended() {
        if (_status) return true;
        int status = 0;
        if (_pid <= 0 || waitpid(_pid, &status, WNOHANG) != _pid) return false;
        _status = status;
        // The system may give a collected id to another process, so it is dropped here and the
        // destructor cannot kill a stranger.
        _pid = -1;
        return true;
    }

    pid_t _pid = -1;
    std::optional<int> _status;
};

// A file that cannot be read gives an empty text, so a test can poll for a file the game has yet
// to write.
std::string ReadText(const std::filesystem::path& file) {
    const auto text = platform::RealFileSystem().ReadFile(file);
    return text ? text.Value() : std::string();
}

// SIGTERM and SIGINT end every mode at the end of a frame, and the player's data is saved as at any end.
// Each run would go on for days without them; the settings replay switches the vibration on first.
TEST(ExecutableTest, SigtermAndSigintEndEveryModePromptlyAndSaveThePlayersData) {
    platform::TemporaryFolder folder("armory-forge-run");
    nlohmann::json replay =
        nlohmann::json::parse(ReadText(SourceFile("docs/screenshots/replays/settings.json")));
    // A last step far ahead keeps the replay waiting. Frame 9,000,000 is still within the
    // 9,999,999 that a replay accepts.
    replay["steps"].push_back({{"frame", 9'000'000}, {"back", true}});
    const std::filesystem::path longReplay = folder.Path() / "long.json";
    ASSERT_TRUE(platform::RealFileSystem().WriteFileAtomic(longReplay, replay.dump()));

    struct Mode {
        const char* name;
        std::vector<std::string> arguments;
        const char* saved; // what the preferences hold once the run is under way
        int exitCode;      // a stopped replay did not finish: it ends as shells expect of a signal
    };
    const std::vector<Mode> modes = {
        {"window", {"--frames", "9000000"}, "\"Coins\"", 0},
        {"headless", {"--headless", "--frames", "9000000"}, "\"Coins\"", 0},
        {"replay",
         {"--headless", "--replay", longReplay.string(), "--scene", "Simulator"},
         "\"EnableVibration\",\"int\":1",
         128},
    };
    for (const Mode& mode : modes) {
        for (const int signal : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(std::string(mode.name) + (signal == SIGTERM ? " SIGTERM" : " SIGINT"));
            // Each mode and signal gets a fresh data folder, such as "window15" for SIGTERM on
            // Linux, so the text waited for below cannot stem from an earlier round.
            const std::filesystem::path data = folder.Path() / (mode.name + std::to_string(signal));
            const std::filesystem::path output = folder.Path() / "output.txt";
            std::vector<std::string> arguments = mode.arguments;
            arguments.insert(arguments.end(), {"--data-dir", data.string()});
            // SDL's dummy drivers let the window mode run on a machine without a screen or a sound
            // card.
            RunningGame game(arguments, output, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
            ASSERT_TRUE(game.Started());
            const std::filesystem::path preferences = data / "preferences.json";
            // The signal waits until the expected text is on disk, which proves the run is under
            // way. Sent right after the start, it could arrive before the game is ready to handle
            // it.
            ASSERT_TRUE(
                game.WaitUntil([&] { return ReadText(preferences).find(mode.saved) != std::string::npos; },
                               GamePatienceSeconds))
                << ReadText(output);

            game.Signal(signal);
            const std::optional<int> status = game.WaitForEnd(GamePatienceSeconds);
            ASSERT_TRUE(status) << "still running after the signal";
            // A game that lets the signal kill it has no exit code at all; WIFEXITED tells that
            // apart from an orderly end.
            ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself: " << ReadText(output);
            // The replay adds the signal's number to 128: SIGTERM is 15 and gives 143, SIGINT is 2
            // and gives 130. The other modes end with 0.
            EXPECT_EQ(WEXITSTATUS(*status), mode.exitCode == 0 ? 0 : mode.exitCode + signal)
                << ReadText(output);
            if (mode.exitCode != 0) {
                EXPECT_THAT(ReadText(output),
                            ::testing::HasSubstr(signal == SIGTERM ? "SIGTERM stopped the replay after"
                                                                   : "SIGINT stopped the replay after"));
            }
            // Read again after the end, so a last save that lost or cut the file would show.
            EXPECT_THAT(ReadText(preferences), ::testing::HasSubstr(mode.saved));
        }
    }
}

TEST(ExecutableTest, AHeadlessRunOfAHundredFramesEndsWell) {
    platform::TemporaryFolder data("armory-forge-run");
    const GameRun run = RunGame("--headless --frames 100 --data-dir '" + data.Path().string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(ExecutableTest, AWindowWithoutASoundOutputPlaysOnSilently) {
    platform::TemporaryFolder data("armory-forge-run");
    // SDL knows no audio driver of this name, so starting the sound fails for certain, while the
    // dummy video driver still gives a window.
    const GameRun run = RunGame("--frames 10 --data-dir '" + data.Path().string() + "'",
                                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, ::testing::HasSubstr("No sound: could not start SDL's audio"));
}

TEST(ExecutableTest, AnUnknownFlagFailsAndPointsAtHelp) {
    const GameRun run = RunGame("--headless --frames 1 --no-such-flag");
    // Any failing code will do here; what counts is that the output names the flag and the way to
    // help.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output, ::testing::HasSubstr("--no-such-flag"));
    EXPECT_THAT(run.output, ::testing::HasSubstr("--help"));
}

TEST(ExecutableTest, TheGunComesFromTheCatalogueAndAnUnknownOneIsNamedWithTheKnownOnes) {
    platform::TemporaryFolder data("armory-forge-run");
    const std::string dataDir = " --data-dir '" + data.Path().string() + "'";
    const GameRun help = RunGame("--help");
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_THAT(help.output, ::testing::HasSubstr("the guns: ak47"));

    EXPECT_EQ(RunGame("--headless --frames 5 --gun ak47" + dataDir).exitCode, 0);

    // The gun is looked up in a plain run and in a replay alike, so both must refuse it with the
    // same code and words.
    for (const std::string& mode :
         {std::string("--headless --frames 5"),
          "--headless --replay '" + SourceFile("tests/replays/start_scene.json").string() + "'"}) {
        const GameRun run = RunGame(mode + " --gun no-such-gun" + dataDir);
        EXPECT_EQ(run.exitCode, 2) << mode << "\n" << run.output;
        EXPECT_THAT(run.output, ::testing::HasSubstr("'no-such-gun'")) << mode;
        EXPECT_THAT(run.output, ::testing::HasSubstr("the guns are: ak47")) << mode;
    }
}

TEST(ExecutableTest, AReplayWritesItsDumpScreenshotAndEventsAndEnds) {
    platform::TemporaryFolder data("armory-forge-run");
    const std::filesystem::path out = data.Path() / "out";
    // The folder is made beforehand, so the run only has to write its three files into it.
    std::filesystem::create_directories(out);
    const GameRun run =
        RunGame("--headless --replay '" + SourceFile("tests/replays/start_scene.json").string() +
                "' --data-dir '" + data.Path().string() + "' --dump-at '10:" + (out / "dump.json").string() +
                "' --screenshot-at '12:" + (out / "shot.png").string() + "' --events '" +
                (out / "events.jsonl").string() + "'");
    // Without a good end the files below may be missing, so the test stops here and shows the
    // output.
    ASSERT_EQ(run.exitCode, 0) << run.output;

    platform::RealFileSystem files;
    const auto dump = files.ReadFile(out / "dump.json");
    ASSERT_TRUE(dump) << run.output;
    const nlohmann::json scene = nlohmann::json::parse(dump.Value());
    // The option "10:path" asks for frame 10, and the dump has to carry that same number.
    EXPECT_EQ(scene["frame"], 10);
    EXPECT_EQ(scene["scene"], StartSceneName);
    EXPECT_TRUE(scene["objects"].is_array());

    const auto png = files.ReadFile(out / "shot.png");
    ASSERT_TRUE(png);
    // A PNG file opens with byte 0x89 and the letters PNG. The hex escape ends before the P, since
    // P is no hex digit.
    EXPECT_TRUE(png.Value().starts_with("\x89PNG"));

    const auto events = files.ReadFile(out / "events.jsonl");
    ASSERT_TRUE(events);
    // The events are one JSON object to a line, so the first line can be parsed by itself.
    std::istringstream lines(events.Value());
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(nlohmann::json::parse(first)["event"], "SceneLoaded");
}

TEST(ExecutableTest, ABadReplayFileFailsNamingTheFileAndThePlace) {
    platform::TemporaryFolder data("armory-forge-run");
    struct Case {
        const char* replay;
        const char* says;
    };
    const Case cases[] = {
        {R"({"steps": [{"frame": 3, "touches": [{"id": 0, "phase": "moved", "x": 1, "y": 2}]}]})",
         "bad.json: /steps/0/touches/0/phase: step 0 (frame 3): finger 0 is not down"},
        {"{\"steps\": [\n  {\"frame\": 3,}\n]}",
         "bad.json: invalid JSON: [json.exception.parse_error.101] parse error at line 2, column 15"},
        {R"({"frameTime": 1e308, "steps": []})",
         "bad.json: /frameTime: expected a number from 0.001 to 1, not 1e+308"},
        {R"({"frameTime": 1e-45, "steps": []})",
         "bad.json: /frameTime: expected a number from 0.001 to 1, not 1e-45"},
        {R"({"screen": [1e10, 720], "steps": []})", "bad.json: /screen/0: expected a number from 1 to 8192"},
        {R"({"steps": [{"frame": 1, "touches": [{"id": 4294967296, "phase": "began", "x": 1, "y": 2}]}]})",
         "bad.json: /steps/0/touches/0/id: step 0 (frame 1): expected a whole number from 0 to 2147483647"},
        {R"({"steps": [{"frame": 9223372036854775807}]})",
         "bad.json: /steps/0/frame: step 0: expected a whole number from 0 to 9999999, not "
         "9223372036854775807"},
    };
    // All cases reuse this one file, whose name the messages have to begin with.
    const std::filesystem::path replay = data.Path() / "bad.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replay);
        ASSERT_TRUE(platform::RealFileSystem().WriteFileAtomic(replay, c.replay));
        const GameRun run = RunGame("--headless --replay '" + replay.string() + "' --data-dir '" +
                                    data.Path().string() + "'");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.output, ::testing::HasSubstr(c.says));
    }
}

TEST(ExecutableTest, AFrameCountBeyondTheBoundIsRefused) {
    // The largest signed 64-bit value still parses as a whole number of that size; the message has
    // to name the bound of 10000000.
    const GameRun run = RunGame("--headless --frames 9223372036854775807");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output, ::testing::HasSubstr("--frames expects a whole number from 0 to 10000000"));
}

TEST(ExecutableTest, AContentFolderThatCannotBeTheContentIsNamed) {
    platform::TemporaryFolder folder("armory-forge-run");
    const std::filesystem::path file = folder.Path() / "content.json";
    const std::filesystem::path empty = folder.Path() / "empty";
    ASSERT_TRUE(platform::RealFileSystem().WriteFileAtomic(file, "{}"));
    std::filesystem::create_directories(empty);
    struct Case {
        std::filesystem::path content;
        std::string says;
    };
    // Three ways to be wrong, each with its own words: nothing at the path, a file at the path,
    // and a folder that lacks scenes/.
    const Case cases[] = {
        {folder.Path() / "missing",
         "The content folder " + (folder.Path() / "missing").string() + " does not exist"},
        {file, "The content folder " + file.string() + " is not a folder"},
        {empty, "The content folder " + empty.string() + " has no scenes/ folder"},
    };
    const std::string replay = "--replay '" + SourceFile("tests/replays/start_scene.json").string() + "'";
    for (const Case& c : cases) {
        for (const std::string& mode : {std::string("--frames 1"), replay}) {
            SCOPED_TRACE(c.says + " " + mode);
            const GameRun run = RunGame("--headless " + mode + " --content-dir '" + c.content.string() +
                                        "' --data-dir '" + (folder.Path() / "data").string() + "'");
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_THAT(run.output, ::testing::HasSubstr(c.says));
            // The folder has to be refused up front, not surface later as a scene that cannot be
            // found.
            EXPECT_THAT(run.output, ::testing::Not(::testing::HasSubstr("Scene 'Simulator' does not exist")));
        }
    }
}

// A downloaded picture may claim more pixels than any phone holds; the game refuses it from its header,
// names it in the debug log, and goes on without that texture.
TEST(ExecutableTest, APictureTooLargeIsRefusedBeforeItIsDecoded) {
    platform::TemporaryFolder folder("armory-forge-run");
    const std::filesystem::path content = folder.Path() / "content";
    // The picture is swapped in a copy, which leaves the shared test content as it is. Without the
    // recursive option the subfolders, textures/ among them, would not be copied.
    std::filesystem::copy(AF_TEST_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    // Decoded at four bytes a pixel, 40000 x 40000 would take 6.4 GB, so a refusal that came after
    // decoding would be costly.
    ASSERT_TRUE(platform::RealFileSystem().WriteFileAtomic(content / "textures/WoodGrain.png",
                                                           PngClaiming(40000, 40000)));
    const GameRun run = RunGame(
        "--headless --replay '" + SourceFile("tests/replays/start_scene.json").string() +
        "' --scene Simulator --screenshot-at '1:" + (folder.Path() / "shot.png").string() +
        "' --content-dir '" + content.string() + "' --data-dir '" + (folder.Path() / "data").string() + "'");
    // A refused texture must not end the run: the replay still finishes with 0.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output,
                ::testing::HasSubstr("Texture 'WoodGrain' (textures/WoodGrain.png) could not be loaded: the "
                                     "picture is 40000 x 40000 pixels, more than the 4096 x 4096"));
}

} // namespace
