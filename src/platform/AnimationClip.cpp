/*
 * Turns JSON into animation clips and works out what a clip does at a given time. ClipReader
 * checks each value and reports the place of a bad one, and FromJson assembles the clip through
 * AddCurve and AddEvent, which keep the time order that evaluation and event lookup depend on. On
 * playback, Sample finds each curve's object and Apply writes the evaluated value to it, while
 * EventsPassed separately lists the events a time step crosses. Neither changes the clip, so one
 * clip can serve several players, each holding its own time.
 */
#include "platform/AnimationClip.h"

#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace platform {

// --- curves ---

glm::vec3 AnimationCurve::Evaluate(float time) const {
    // Times outside the keys are answered by these early returns, which also guarantee that the
    // search below finds a key on both sides. For keys [0, 0] and [0.1, 8], time 0.05 is halfway
    // and gives 4.
    if (keys.empty()) return glm::vec3(0.f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it exists because time is past the first key.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& key) { return t < key.time; });
    // Of several keys at the same time, the last one becomes `before`, so two keys sharing a time
    // after the first make a jump: the earlier is approached, the later holds from that moment on.
    const AnimationKey& before = *(next - 1);
    // On and off are not blended: the flag keeps the earlier key's value until the next key is
    // reached.
    if (property == AnimatedProperty::Active) return before.value;
    const float span = next->time - before.time;
    const float t = span > 0 ? (time - before.time) / span : 1.f;
    return glm::mix(before.value, next->value, t);
}

void AnimationCurve::Apply(SceneObject& target, float time) const {
    // Evaluate would give zeros for a curve without keys, which would move or shrink the object;
    // it is left alone instead.
    if (keys.empty()) return;
    const glm::vec3 value = Evaluate(time);
    // Fills the components the curve does not drive from the object's current value, so a rotation
    // written as one number changes only z.
    auto merged = [&](glm::vec3 current) {
        for (int i = 0; i < 3; ++i)
            if (drives[i]) current[i] = value[i];
        return current;
    };
    platform::Transform& transform = target.Transform();
    switch (property) {
    case AnimatedProperty::LocalPosition:
        transform.SetLocalPosition(merged(transform.LocalPosition()));
        break;
    case AnimatedProperty::LocalRotation:
        // When all three angles are driven there is nothing to keep, so the current angles are not
        // read back.
        transform.SetLocalEulerAngles(glm::all(drives) ? value : merged(transform.LocalEulerAngles()));
        break;
    case AnimatedProperty::LocalScale: transform.SetLocalScale(merged(transform.LocalScale())); break;
    case AnimatedProperty::Active: target.SetActive(value.x >= 0.5f); break;
    case AnimatedProperty::Alpha:
        // The canvas group takes precedence, and a graphic on the same object then keeps its own
        // alpha. An object with neither is left as it is.
        if (auto* group = target.GetComponent<CanvasGroup>())
            group->SetAlpha(value.x);
        else if (auto* graphic = target.GetComponent<Graphic>())
            graphic->SetAlpha(value.x);
        break;
    }
}

// --- clips ---

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : _name(std::move(name)),
      _length(length > 0 ? length : 0),
      _loop(loop) {}

// The stable sort keeps keys of equal time in the order given, which decides the two sides of a
// jump in Evaluate. Its binary search needs the keys sorted.
void AnimationClip::AddCurve(AnimationCurve curve) {
    std::stable_sort(curve.keys.begin(), curve.keys.end(),
                     [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
    if (!curve.keys.empty()) _length = std::max(_length, curve.keys.back().time);
    _curves.push_back(std::move(curve));
}

void AnimationClip::AddEvent(AnimationEvent event) {
    _length = std::max(_length, event.time);
    // Inserting after events of the same time keeps those in the order they were added. An
    // insertion can move the stored events, so pointers collected by EventsPassed do not outlast
    // it.
    auto at = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float time, const AnimationEvent& other) { return time < other.time; });
    _events.insert(at, std::move(event));
}

namespace {

// The events with a time in [low, high] (an end left out when it is not included), in the order of travel.
void EventsWithin(const std::vector<AnimationEvent>& events, float low, bool lowIncluded, float high,
                  bool highIncluded, bool backwards, std::vector<const AnimationEvent*>& passed) {
    // Only the part added by this call is turned round: a loop step appends two stretches to the
    // same list, and the first must stay in front.
    const std::size_t first = passed.size();
    for (const AnimationEvent& event : events) {
        const bool above = lowIncluded ? event.time >= low : event.time > low;
        const bool below = highIncluded ? event.time <= high : event.time < high;
        if (above && below) passed.push_back(&event);
    }
    if (backwards) std::reverse(passed.begin() + static_cast<std::ptrdiff_t>(first), passed.end());
}

} // namespace

