#include "platform/DataFolder.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct GameRun {
    int exitCode;
    std::string output; // standard output and standard error together
};

// Runs the built game with `arguments` and waits for it to end.
GameRun RunGame(const std::string& arguments) {
    const std::string command = std::string("'") + AF_EXECUTABLE + "' " + arguments + " 2>&1";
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

TEST(ExecutableTest, AnUnknownFlagFailsAndPointsAtHelp) {
    const GameRun run = RunGame("--headless --frames 1 --no-such-flag");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_THAT(run.output, ::testing::HasSubstr("--no-such-flag"));
    EXPECT_THAT(run.output, ::testing::HasSubstr("--help"));
}

} // namespace
