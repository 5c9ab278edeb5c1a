/*
 * Steps an engine through scripted input for a number of frames fixed in advance, taking
 * screenshots and scene dumps on chosen frames. The constructor sorts and checks the captures and
 * settles the frame count, so that an impossible request fails before anything runs. Run prepares
 * the engine, loads the scene and then, per frame, applies the input, steps and calls Capture.
 * Journal entries gather through a subscription that lives as long as Run.
 */
#include "app/ReplayRunner.h"

#include "app/GameSetup.h"
#include "app/SceneDump.h"
#include "app/SimulatorStage.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Graphics.h"
#include "platform/ImageServices.h"
#include "platform/backend/headless/ScriptedInput.h"

#include <algorithm>
#include <cmath>

namespace {

// The constructor relies on this order when it takes back() as the latest capture. The stable sort
// keeps captures of the same frame in the order they were asked for.
void SortByFrame(std::vector<ReplayCapture>& captures) {
    std::stable_sort(captures.begin(), captures.end(),
                     [](const ReplayCapture& a, const ReplayCapture& b) { return a.frame < b.frame; });
}

std::string Described(const char* kind, const ReplayCapture& capture) {
    std::string text = std::string("the ") + kind + " at frame " + std::to_string(capture.frame);
    if (!capture.path.empty()) text += " (" + capture.path.string() + ")";
    return text;
}

// Turns a failed write into an exception, which ends the run at the first file that cannot be
// written.
void Write(platform::Engine& engine, const std::filesystem::path& file, std::string_view bytes,
           const char* what) {
    if (auto written = engine.Files().WriteFileAtomic(file, bytes); !written)
        throw platform::Error(std::string("Could not write the ") + what + " " + file.string() + ": " +
                              written.Error().message);
}

} // namespace

ReplayRunner::ReplayRunner(platform::Engine& engine, const platform::ScriptedInput& script,
                           ReplayOptions options, RenderFrame render)
    : _engine(engine),
      _script(script),
      _options(std::move(options)),
      _render(std::move(render)) {
    SortByFrame(_options.screenshots);
    SortByFrame(_options.dumps);
    if (!_options.screenshots.empty() && !_render)
        throw platform::Error("This replay cannot take screenshots: it has nothing to draw them with");

    const std::uint64_t maxFrames = platform::ScriptedInput::MaxFrames;
    // Done before either way of setting the frame count. It also keeps the later frame + 1 from
    // wrapping around for a huge frame number.
    for (const auto* captures : {&_options.screenshots, &_options.dumps})
        if (!captures->empty() && captures->back().frame >= maxFrames)
            throw platform::Error(
                Described(captures == &_options.dumps ? "dump" : "screenshot", captures->back()) +
                " is beyond the last frame a run may have, " + std::to_string(maxFrames - 1));
    if (_options.frames) {
        if (*_options.frames > maxFrames)
            throw platform::Error("A replay runs at most " + std::to_string(maxFrames) + " frames, not " +
                                  std::to_string(*_options.frames));
        _frameCount = *_options.frames;
        for (const auto* captures : {&_options.screenshots, &_options.dumps}) {
            const char* kind = captures == &_options.dumps ? "dump" : "screenshot";
            // Frames count from 0, so a run of 100 frames accepts captures up to frame 99. A run
            // of 0 frames accepts none and has its own wording, since _frameCount - 1 would wrap.
            if (!captures->empty() && captures->back().frame >= _frameCount)
                throw platform::Error(Described(kind, captures->back()) + " comes after the run's " +
                                      (_frameCount == 0 ? std::string("end: it runs no frames")
                                                        : "last frame, " + std::to_string(_frameCount - 1)));
        }
        return;
    }
    // The script's frame time is at least ScriptedInput::MinFrameTime: the tail is a thousand frames at most.
    const auto tail = static_cast<std::uint64_t>(std::ceil(TailSeconds / _script.FrameTime()));
    // The 1 turns the last frame's index into a count. With the last step at frame 200 and a frame
    // time of 0.03, the tail is 33.3 rounded up to 34, giving 235 frames; a dump at frame 300 then
    // raises that to 301.
    _frameCount = _script.LastFrame() + 1 + tail;
    for (const auto* captures : {&_options.screenshots, &_options.dumps})
        if (!captures->empty()) _frameCount = std::max(_frameCount, captures->back().frame + 1);
}

ReplayResult ReplayRunner::Run() {
    if (_engine.Clock().FrameCount() != 0)
        throw platform::Error(
            "A replay needs an engine that has not stepped yet: its frames count from the first");
    ReplayResult result;
    std::string lines;
    // Subscribed before the scene loads, so that the load's entries are caught. It is declared
    // after result and lines, which its handler uses by reference, and so is destroyed before
    // them.
    platform::Subscription journal(_engine.Journal().Recorded, [&](const nlohmann::json& entry) {
        result.events.push_back(entry);
        if (!_options.events.empty()) lines += entry.dump() + "\n";
    });

    // Screen size, calendar and gun are set before LoadScene, so the scene already finds them when
    // it loads.
    _engine.SetScreenSize(_script.ScreenSize());
    if (const auto& calendar = _script.Calendar())
        _engine.Clock().SetCalendar(calendar->utc, calendar->localOffset);
    if (!_options.gun.empty()) SimulatorStage::RequireGun(_engine, _options.gun);
    SimulatorStage::ChooseGun(_options.gun);
    _engine.Scenes().LoadScene(_options.scene.empty() ? StartSceneName : _options.scene);
    for (std::uint64_t frame = 0; frame < _frameCount; ++frame) {
        // Asked before the frame's input is applied: a stop at frame 5 leaves frames 0 to 4 fully
        // played and result.frames at 5.
        if (_options.stopRequested && _options.stopRequested()) {
            result.stopped = true;
            break;
        }
        _script.Apply(frame, _engine.Input());
        _engine.Step(_script.FrameTime());
        result.frames = frame + 1;
        Capture(frame, result);
    }
    if (!_options.events.empty()) Write(_engine, _options.events, lines, "events");
    return result;
}

// Goes through the whole lists, since several captures may share a frame. Screenshots are taken
// before dumps.
void ReplayRunner::Capture(std::uint64_t frame, ReplayResult& result) {
    auto atFrame = [frame](const ReplayCapture& capture) { return capture.frame == frame; };
    for (const ReplayCapture& capture : _options.screenshots) {
        if (!atFrame(capture)) continue;
        platform::Image image = _render(_engine);
        if (capture.path.empty()) {
            result.screenshots.push_back({frame, std::move(image)});
            continue;
        }
        // Only a screenshot with a path needs the encoder; one kept in the result works without
        // it.
        platform::ImageServices* services = _engine.Graphics().Services();
        if (!services) throw platform::Error("Cannot write " + capture.path.string() + ": no PNG encoder");
        Write(_engine, capture.path, services->EncodePng(image), "screenshot");
    }
    for (const ReplayCapture& capture : _options.dumps) {
        if (!atFrame(capture)) continue;
        nlohmann::json dump = DumpScene(_engine);
        if (capture.path.empty())
            result.dumps.push_back({frame, std::move(dump)});
        else
            Write(_engine, capture.path, dump.dump(2) + "\n", "scene dump");
    }
}