void AnimationClip::EventsPassed(float from, float by, bool fromIncluded,
                                 std::vector<const AnimationEvent*>& passed) const {
    if (_events.empty()) return;
    const float length = _length;
    // Without a loop both ends are held within the clip. With a length of 0.35, a step of 0.1 from
    // 0.3 covers the times after 0.3 up to and including 0.35. A step of 0 passes events only when
    // `fromIncluded` is set, and then just those at `from`. A looping clip of no length is handled
    // here too, as it has no round to travel.
    if (!_loop || length <= 0) {
        from = std::clamp(from, 0.f, length);
        const float to = std::clamp(from + by, 0.f, length);
        if (by >= 0)
            EventsWithin(_events, from, fromIncluded, to, true, false, passed);
        else
            EventsWithin(_events, to, true, from, fromIncluded, true, passed);
        return;
    }
    // Round a loop: the time wraps from its end to its start (forwards an event at the start belongs to
    // the next pass as soon as the end is reached, since the time then reads 0 again).
    const float travel = std::min(std::abs(by), length);
    if (by >= 0) {
        const float to = from + travel;
        if (to < length) {
            EventsWithin(_events, from, fromIncluded, to, true, false, passed);
            return;
        }
        // With a length of 1, a step of 0.3 from 0.9 passes the events after 0.9 up to 1, then
        // those from 0 to 0.2.
        EventsWithin(_events, from, fromIncluded, length, true, false, passed);
        // A full round stops where it began. If events at `from` were already counted at the
        // beginning, the far end is left out here so that they are not passed again.
        EventsWithin(_events, 0, true, to - length, !(fromIncluded && travel == length), false, passed);
    } else {
        const float to = from - travel;
        if (to >= 0) {
            EventsWithin(_events, to, true, from, fromIncluded, true, passed);
            return;
        }
        // Backwards with a length of 1, a step of 0.3 from 0.1 runs down to 0 first and then from
        // 1 down to 0.8, each stretch latest event first.
        EventsWithin(_events, 0, true, from, fromIncluded, true, passed);
        EventsWithin(_events, to + length, !(fromIncluded && travel == length), length, true, true, passed);
    }
}

void AnimationClip::Sample(SceneObject& root, float time) const {
    // Curves are applied in the order they were added, so when two drive the same component of one
    // object, the later one wins.
    for (const AnimationCurve& curve : _curves)
        if (SceneObject* target = root.Find(curve.path)) curve.Apply(*target, time);
}

namespace {

// The checks shared by everything read from a clip. `where` is the JSON pointer of the value at
// hand, extended at each level so that an error names the exact key or event. The reader only
// refers to the file name, which must outlive it.
struct ClipReader {
    const std::string& file;

    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw ContentError(file, where, problem);
    }

    float Number(const nlohmann::json& value, const std::string& where) const {
        if (!value.is_number() || !std::isfinite(value.get<double>())) Fail(where, "expected a number");
        // Checked on the double, before the value is narrowed to float.
        if (!FieldReader::InRange(value.get<double>())) Fail(where, "number out of range (at most 1e6 either way)");
        return value.get<float>();
    }

    // One key value and the components it names.
    std::pair<glm::vec3, glm::bvec3> Value(AnimatedProperty property, const nlohmann::json& value,
                                           const std::string& where) const {
        // The flag is stored as 1 or 0 and Apply reads only x; marking all components as driven
        // gives every active key the same form.
        if (property == AnimatedProperty::Active) {
            if (!value.is_boolean()) Fail(where, "expected true or false");
            return {glm::vec3(value.get<bool>() ? 1.f : 0.f), glm::bvec3(true)};
        }
        if (property == AnimatedProperty::Alpha && !value.is_number()) Fail(where, "expected a number");
        if (value.is_number()) {
            if (property == AnimatedProperty::LocalPosition) Fail(where, "expected [x, y] or [x, y, z]");
            const float number = Number(value, where);
            // A single number turns the object in the plane, about z, and leaves x and y to
            // whatever the object has.
            if (property == AnimatedProperty::LocalRotation) return {{0, 0, number}, {false, false, true}};
            // A single number drives all three components, so a scale may mix 1 with [1, 0.5, 1]
            // but not with [1, 0.5], which leaves out z.
            return {glm::vec3(number), glm::bvec3(true)};
        }
        if (!value.is_array() || value.size() < 2 || value.size() > 3)
            Fail(where, "expected [x, y] or [x, y, z]");
        glm::vec3 result(0.f);
        glm::bvec3 drives(false);
        for (std::size_t i = 0; i < value.size(); ++i) {
            result[static_cast<int>(i)] = Number(value[i], where + "/" + std::to_string(i));
            drives[static_cast<int>(i)] = true;
        }
        // A flat scale leaves the depth as it is, as a flat position does.
        return {result, drives};
    }

