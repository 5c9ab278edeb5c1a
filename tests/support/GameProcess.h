#pragma once

#include <string>

// The built game run as a player or a script runs it.
struct GameRun {
    int exitCode;       // -1 when it could not start or had to be killed
    std::string output; // standard output and standard error together
};

// Generous: a sanitizer build starts slowly. Nothing is measured against it; it only keeps a test from
// hanging on a game that does not end.
constexpr int GamePatienceSeconds = 60;

// Runs the built game with `arguments` (and environment settings before it) and waits for it to end; a
// game still running after GamePatienceSeconds is killed and fails with -1.
GameRun RunGame(const std::string& arguments, const std::string& environment = "");
