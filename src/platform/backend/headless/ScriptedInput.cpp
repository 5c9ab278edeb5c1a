#include "platform/backend/headless/ScriptedInput.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

namespace platform {

namespace {

// Reads one script while keeping track of where it is, so every error names its place.
class ScriptReader {
public:
    explicit ScriptReader(std::string source) : _source(std::move(source)) {}

    [[noreturn]] void Fail(const std::string& pointer, const std::string& problem) const {
        throw ContentError(_source, pointer, _where + problem);
    }
    void SetWhere(std::string where) { _where = std::move(where); }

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

    float Number(const nlohmann::json& value, const std::string& pointer) const {
        if (!value.is_number() || !std::isfinite(value.get<double>())) Fail(pointer, "expected a number");
        return value.get<float>();
    }

    long long Whole(const nlohmann::json& value, const std::string& pointer, long long minimum) const {
        if (!value.is_number_integer() || value.get<long long>() < minimum)
            Fail(pointer, "expected a whole number of at least " + std::to_string(minimum));
        return value.get<long long>();
    }

    template <int N>
    glm::vec<N, float> Vector(const nlohmann::json& value, const std::string& pointer) const {
        if (!value.is_array() || value.size() != N)
            Fail(pointer, "expected an array of " + std::to_string(N) + " numbers");
        glm::vec<N, float> result(0.f);
        for (int i = 0; i < N; ++i)
            result[i] = Number(value[static_cast<std::size_t>(i)], pointer + "/" + std::to_string(i));
        return result;
    }

private:
    std::string _source;
    std::string _where;
};

} // namespace

ScriptedInput ScriptedInput::Parse(const nlohmann::json& script, const std::string& source) {
    ScriptReader reader(source);
    if (!script.is_object()) reader.Fail("", "expected an object with \"steps\"");
    reader.CheckKeys(script, "", {"frameTime", "screen", "steps"});

    ScriptedInput result;
    if (script.contains("frameTime")) {
        result._frameTime = reader.Number(script["frameTime"], "/frameTime");
        if (!(result._frameTime > 0)) reader.Fail("/frameTime", "must be greater than 0");
    }
    if (script.contains("screen")) {
        const glm::vec2 screen = reader.Vector<2>(script["screen"], "/screen");
        if (screen.x < 1 || screen.y < 1 || screen != glm::floor(screen))
            reader.Fail("/screen", "expected a width and a height in whole pixels");
        result._screenSize = glm::ivec2(screen);
    }
    if (!script.contains("steps") || !script["steps"].is_array())
        reader.Fail("/steps", "expected an array of steps");

    std::set<int> down; // fingers down after the steps read so far
    const nlohmann::json& steps = script["steps"];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string at = "/steps/" + std::to_string(i);
        const nlohmann::json& node = steps[i];
        reader.SetWhere("step " + std::to_string(i) + ": ");
        if (!node.is_object()) reader.Fail(at, "expected an object with \"frame\"");
        reader.CheckKeys(node, at, {"frame", "touches", "back", "accel"});
        if (!node.contains("frame")) reader.Fail(at + "/frame", "missing the frame number");

        Step step;
        step.frame = static_cast<std::uint64_t>(reader.Whole(node["frame"], at + "/frame", 0));
        reader.SetWhere("step " + std::to_string(i) + " (frame " + std::to_string(step.frame) + "): ");
        if (!result._steps.empty() && step.frame < result._steps.back().frame)
            reader.Fail(at + "/frame", "comes before frame " + std::to_string(result._steps.back().frame) +
                                           " of the step before; steps go in frame order");
        if (node.contains("back")) {
            if (!node["back"].is_boolean()) reader.Fail(at + "/back", "expected true or false");
            step.back = node["back"].get<bool>();
        }
        if (node.contains("accel")) step.acceleration = reader.Vector<3>(node["accel"], at + "/accel");

        if (node.contains("touches")) {
            const nlohmann::json& touches = node["touches"];
            if (!touches.is_array()) reader.Fail(at + "/touches", "expected an array of touches");
            for (std::size_t t = 0; t < touches.size(); ++t) {
                const std::string touchAt = at + "/touches/" + std::to_string(t);
                const nlohmann::json& touch = touches[t];
                if (!touch.is_object()) reader.Fail(touchAt, "expected an object with \"id\" and \"phase\"");
                reader.CheckKeys(touch, touchAt, {"id", "phase", "x", "y"});
                if (!touch.contains("id")) reader.Fail(touchAt + "/id", "missing the finger id");
                if (!touch.contains("phase")) reader.Fail(touchAt + "/phase", "missing the phase");

                FingerEvent event;
                event.id = static_cast<int>(reader.Whole(touch["id"], touchAt + "/id", 0));
                const nlohmann::json& phase = touch["phase"];
                if (phase == "began")
                    event.phase = Phase::Began;
                else if (phase == "moved")
                    event.phase = Phase::Moved;
                else if (phase == "ended")
                    event.phase = Phase::Ended;
                else if (phase == "canceled")
                    event.phase = Phase::Canceled;
                else
                    reader.Fail(touchAt + "/phase", "unknown phase " + phase.dump() +
                                                        " (expected began, moved, ended or canceled)");

                if (touch.contains("x") != touch.contains("y"))
                    reader.Fail(touchAt, "a position needs both \"x\" and \"y\"");
                if (touch.contains("x"))
                    event.position = glm::vec2(reader.Number(touch["x"], touchAt + "/x"),
                                               reader.Number(touch["y"], touchAt + "/y"));
                const bool needsPosition = event.phase == Phase::Began || event.phase == Phase::Moved;
                if (needsPosition && !event.position)
                    reader.Fail(touchAt, "a finger that begins or moves needs \"x\" and \"y\"");

                const std::string finger = "finger " + std::to_string(event.id);
                if (event.phase == Phase::Began) {
                    if (!down.insert(event.id).second)
                        reader.Fail(touchAt + "/phase", finger + " is already down");
                } else if (!down.contains(event.id)) {
                    reader.Fail(touchAt + "/phase", finger + " is not down");
                } else if (event.phase != Phase::Moved) {
                    down.erase(event.id);
                }
                step.touches.push_back(event);
            }
        }
        result._steps.push_back(std::move(step));
    }
    return result;
}

ScriptedInput ScriptedInput::Load(const std::filesystem::path& file) {
    RealFileSystem files;
    IoResult<std::string> text = files.ReadFile(file);
    if (!text) throw ContentError(file.string(), "", text.Error().IsMissing() ? "no such file" : text.Error().message);
    nlohmann::json script = nlohmann::json::parse(text.Value(), nullptr, false);
    if (script.is_discarded()) throw ContentError(file.string(), "", "not valid JSON");
    return Parse(script, file.string());
}

void ScriptedInput::Apply(std::uint64_t frame, Input& input) const {
    auto first = std::lower_bound(_steps.begin(), _steps.end(), frame,
                                  [](const Step& step, std::uint64_t wanted) { return step.frame < wanted; });
    for (auto step = first; step != _steps.end() && step->frame == frame; ++step) {
        for (const FingerEvent& event : step->touches) {
            switch (event.phase) {
            case Phase::Began: input.PressFinger(event.id, *event.position); break;
            case Phase::Moved: input.MoveFinger(event.id, *event.position); break;
            case Phase::Ended:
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
        if (step->acceleration) input.SetAcceleration(*step->acceleration);
    }
}

} // namespace platform