    AnimationEvent Event(const nlohmann::json& node, const std::string& where) const {
        if (!node.is_object()) Fail(where, "expected an event {\"time\": ..., \"function\": ...}");
        AnimationEvent event;
        bool timed = false;
        for (const auto& [key, value] : node.items()) {
            const std::string here = where + "/" + key;
            // Tests whether an argument has been stored, not its value, so "int": 0 counts as the
            // one argument and a "string" beside it fails.
            if (!std::holds_alternative<std::monostate>(event.argument) &&
                (key == "int" || key == "float" || key == "string"))
                Fail(here, "an event passes one argument at the most");
            if (key == "time") {
                event.time = Number(value, here);
                if (event.time < 0) Fail(here, "an event cannot come before the clip starts");
                timed = true;
            } else if (key == "function") {
                if (!value.is_string() || value.get<std::string>().empty())
                    Fail(here, "expected the name of a method");
                event.function = value.get<std::string>();
            } else if (key == "int") {
                if (!value.is_number_integer() || value.get<long long>() < std::numeric_limits<int>::min() ||
                    value.get<long long>() > std::numeric_limits<int>::max())
                    Fail(here, "expected a whole number");
                event.argument = value.get<int>();
            } else if (key == "float") {
                event.argument = Number(value, here);
            } else if (key == "string") {
                if (!value.is_string()) Fail(here, "expected a text");
                event.argument = value.get<std::string>();
            } else {
                Fail(here, "unknown field (expected time, function, int, float or string)");
            }
        }
        // The separate flag tells a missing time from a written 0, which is valid.
        if (!timed) Fail(where + "/time", "missing required field");
        if (event.function.empty()) Fail(where + "/function", "missing required field");
        return event;
    }

    AnimationCurve Curve(const std::string& path, AnimatedProperty property, const nlohmann::json& keys,
                         const std::string& where) const {
        if (!keys.is_array() || keys.empty()) Fail(where, "expected a list of [time, value] keys");
        AnimationCurve curve;
        curve.path = path;
        curve.property = property;
        float previous = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const std::string here = where + "/" + std::to_string(i);
            const nlohmann::json& key = keys[i];
            if (!key.is_array() || key.size() != 2) Fail(here, "expected a key [time, value]");
            const float time = Number(key[0], here + "/0");
            if (time < 0) Fail(here + "/0", "a key cannot come before the clip starts");
            // Equal times are allowed, since they write a jump; only going back in time fails.
            if (i > 0 && time < previous) Fail(here + "/0", "keys must be in time order");
            previous = time;
            auto [value, drives] = Value(property, key[1], here + "/1");
            // A curve has one set of driven components for all its keys, so the first key fixes
            // it. Mixing [x, y] and [x, y, z] positions would otherwise leave z undefined for some
            // keys.
            if (i == 0)
                curve.drives = drives;
            else if (drives != curve.drives)
                Fail(here + "/1", "every key of a property must have the same form");
            curve.keys.push_back({time, value});
        }
        return curve;
    }
};

const std::pair<const char*, AnimatedProperty> PropertyNames[] = {
    {"position", AnimatedProperty::LocalPosition},
    {"rotation", AnimatedProperty::LocalRotation},
    {"scale", AnimatedProperty::LocalScale},
    {"active", AnimatedProperty::Active},
    {"alpha", AnimatedProperty::Alpha},
};

} // namespace

