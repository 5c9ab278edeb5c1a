/*
 * Plays scripted input on the fixture's engine and helps tests read the result. Play and PlayFile
 * each turn their source into a ScriptedInput and pass it to PlayOn, which builds and runs a
 * ReplayRunner. The free functions then pick events out of the result or count an image's colours.
 */
#include "support/Replay.h"

#include "platform/backend/headless/ScriptedInput.h"
#include "platform/backend/sdl/OffscreenFrame.h"

#include <memory>
#include <set>

std::filesystem::path SourceFile(const std::filesystem::path& relative) {
    // Climbs from the file to support, then tests, then the sources' root, so it depends on this
    // file staying two folders deep.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / relative;
}

namespace {
ReplayResult PlayOn(platform::Engine& engine, const platform::ScriptedInput& script, ReplayOptions options) {
    std::unique_ptr<platform::OffscreenFrame> frame;
    // Made only when screenshots are asked for. It must outlive Run, because render holds a
    // reference to it.
    if (!options.screenshots.empty()) frame = std::make_unique<platform::OffscreenFrame>(script.ScreenSize());
    ReplayRunner::RenderFrame render;
    if (frame) render = [&frame](platform::Engine& e) { return frame->Render(e); };
    return ReplayRunner(engine, script, std::move(options), render).Run();
}
} // namespace

ReplayResult ReplayTest::Play(const nlohmann::json& script, ReplayOptions options) {
    return PlayOn(*engine, platform::ScriptedInput::Parse(script, "replay"), std::move(options));
}

ReplayResult ReplayTest::PlayFile(const std::filesystem::path& replay, ReplayOptions options) {
    return PlayOn(*engine, platform::ScriptedInput::Load(SourceFile(replay)), std::move(options));
}

std::vector<std::string> EventNames(const ReplayResult& run) {
    std::vector<std::string> names;
    for (const nlohmann::json& entry : run.events) names.push_back(entry["event"].get<std::string>());
    return names;
}

std::vector<nlohmann::json> EventsNamed(const ReplayResult& run, std::string_view event) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& entry : run.events)
        if (entry["event"].get_ref<const std::string&>() == event) found.push_back(entry);
    return found;
}

std::size_t DistinctColours(const platform::Image& image) {
    std::set<std::uint32_t> colours;
    // Alpha is left out, so pixels that differ only there count as one colour.
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        colours.insert(static_cast<std::uint32_t>(image.rgba[i]) << 16 | static_cast<std::uint32_t>(image.rgba[i + 1]) << 8 |
                       image.rgba[i + 2]);
    return colours.size();
}
