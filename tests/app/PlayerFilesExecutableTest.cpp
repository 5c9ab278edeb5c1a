/*
 * Runs the built game as a process of its own to check how it treats the files in its data folder.
 * The tests cover who may hold the folder, what a refused start leaves untouched, what the next
 * start clears away, and a dump written beside a similarly named file. Each test works in its own
 * temporary folder. Where a copy must stay alive, it is started in the background and a file it
 * writes tells that it is up; the other runs are waited for and judged by exit code, output and
 * the files left.
 */
#include "platform/DataFolder.h"
#include "platform/FileSystem.h"
#include "support/GameProcess.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gmock/gmock.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; it is passed on so the child gets the test's
// environment.
extern char** environ;

namespace {

// Starts the built game without waiting for it, its output thrown away; -1 when it cannot start.
pid_t StartGame(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{AF_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into words, which must not grow after this: a reallocation would leave
    // them dangling.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child only, so the test's own output stays visible.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, and pid counts only when that is 0.
    const int error = posix_spawn(&pid, AF_EXECUTABLE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waits up to 30 s for the file to appear.
bool WaitFor(const std::filesystem::path& file) {
    for (int i = 0; i < 600; ++i) {
        if (std::filesystem::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// RunGame takes its arguments as one string, so the quotes keep a path with spaces together.
// StartGame takes a list and needs none.
std::string DataDir(const platform::TemporaryFolder& folder) {
    return "--data-dir '" + folder.Path().string() + "'";
}

TEST(PlayerFilesExecutableTest, ASecondCopyOnTheSameDataFolderIsRefusedUntilTheFirstIsGoneEvenByAKill) {
    platform::TemporaryFolder data("armory-forge-run");
    const pid_t first = StartGame({"--headless", "--data-dir", data.Path().string()});
    // A pid of -1 must not get past here: kill(-1, SIGKILL) would signal every process the user
    // may signal.
    ASSERT_GT(first, 0);
    // The first start grants the starting coins: the game is up and holds the folder.
    const bool up = WaitFor(data.Path() / "preferences.json");
    // The failing assert below leaves the test at once, so the background game has to be stopped
    // first.
    if (!up) kill(first, SIGKILL);
    ASSERT_TRUE(up);

    const GameRun second = RunGame("--headless --frames 3 " + DataDir(data));
    EXPECT_NE(second.exitCode, 0);
    EXPECT_THAT(second.output, ::testing::HasSubstr("Another copy of the game is using the data folder " +
                                                    data.Path().string()));

    // The system lets go of a killed process's lock.
    ASSERT_EQ(kill(first, SIGKILL), 0);
    int status = 0;
    // kill only sends the signal. Waiting makes sure the process is gone, and its lock with it,
    // before the next start.
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFSIGNALED(status));
    const GameRun after = RunGame("--headless --frames 3 " + DataDir(data));
    EXPECT_EQ(after.exitCode, 0) << after.output;
}

TEST(PlayerFilesExecutableTest, ARefusedCopyTouchesNoFile) {
    platform::TemporaryFolder data("armory-forge-run");
    platform::RealFileSystem files;
    {
        // The test itself holds the lock, and the end of this block gives it up for the start that
        // follows.
        platform::DataFolder holder(files, data.Path());
        ASSERT_TRUE(holder.Lock());
        // A write of the copy that holds the folder, in progress.
        ASSERT_TRUE(holder.WriteText("preferences.json.4242-9f3a0c1e-7.tmp", "in progress"));

        const GameRun refused = RunGame("--headless --frames 3 " + DataDir(data));
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_THAT(refused.output, ::testing::HasSubstr(data.Path().string()));
        // The exact list shows both that the refused copy wrote no preferences.json and that it
        // did not clear the holder's temporary.
        EXPECT_EQ(holder.Files().Value(), (std::vector<std::string>{platform::DataFolder::LockFileName,
                                                                    "preferences.json.4242-9f3a0c1e-7.tmp"}));
    }
    // Once the holder is gone, what its cut-off write left is cleared away at the next start.
    const GameRun started = RunGame("--headless --frames 3 " + DataDir(data));
    EXPECT_EQ(started.exitCode, 0) << started.output;
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "preferences.json.4242-9f3a0c1e-7.tmp"));
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "preferences.json"));
}

TEST(PlayerFilesExecutableTest, ADumpLeavesAFileNamedLikeItsTemporaryAlone) {
    platform::TemporaryFolder data("armory-forge-run");
    const std::filesystem::path out = data.Path() / "out";
    std::filesystem::create_directories(out);
    platform::RealFileSystem files;
    ASSERT_TRUE(files.WriteFileAtomic(out / "dump.json.tmp", "someone else's"));
    const std::filesystem::path replay = data.Path() / "replay.json";
    // The only step is at frame 12, beyond the dump at frame 10.
    ASSERT_TRUE(files.WriteFileAtomic(
        replay, R"({"frameTime": 0.0222, "screen": [640, 360], "steps": [{"frame": 12}]})"));

    const GameRun run = RunGame("--headless --replay '" + replay.string() + "' " + DataDir(data) +
                                " --dump-at '10:" + (out / "dump.json").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(files.ReadFile(out / "dump.json.tmp").Value(), "someone else's");
    // Two names and no more: the dump was written, and no temporary of its own stayed behind.
    EXPECT_EQ(files.ListFiles(out).Value(), (std::vector<std::string>{"dump.json", "dump.json.tmp"}));
}

} // namespace
