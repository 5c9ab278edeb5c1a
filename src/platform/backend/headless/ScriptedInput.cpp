/*
 * Turns a JSON script of touches, back presses, hover positions and accelerometer readings into
 * checked steps, and replays them into Input. Load reads and parses a file, Parse runs a Reader
 * over the header and then over the steps in order, and Apply later feeds the steps of one frame.
 * The set of fingers down is carried from step to step, so a finger's phases are checked across
 * the whole script. Apply relies on those checks: it searches the steps by frame and uses
 * positions without testing them.
 */
#include "platform/backend/headless/ScriptedInput.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/services/CalendarText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

namespace platform {

namespace {
// The shortest text without an exponent that reads back as `value`: 0.001, 1000000.
std::string Shortest(double value) {
    // Room enough for the limits passed here, such as -1000000; a value needing more than 32
    // characters would not fit.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(text, end);
}
} // namespace

// Reads one script while keeping track of where it is, so every error names its place.
class ScriptedInput::Reader {
public:
    explicit Reader(std::string source) : _source(std::move(source)) {}

    // While the header is read `_where` is empty and the pointer alone gives the place; within a
    // step the problem is prefixed, as in "step 3 (frame 40): ".
    [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const {
        throw ContentError(_source, pointer, _where + problem);
    }
    void SetWhere(std::string where) { _where = std::move(where); }

    // The readers look only for names they know, so without this check a misspelt optional field
    // would be skipped in silence.
    void CheckKeys(const nlohmann::json& node, const std::string& pointer,
                   std::initializer_list<const char*> known) const {
        for (const auto& item : node.items()) {
            const std::string& key = item.key();
            if (std::none_of(known.begin(), known.end(), [&](const char* name) { return key == name; })) {
                std::string list;
                for (const char* name : known) list += (list.empty() ? "" : ", ") + std::string(name);
                Fail(pointer + "/" + key, "unknown field '" + key + "' (expected " + list + ")");
            }
        }
    }

    // A number from `low` to `high`; checked before it becomes a float, which could not hold every value.
    float Number(const nlohmann::json& value, const std::string& pointer, double low, double high) const {
        if (!value.is_number()) Fail(pointer, "expected a number");
        const double number = value.get<double>();
        // NaN fails both comparisons, so the negated test refuses it too; testing for below or
        // above the limits would let it through.
        if (!(number >= low && number <= high))
            Fail(pointer, "expected a number from " + Shortest(low) + " to " + Shortest(high) + ", not " +
                              value.dump());
        return static_cast<float>(number);
    }

    // A whole number from `minimum` to `maximum`. JSON's whole numbers may lie beyond any integer type: they
    // are compared as they were written, never wrapped into range.
    std::uint64_t Whole(const nlohmann::json& value, const std::string& pointer, std::uint64_t minimum,
                        std::uint64_t maximum) const {
        // Stays empty for negative numbers, fractions and numbers written like 3.0. The parser
        // also keeps whole numbers too big for 64 bits as floating point, so those are refused
        // here as well.
        std::optional<std::uint64_t> whole;
        // Unsigned comes first because is_number_integer is true for it too, and a value above the
        // signed maximum would wrap if read as int64.
        if (value.is_number_unsigned())
            whole = value.get<std::uint64_t>();
        else if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
            whole = static_cast<std::uint64_t>(value.get<std::int64_t>());
        if (!whole || *whole < minimum || *whole > maximum)
            Fail(pointer, "expected a whole number from " + std::to_string(minimum) + " to " +
                              std::to_string(maximum) + ", not " + value.dump());
        return *whole;
    }

    template <int N>
    glm::vec<N, float> Vector(const nlohmann::json& value, const std::string& pointer, double low,
                              double high) const {
        // The size is checked before any element is read; each element then fails under its own
        // pointer, such as /steps/4/accel/1.
        if (!value.is_array() || value.size() != N)
            Fail(pointer, "expected an array of " + std::to_string(N) + " numbers");
        glm::vec<N, float> result(0.f);
        for (int i = 0; i < N; ++i)
            result[i] =
                Number(value[static_cast<std::size_t>(i)], pointer + "/" + std::to_string(i), low, high);
        return result;
    }

    // Checks the top level but not the contents of "steps", which Parse walks afterwards. Fields
    // left out keep the defaults of ScriptedInput's members.
    void ReadHeader(const nlohmann::json& script, ScriptedInput& result) const {
        if (!script.is_object()) Fail("", "expected an object with \"steps\"");
        CheckKeys(script, "", {"frameTime", "screen", "steps", "calendar"});
        if (script.contains("calendar")) ReadCalendar(script["calendar"], result);
        if (script.contains("frameTime"))
            result._frameTime = Number(script["frameTime"], "/frameTime", MinFrameTime, MaxFrameTime);
        if (script.contains("screen")) {
            const nlohmann::json& screen = script["screen"];
            if (!screen.is_array() || screen.size() != 2) Fail("/screen", "expected a width and a height");
            for (int i = 0; i < 2; ++i) {
                // Written as 1280 or as 1280.0: whole pixels either way.
                const std::string at = "/screen/" + std::to_string(i);
                const nlohmann::json& value = screen[static_cast<std::size_t>(i)];
                const float side = Number(value, at, 1, MaxScreenSide);
                // Number has already limited the side to 1 to 8192, where a float holds whole
                // numbers exactly, so the cast below changes nothing.
                if (side != std::floor(side)) Fail(at, "expected whole pixels, not " + value.dump());
                result._screenSize[i] = static_cast<int>(side);
            }
        }
        // Parse indexes the const script with "steps" right after this, which is undefined for a
        // missing key, so the header must not pass without the array.
        if (!script.contains("steps") || !script["steps"].is_array())
            Fail("/steps", "expected an array of steps");
    }

    void ReadCalendar(const nlohmann::json& calendar, ScriptedInput& result) const {
        if (!calendar.is_object())
            Fail("/calendar", "expected {\"local\": \"2026-07-15T12:00:00\", \"utcOffsetMinutes\": 120}");
        CheckKeys(calendar, "/calendar", {"local", "utcOffsetMinutes"});
        const auto local = calendar.find("local");
        // A missing field, a value that is not a string and text that does not parse all leave
        // `time` empty and share one message.
        const auto time = local != calendar.end() && local->is_string()
                              ? ParseCalendarText(local->get<std::string>())
                              : std::nullopt;
        if (!time) Fail("/calendar/local", "expected a local date and time like \"2026-07-15T12:00:00\"");
        std::chrono::minutes offset{0};
        if (calendar.contains("utcOffsetMinutes")) {
            const nlohmann::json& minutes = calendar["utcOffsetMinutes"];
            // Time zones run from 12 hours behind UTC to 14 ahead.
            const float value = Number(minutes, "/calendar/utcOffsetMinutes", -720, 840);
            if (value != std::floor(value)) Fail("/calendar/utcOffsetMinutes", "expected whole minutes");
            offset = std::chrono::minutes(static_cast<int>(value));
        }
        // Local time minus the offset is UTC: 12:00 with 120 minutes becomes 10:00, and a negative
        // offset moves it later.
        result._calendar = StartCalendar{*time - offset, offset};
    }

    // One touch of a step; `down` holds the fingers down before it and is kept up to date.
    FingerEvent ReadTouch(const nlohmann::json& touch, const std::string& at, std::set<int>& down) const {
        if (!touch.is_object()) Fail(at, "expected an object with \"id\" and \"phase\"");
        CheckKeys(touch, at, {"id", "phase", "x", "y"});
        if (!touch.contains("id")) Fail(at + "/id", "missing the finger id");
        if (!touch.contains("phase")) Fail(at + "/phase", "missing the phase");

        FingerEvent event;
        // The upper limit is the largest int, so the cast cannot overflow.
        event.id = static_cast<int>(Whole(touch["id"], at + "/id", 0, std::numeric_limits<int>::max()));
        const nlohmann::json& phase = touch["phase"];
        // A JSON value of another type compares unequal to these strings, so a phase of 3 ends in
        // the error below too.
        if (phase == "began")
            event.phase = Phase::Began;
        else if (phase == "moved")
            event.phase = Phase::Moved;
        else if (phase == "ended")
            event.phase = Phase::Ended;
        else if (phase == "canceled")
            event.phase = Phase::Canceled;
        else
            Fail(at + "/phase",
                 "unknown phase " + phase.dump() + " (expected began, moved, ended or canceled)");

        if (touch.contains("x") != touch.contains("y")) Fail(at, "a position needs both \"x\" and \"y\"");
        if (touch.contains("x"))
            event.position =
                glm::vec2(Number(touch["x"], at + "/x", -MaxTouchCoordinate, MaxTouchCoordinate),
                          Number(touch["y"], at + "/y", -MaxTouchCoordinate, MaxTouchCoordinate));
        const bool needsPosition = event.phase == Phase::Began || event.phase == Phase::Moved;
        // Apply dereferences the position of these two phases without a test, so none may get past
        // here without one.
        if (needsPosition && !event.position) Fail(at, "a finger that begins or moves needs \"x\" and \"y\"");

        const std::string finger = "finger " + std::to_string(event.id);
        // The set enforces the order began, any number of moved, then ended or canceled. The last
        // two free the id, so the same finger may begin again later, even within the same step.
        if (event.phase == Phase::Began) {
            if (!down.insert(event.id).second) Fail(at + "/phase", finger + " is already down");
        } else if (!down.contains(event.id)) {
            Fail(at + "/phase", finger + " is not down");
        } else if (event.phase != Phase::Moved) {
            down.erase(event.id);
        }
        return event;
    }

    // Step `index`, after the steps already in `steps`.
    Step ReadStep(const nlohmann::json& node, std::size_t index, const std::vector<Step>& steps,
                  std::set<int>& down) {
        const std::string at = "/steps/" + std::to_string(index);
        // Set twice: errors before the frame is known name only the step, later ones the frame as
        // well.
        SetWhere("step " + std::to_string(index) + ": ");
        if (!node.is_object()) Fail(at, "expected an object with \"frame\"");
        CheckKeys(node, at, {"frame", "touches", "back", "accel", "hover"});
        if (!node.contains("frame")) Fail(at + "/frame", "missing the frame number");

        Step step;
        // Frames count from 0, so the last one allowed is 9999999 and a run up to and including it
        // lasts MaxFrames frames.
        step.frame = Whole(node["frame"], at + "/frame", 0, MaxFrames - 1);
        SetWhere("step " + std::to_string(index) + " (frame " + std::to_string(step.frame) + "): ");
        // An equal frame is accepted: Apply feeds both steps, in script order. A smaller one would
        // break the sorted order its binary search needs.
        if (!steps.empty() && step.frame < steps.back().frame)
            Fail(at + "/frame", "comes before frame " + std::to_string(steps.back().frame) +
                                    " of the step before; steps go in frame order");
        if (node.contains("back")) {
            if (!node["back"].is_boolean()) Fail(at + "/back", "expected true or false");
            step.back = node["back"].get<bool>();
        }
        if (node.contains("hover")) {
            const nlohmann::json& hover = node["hover"];
            // Tells "hover": null, which clears the position, from a step without the field, which
            // leaves the pointer as it was.
            step.hoverChanged = true;
            if (!hover.is_null())
                step.hover = Vector<2>(hover, at + "/hover", -MaxTouchCoordinate, MaxTouchCoordinate);
        }
        if (node.contains("accel"))
            step.acceleration = Vector<3>(node["accel"], at + "/accel", -MaxAcceleration, MaxAcceleration);
        if (node.contains("touches")) {
            const nlohmann::json& touches = node["touches"];
            if (!touches.is_array()) Fail(at + "/touches", "expected an array of touches");
            for (std::size_t t = 0; t < touches.size(); ++t)
                step.touches.push_back(ReadTouch(touches[t], at + "/touches/" + std::to_string(t), down));
        }
        return step;
    }

private:
    std::string _source;
    std::string _where;
};

ScriptedInput ScriptedInput::Parse(const nlohmann::json& script, const std::string& source) {
    Reader reader(source);
    ScriptedInput result;
    reader.ReadHeader(script, result);

    std::set<int> down; // fingers down after the steps read so far
    const nlohmann::json& steps = script["steps"];
    // Each step is read before it is appended, so `result._steps.back()` is the step before it
    // during the frame order check.
    for (std::size_t i = 0; i < steps.size(); ++i)
        result._steps.push_back(reader.ReadStep(steps[i], i, result._steps, down));
    return result;
}

ScriptedInput ScriptedInput::Load(const std::filesystem::path& file) {
    RealFileSystem files;
    IoResult<std::string> text = files.ReadFile(file);
    // Only a missing file gets the short message; other failures pass on the file system's own.
    if (!text)
        throw ContentError(file.string(), "",
                           text.Error().IsMissing() ? "no such file" : text.Error().message);
    nlohmann::json script;
    try {
        script = nlohmann::json::parse(text.Value());
    } catch (const nlohmann::json::exception& error) {
        // As for content files: the parser's message gives the line and column.
        throw ContentError(file.string(), "", std::string("invalid JSON: ") + error.what());
    }
    // Outside the try block, so only errors of the JSON parser are labelled "invalid JSON"; the
    // script's own errors keep their pointer and step.
    return Parse(script, file.string());
}

void ScriptedInput::Apply(std::uint64_t frame, Input& input) const {
    // Finds the first step not before `frame`. With steps at frames 0, 12, 12 and 20, frame 12
    // starts at the second and feeds two; frame 13 lands on 20 and feeds nothing. No position is
    // kept between calls, so steps of a frame that is never asked for are not made up later.
    auto first = std::lower_bound(_steps.begin(), _steps.end(), frame,
                                  [](const Step& step, std::uint64_t wanted) { return step.frame < wanted; });
    for (auto step = first; step != _steps.end() && step->frame == frame; ++step) {
        for (const FingerEvent& event : step->touches) {
            switch (event.phase) {
            case Phase::Began: input.PressFinger(event.id, *event.position); break;
            case Phase::Moved: input.MoveFinger(event.id, *event.position); break;
            case Phase::Ended:
                // The release takes no position, so a last position has to be given as a move
                // before it.
                if (event.position) input.MoveFinger(event.id, *event.position);
                input.ReleaseFinger(event.id);
                break;
            case Phase::Canceled:
                if (event.position) input.MoveFinger(event.id, *event.position);
                input.CancelFinger(event.id);
                break;
            }
        }
        if (step->back) input.PressBack();
        // An empty `hover` is passed on as it is, which is how null reaches the input.
        if (step->hoverChanged) input.SetHoverPosition(step->hover);
        if (step->acceleration) input.SetAcceleration(*step->acceleration);
    }
}

} // namespace platform
