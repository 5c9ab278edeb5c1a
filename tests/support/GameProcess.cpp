/*
 * Runs the built game through a shell command under timeout, gathers everything it prints and
 * turns the way it ended into an exit code or -1.
 */
#include "support/GameProcess.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>

GameRun RunGame(const std::string& arguments, const std::string& environment) {
    const std::string command = environment + " timeout --signal=KILL " +
                                std::to_string(GamePatienceSeconds) + " '" + AF_EXECUTABLE + "' " +
                                arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "could not start " + command};
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    const int status = pclose(pipe);
    // A kill shows up as 128 + 9 = 137 or as no normal exit; both give -1.
    return {WIFEXITED(status) && WEXITSTATUS(status) != 128 + SIGKILL ? WEXITSTATUS(status) : -1, output};
}
