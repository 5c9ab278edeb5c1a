#pragma once

#include "platform/AnimationClip.h"
#include "platform/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ComponentRegistry;

enum class AnimatorParameterType { Bool, Trigger, Float, Int };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// One test of a parameter: If / IfNot for bools and triggers, the others compare with the threshold.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
};

// A move from one state (empty: from any state but the target) to another, taken as soon as every
// condition holds and, with an exit time, the state has run that many times its clip's length.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
};

// The animation state machine: named states each playing a clip, parameters that code sets, and
// transitions between the states that the parameters trigger. One layer (layer 0). The current state's
// time runs with game time once a frame after the updates, right after the animation players; a
// transition switches at once (no blending) and the new state starts at its beginning. A clip that does
// not loop holds its last pose while its state lasts, and the normalised time goes on past 1. Whenever
// it becomes enabled it starts over in its default state (the first unless named); the parameters keep
// their values. The current state's clip calls its events as the state's time passes them (as the
// animation player does; a state entered anew starts a new pass). Content:
//   {"type": "Animator", "defaultState": "Hidden",
//    "parameters": [{"name": "Show", "type": "bool", "value": false}],
//    "states": [{"name": "Hidden", "clip": "ui/hidden.json"}, {"name": "Show", "clip": {...}, "speed": 1}],
//    "transitions": [{"from": "Hidden", "to": "Show", "conditions": [{"parameter": "Show", "mode": "if"}]},
//                    {"from": "Show", "to": "Hidden", "hasExitTime": true, "exitTime": 1}]}
// A condition's mode is if, ifNot, greater, less, equals or notEqual; "from": "any" is any state.
class Animator : public Component {
public:
    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    void AddParameter(std::string name, AnimatorParameterType type, float value = 0);
    void AddTransition(AnimatorTransition transition);
    void SetDefaultState(std::string name) { _defaultState = std::move(name); }
    bool HasState(std::string_view name) const { return FindState(name) >= 0; }

    // Enters the state from `normalizedTime` of its clip; a state that is not there is logged and ignored.
    void Play(std::string_view state, float normalizedTime = 0);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // The current state of a layer (only 0 exists): its name ("" with no states), its time in lengths of its
    // clip, and its clip's length in seconds.
    const std::string& CurrentStateName(int layer = 0) const;
    bool IsInState(std::string_view name, int layer = 0) const { return CurrentStateName(layer) == name; }
    float NormalizedTime(int layer = 0) const;
    float CurrentClipLength(int layer = 0) const;
    // How fast every state runs (1 as written).
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Dynamics;
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
    };
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Bool;
        float value = 0;
    };

    void Advance(float deltaTime, std::uint64_t frame);
    void Enter(int state, float seconds);
    void Sample();
    void SendEvents(float from, float step);
    int FindState(std::string_view name) const;
    Parameter* FindParameter(std::string_view name, AnimatorParameterType type);
    const Parameter* FindParameter(std::string_view name, AnimatorParameterType type) const;
    bool Holds(const AnimatorTransition& transition) const;
    void CheckLayer(int layer) const;

    std::vector<State> _states;
    std::vector<Parameter> _parameters;
    std::vector<AnimatorTransition> _transitions;
    std::string _defaultState;
    int _current = -1;
    float _time = 0; // seconds in the current state
    float _speed = 1;
    std::uint64_t _enteredInFrame = 0;
    std::uint64_t _entries = 0; // counts the states entered: a pass's events go out only while it lasts
    bool _eventsFromStart = false;
    bool _listed = false;
};

} // namespace platform
