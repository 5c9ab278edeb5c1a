#include "app/CommandLine.h"

#include "platform/Error.h"

#include <charconv>

namespace {
long ParseCount(const std::string& flag, const std::string& text, long minimum) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum)
        throw platform::Error(flag + " expects a whole number of at least " + std::to_string(minimum) + ", not '" +
                              text + "' (see --help)");
    return value;
}
} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) throw platform::Error(argument + " needs a value (see --help)");
            return arguments[++i];
        };
        if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--headless") {
            line.headless = true;
        } else if (argument == "--frames") {
            line.frames = ParseCount(argument, value(), 0);
        } else if (argument == "--data-dir") {
            line.dataDir = value();
        } else if (argument == "--content-dir") {
            line.contentDir = value();
        } else if (argument == "--scene") {
            line.scene = value();
        } else if (argument == "--width") {
            line.width = static_cast<int>(ParseCount(argument, value(), 320));
        } else if (argument == "--height") {
            line.height = static_cast<int>(ParseCount(argument, value(), 180));
        } else {
            throw platform::Error("Unknown argument '" + argument + "' (see --help)");
        }
    }
    return line;
}

const char* CommandLine::Usage() {
    return "Usage: armory-forge [options]\n"
           "  --headless          run without a window (SDL's dummy video driver, fixed frame time)\n"
           "  --frames N          stop after N frames\n"
           "  --scene NAME        start in this scene instead of the start scene\n"
           "  --data-dir DIR      keep the player's data in DIR (also ARMORY_FORGE_DATA_DIR)\n"
           "  --content-dir DIR   read the game's content from DIR\n"
           "  --width W --height H  window size (default 1280x720)\n"
           "  --help              show this text\n";
}
