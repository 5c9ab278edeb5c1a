#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace platform {
class Engine;
}

// The icon tool's command line: af-icon --material NAME --out FILE.png [--scale S] [--size PIXELS]
// [--content-dir DIR].
struct IconToolOptions {
    std::string material;
    std::filesystem::path out;
    float scale = 0.5f; // pattern repeats across the icon
    int size = 256;     // pixels, square
    std::filesystem::path contentDir;
    bool help = false;

    static constexpr const char* Usage =
        "usage: af-icon --material NAME --out FILE.png [--scale S] [--size PIXELS] [--content-dir DIR]\n"
        "  Draws a sample of a material (content/materials/NAME.json) as a square PNG icon.\n"
        "  --scale S      how many times the pattern repeats across the icon (default 0.5)\n"
        "  --size PIXELS  the icon's width and height, 1 to 4096 (default 256)\n";

    // What is wrong with the arguments (the program's name left out), or nothing.
    static std::optional<std::string> Parse(std::span<const std::string> arguments, IconToolOptions& options);
};

// Draws the icon through the engine's icon creator and writes it to `options.out`. Fails with an Error
// that names the material or the file when there is no such material or the file cannot be written.
void MakeIcon(platform::Engine& engine, const IconToolOptions& options);
