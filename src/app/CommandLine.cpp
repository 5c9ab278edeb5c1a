#include "app/CommandLine.h"

#include "platform/Error.h"
#include "platform/backend/headless/ScriptedInput.h"

#include <charconv>

namespace {
using platform::ScriptedInput;

// Takes text only when all of it is one number within both bounds. from_chars skips no spaces and
// takes no plus sign. It stops at the first other character, so '12x' is caught by the end check,
// and a number too large for long comes back as an error.
long ParseCount(const std::string& flag, const std::string& text, long minimum, long maximum) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < minimum || value > maximum)
        throw platform::Error(flag + " expects a whole number from " + std::to_string(minimum) + " to " +
                              std::to_string(maximum) + ", not '" + text + "' (see --help)");
    return value;
}

// "120:shots/idle.png": a frame and a file.
ReplayCapture ParseCapture(const std::string& flag, const std::string& text) {
    // Split at the first colon, so the path may hold more of them: '120:a:b.png' is frame 120 and
    // path 'a:b.png'.
    const std::size_t colon = text.find(':');
    // Throws and never returns; the return type only lets the callers write 'return fail()'.
    const auto fail = [&]() -> ReplayCapture {
        throw platform::Error(flag + " expects FRAME:PATH (like 120:frame.png, FRAME up to " +
                              std::to_string(ScriptedInput::MaxFrames - 1) + "), not '" + text +
                              "' (see --help)");
    };
    // Both halves must be there: ':a.png' and '120:' are refused.
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return fail();
    const std::string frame = text.substr(0, colon);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(frame.data(), frame.data() + frame.size(), value);
    // Frames count from 0, so the last one allowed is MaxFrames - 1. The unsigned type makes
    // from_chars refuse a minus sign.
    if (error != std::errc() || end != frame.data() + frame.size() || value >= ScriptedInput::MaxFrames)
        return fail();
    return {value, text.substr(colon + 1)};
}

[[noreturn]] void Refuse(const std::string& problem) { throw platform::Error(problem + " (see --help)"); }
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
        } else if (argument == "--validate-data") {
            line.validateData = true;
        } else if (argument == "--headless") {
            line.headless = true;
        } else if (argument == "--frames") {
            line.frames = ParseCount(argument, value(), 0, static_cast<long>(ScriptedInput::MaxFrames));
        } else if (argument == "--data-dir") {
            line.dataDir = value();
        } else if (argument == "--content-dir") {
            line.contentDir = value();
        } else if (argument == "--scene") {
            line.scene = value();
        } else if (argument == "--gun") {
            if (!line.gun.empty()) Refuse("--gun is given twice");
            line.gun = value();
            if (line.gun.empty()) Refuse("--gun needs a gun id");
        } else if (argument == "--width") {
            line.width = static_cast<int>(ParseCount(argument, value(), 320, ScriptedInput::MaxScreenSide));
        } else if (argument == "--height") {
            line.height = static_cast<int>(ParseCount(argument, value(), 180, ScriptedInput::MaxScreenSide));
        } else if (argument == "--replay") {
            if (!line.replay.empty()) Refuse("--replay is given twice");
            line.replay = value();
            if (line.replay.empty()) Refuse("--replay needs a file");
        } else if (argument == "--screenshot-at") {
            line.screenshotsAt.push_back(ParseCapture(argument, value()));
        } else if (argument == "--dump-at") {
            line.dumpsAt.push_back(ParseCapture(argument, value()));
        } else if (argument == "--events") {
            if (!line.events.empty()) Refuse("--events is given twice");
            line.events = value();
            if (line.events.empty()) Refuse("--events needs a file");
        } else if (argument == "--ads-fill" || argument == "--consent") {
            const std::string& text = value();
            try {
                if (argument == "--ads-fill")
                    line.adsFill = platform::AdFill::Parse(text);
                else
                    line.consent = platform::ConsentServiceSettings::ParseStatus(text);
            } catch (const platform::Error& error) {
                Refuse(argument + " " + error.what());
            }
        } else if (argument == "--tutorial") {
            const std::string& answer = value();
            if (answer != "yes" && answer != "no") Refuse("--tutorial takes yes or no, not '" + answer + "'");
            line.tutorial = answer == "yes";
        } else if (argument == "--ads-offline") {
            line.adsOffline = true;
        } else {
            throw platform::Error("Unknown argument '" + argument + "' (see --help)");
        }
    }
    if (line.help) return line;
    if (line.replay.empty()) {
        if (!line.screenshotsAt.empty()) Refuse("--screenshot-at needs --replay");
        if (!line.dumpsAt.empty()) Refuse("--dump-at needs --replay");
        if (!line.events.empty()) Refuse("--events needs --replay");
    } else if (!line.headless) {
        Refuse("--replay plays without a window: add --headless");
    }
    return line;
}

// Flags left out keep the content's values. --ads-offline can only turn the network off; nothing
// here turns it on.
void CommandLine::ApplyTo(platform::ServiceSettings& settings) const {
    if (adsFill) settings.adNetwork.fill = *adsFill;
    if (consent) settings.consent.status = *consent;
    if (adsOffline) settings.adNetwork.online = false;
}

ReplayOptions CommandLine::Replay() const {
    ReplayOptions options;
    options.scene = scene;
    options.gun = gun;
    // Without --frames the options keep their own default. The cast loses nothing, as ParseCount
    // refused numbers below 0.
    if (frames) options.frames = static_cast<std::uint64_t>(*frames);
    options.screenshots = screenshotsAt;
    options.dumps = dumpsAt;
    options.events = events;
    return options;
}

static_assert(ScriptedInput::MaxFrames == 10'000'000 && ScriptedInput::MaxScreenSide == 8192,
              "the usage text states these bounds");

std::string CommandLine::Usage(const std::string& gunIds) {
    return std::string(
               "Usage: armory-forge [options]\n"
               "  --headless          run without a window (SDL's dummy video driver, fixed frame time)\n"
               "  --frames N          stop after N frames (at most 10000000)\n"
               "  --scene NAME        start in this scene instead of the start scene\n"
               "  --gun ID            put this gun of the catalogue on the simulator's bench (default: the\n"
               "                      catalogue's first); the guns: ") +
           (gunIds.empty() ? "those of guns/Guns.json" : gunIds) +
           "\n"
           "  --data-dir DIR      keep the player's data in DIR (also ARMORY_FORGE_DATA_DIR)\n"
           "  --content-dir DIR   read the game's content from DIR\n"
           "  --width W --height H  window size (default 1280x720, at most 8192x8192)\n"
           "  --tutorial yes|no   answer the first-run \"Start Tutorial?\" question up front (kept)\n"
           "  --help              show this text\n"
           "Offline ad and consent services (over content/services/Services.json):\n"
           "  --ads-fill always|never|after:SECONDS  whether ad loads fill\n"
           "  --ads-offline       the device reports no internet connection\n"
           "  --consent obtained|required|unknown|not-required|failing  what the consent service answers\n"
           "Replays (with --headless):\n"
           "  --replay FILE       play the recorded input in FILE at its frame time and screen size, then\n"
           "                      exit (a second after its last step, or after --frames)\n"
           "  --screenshot-at FRAME:PATH  write frame FRAME (counted from 0) as a PNG; repeatable\n"
           "  --dump-at FRAME:PATH        write the scene's state after frame FRAME as JSON; repeatable\n"
           "  --events PATH       write the game's events as JSON lines\n"
           "SIGTERM and SIGINT end any run at the end of its frame, saving the player's data.\n";
}
