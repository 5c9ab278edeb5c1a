#pragma once

#include "app/ReplayRunner.h"
#include "platform/services/ServiceSettings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the player or a test asked of this run of the game.
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool validateData = false;        // check every content file and bundle, then exit
    std::optional<long> frames;       // stop after this many frames
    std::filesystem::path dataDir;    // empty: ARMORY_FORGE_DATA_DIR, then the per-user folder
    std::filesystem::path contentDir; // empty: the content the game was built with
    std::string scene;                // empty: the start scene
    std::string gun;                  // the simulator's gun by catalogue id; empty: the catalogue's first
    int width = 1280;
    int height = 720;

    // A headless replay: the input file, and what to write along the way.
    std::filesystem::path replay;
    std::vector<ReplayCapture> screenshotsAt; // --screenshot-at FRAME:PATH, in the order given
    std::vector<ReplayCapture> dumpsAt;       // --dump-at FRAME:PATH
    std::filesystem::path events;             // --events PATH

    // How the offline ad and consent services behave, over the content's settings.
    std::optional<platform::AdFill> adsFill;           // --ads-fill
    std::optional<platform::ConsentBehaviour> consent; // --consent
    bool adsOffline = false;                           // --ads-offline
    // The answer to the first-run "Start Tutorial?" question, given up front (--tutorial yes|no).
    std::optional<bool> tutorial;

    // Fails with a message that names the bad argument and points at --help.
    static CommandLine Parse(const std::vector<std::string>& arguments);
    // `gunIds` lists the catalogue's guns ("ak47, pistol"), or says why it cannot.
    static std::string Usage(const std::string& gunIds = "");

    // The content's service settings with this line's flags over them.
    void ApplyTo(platform::ServiceSettings& settings) const;

    // What the replay runner is asked to do.
    ReplayOptions Replay() const;
};
