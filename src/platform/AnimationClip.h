#pragma once

#include "platform/ContentMethods.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ContentLibrary;
class FieldReader;
class SceneObject;

// What a curve of a clip drives on its object.
// Alpha fades a UI object: its canvas group's alpha, or else its graphic's colour alpha.
enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, Active, Alpha };

struct AnimationKey {
    float time = 0;
    glm::vec3 value{0.f}; // the active flag is x: 1 on, 0 off
};

// The keys of one property of one object under the animation player, found by its path relative to the
// player's object ("" is the player's own object). Values between keys are linear (Euler angles in
// degrees, as written: 350 to 370 turns 20 degrees, 350 to 10 turns back 340); the active flag steps.
// Before the first key the first value holds, after the last the last.
struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    // The components the curve drives; the others keep what the object has ([x, y] positions leave z).
    glm::bvec3 drives{true, true, true};
    std::vector<AnimationKey> keys; // ordered by time

    glm::vec3 Evaluate(float time) const;
    // Sets the property of `target` to the value at `time`.
    void Apply(SceneObject& target, float time) const;
};

// A call that a clip makes when its time passes `time`: the method `function` of the components on the
// animation player's object, with an optional argument.
struct AnimationEvent {
    float time = 0;
    std::string function;
    ContentArgument argument;
};

// A named, keyframed motion of the objects under an animation player. Content:
//   {"name": "Recoil", "length": 0.35, "loop": false, "curves": [
//     {"path": "Body", "position": [[0, [0, 0]], [0.1, [-0.2, 0.1]]], "rotation": [[0, 0], [0.1, 8]]},
//     {"path": "Body/Flash", "active": [[0, true], [0.05, false]]},
//     {"path": "Body/Slide", "scale": [[0, 1], [0.2, [1, 0.5, 1]]]},
//     {"path": "Panel", "alpha": [[0, 0], [0.2, 1]]}],
//    "events": [{"time": 0.1, "function": "PlayAmmoInSound"}, {"time": 0.3, "function": "SetStage", "int": 2}]}
// Keys are [time, value]: a position is [x, y] or [x, y, z]; a rotation a z angle or [x, y, z] degrees; a
// scale one uniform number or [x, y] or [x, y, z]; an alpha a number; the active flag true or false. All keys of a property
// have the same form. The length defaults to the time of the last key or event. An event passes "int", "float"
// or "string" as its argument, or nothing.
class AnimationClip {
public:
    explicit AnimationClip(std::string name, float length = 0, bool loop = false);

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    void SetLength(float seconds) { _length = seconds > 0 ? seconds : 0; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    // Adds a curve; its keys are put in time order. The clip grows to its last key when shorter.
    void AddCurve(AnimationCurve curve);
    const std::vector<AnimationCurve>& Curves() const { return _curves; }

    // Poses the objects under `root` as the clip has them at `time`; curves whose object is missing are
    // skipped.
    void Sample(SceneObject& root, float time) const;

    // Adds an event; the events are kept in time order. The clip grows to the event when shorter.
    void AddEvent(AnimationEvent event);
    const std::vector<AnimationEvent>& Events() const { return _events; }
    // The events the clip's time passes on its way from `from` (a time within the clip) by `by` seconds
    // (negative backwards), in the order they are passed: those after `from` up to and including where the
    // time stops (the far end at most, unless the clip loops), and with `fromIncluded` those at `from` too
    // (the first step of a play). A looping clip wraps round, passing every event once at the most.
    void EventsPassed(float from, float by, bool fromIncluded, std::vector<const AnimationEvent*>& passed) const;

    // Reads a clip written as above; fails with a ContentError naming `file` and the place in it.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& node, const std::string& file,
                                                   const std::string& pointer);
    // A clip file from the content folder.
    static std::shared_ptr<AnimationClip> Load(ContentLibrary& content, std::string_view file);
    // Reads a component field holding a clip: a clip file name or an inline clip; null means no clip. A
    // missing field leaves `out` as it is and returns false.
    static bool ReadField(FieldReader& fields, std::string_view key, std::shared_ptr<const AnimationClip>& out);

private:
    std::string _name;
    float _length;
    bool _loop;
    std::vector<AnimationCurve> _curves;
    std::vector<AnimationEvent> _events;
};

} // namespace platform