// Fields may come in any order, so the lists are only noted in the first pass and read once the
// length is known. Unknown fields fail rather than being skipped, which brings out misspelt names.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& node, const std::string& file,
                                                       const std::string& pointer) {
    const ClipReader reader{file};
    if (!node.is_object()) reader.Fail(pointer, "expected an animation clip object");
    std::string name;
    float length = 0;
    bool loop = false;
    const nlohmann::json* curves = nullptr;
    const nlohmann::json* events = nullptr;
    for (const auto& [key, value] : node.items()) {
        const std::string here = pointer + "/" + key;
        if (key == "name") {
            if (!value.is_string() || value.get<std::string>().empty())
                reader.Fail(here, "expected a clip name");
            name = value.get<std::string>();
        } else if (key == "length") {
            length = reader.Number(value, here);
            if (length < 0) reader.Fail(here, "a clip cannot be shorter than nothing");
        } else if (key == "loop") {
            if (!value.is_boolean()) reader.Fail(here, "expected true or false");
            loop = value.get<bool>();
        } else if (key == "curves") {
            if (!value.is_array()) reader.Fail(here, "expected a list of curves");
            curves = &value;
        } else if (key == "events") {
            if (!value.is_array()) reader.Fail(here, "expected a list of events");
            events = &value;
        } else {
            reader.Fail(here, "unknown field");
        }
    }
    if (name.empty()) reader.Fail(pointer + "/name", "missing required field");

    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    if (events)
        for (std::size_t i = 0; i < events->size(); ++i) {
            AnimationEvent event = reader.Event((*events)[i], pointer + "/events/" + std::to_string(i));
            // Compares with the written length, not the clip's own, which AddEvent raises as
            // events are added. A length that is missing or 0 sets no limit, and the clip grows to
            // fit.
            if (length > 0 && event.time > length)
                reader.Fail(pointer + "/events/" + std::to_string(i) + "/time",
                            "an event cannot come after the clip ends");
            clip->AddEvent(std::move(event));
        }
    if (!curves) return clip;
    for (std::size_t i = 0; i < curves->size(); ++i) {
        const std::string here = pointer + "/curves/" + std::to_string(i);
        const nlohmann::json& entry = (*curves)[i];
        if (!entry.is_object()) reader.Fail(here, "expected a curve object");
        std::string path;
        // Without a path the curve drives the player's own object.
        if (auto found = entry.find("path"); found != entry.end()) {
            if (!found->is_string()) reader.Fail(here + "/path", "expected a path of child names");
            path = found->get<std::string>();
        }
        bool any = false;
        for (const auto& item : entry.items()) {
            const std::string& key = item.key();
            const nlohmann::json& value = item.value();
            if (key == "path") continue;
            const auto* property = std::find_if(std::begin(PropertyNames), std::end(PropertyNames),
                                                [&](const auto& named) { return key == named.first; });
            if (property == std::end(PropertyNames))
                reader.Fail(here + "/" + key,
                            "unknown field (expected position, rotation, scale, active or alpha)");
            // One entry can name several properties; each becomes a curve of its own with the same
            // path.
            clip->AddCurve(reader.Curve(path, property->second, value, here + "/" + key));
            any = true;
        }
        if (!any) reader.Fail(here, "a curve needs position, rotation, scale, active or alpha keys");
    }
    // An explicit length is kept even when keys run past it: the clip simply ends there.
    if (length > 0) clip->_length = length;
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Load(ContentLibrary& content, std::string_view file) {
    // The empty pointer stands for the top of the file, so errors read like "/curves/0/position".
    return FromJson(*content.Load(file), std::string(file), "");
}

bool AnimationClip::ReadField(FieldReader& fields, std::string_view key,
                              std::shared_ptr<const AnimationClip>& out) {
    // A clip follows from its content alone and is never changed: every copy of a template shares one.
    using Read = std::pair<bool, std::shared_ptr<const AnimationClip>>;
    // The flag in the pair separates a missing field from an explicit null, as both carry a null
    // clip: the first leaves `out` untouched, the second clears it.
    const auto [present, clip] = fields.Remembered<Read>(key, [&]() -> Read {
        const nlohmann::json* value = fields.Raw(key);
        if (!value) return {false, nullptr};
        if (value->is_null()) return {true, nullptr};
        if (value->is_string()) {
            const std::string file = value->get<std::string>();
            try {
                return {true, Load(Engine::Current().Content(), file)};
            } catch (const ContentError& error) {
                // Reported against the field that names the clip file, with the place inside that
                // file kept in the message. An inline clip needs no such step, because its errors
                // already carry this file and pointer.
                fields.Fail(key, "clip '" + file + "': " + error.Pointer() + ": " + error.Problem());
            }
        }
        if (!value->is_object()) fields.Fail(key, "expected a clip file name or an inline clip");
        return {true, FromJson(*value, fields.File(), fields.PointerOf(key))};
    });
    if (present) out = clip;
    return present;
}

} // namespace platform
