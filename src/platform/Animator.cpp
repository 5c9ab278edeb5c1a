/*
 * Runs a state machine that picks which clip poses the object. Content or code fills the lists of
 * states, parameters and transitions; setters then only store values, and nothing reacts until the
 * once-a-frame advance. That step moves the time on, sends the events passed, takes at most one
 * transition, poses the object and sends the start events of a newly entered state. Every change
 * of state goes through one entering method, whose counter tells the running step that an event's
 * call has switched states under it.
 */
#include "platform/Animator.h"

#include "platform/AnimationEvents.h"
#include "platform/ComponentRegistry.h"
#include "platform/Dynamics.h"
#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform {

namespace {
// Gives CurrentStateName something to refer to when there is no state, as it returns a reference
// that must outlive the call.
const std::string NoState;
} // namespace

// Names must be unique because lookups stop at the first match. States are only ever appended, so
// the index in _current stays right when the vector grows.
void Animator::AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed) {
    if (HasState(name)) throw Error("The animator already has a state '" + name + "'");
    _states.push_back({std::move(name), std::move(clip), speed});
}

// All types share one float: flags are 0 or 1, and integers are stored converted.
void Animator::AddParameter(std::string name, AnimatorParameterType type, float value) {
    for (const Parameter& parameter : _parameters)
        if (parameter.name == name) throw Error("The animator already has a parameter '" + name + "'");
    _parameters.push_back({std::move(name), type, value});
}

// The order of adding is the order of precedence: Advance takes the first transition that holds.
void Animator::AddTransition(AnimatorTransition transition) { _transitions.push_back(std::move(transition)); }

int Animator::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i].name == name) return static_cast<int>(i);
    return -1;
}

// Finds by name, then checks the type. Float and Int do not stand in for each other, so SetInteger
// on a float parameter logs a warning and changes nothing. The pointer is good only until a
// parameter is added.
const Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorParameterType type) const {
    for (const Parameter& parameter : _parameters)
        if (parameter.name == name) {
            // Bools and triggers answer to each other's calls, as both are flags.
            const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            const bool isFlag = parameter.type == AnimatorParameterType::Bool || parameter.type == AnimatorParameterType::Trigger;
            if (parameter.type == type || (flag && isFlag)) return &parameter;
            break;
        }
    Engine().Log().Warning("Animator '" + Name() + "' has no parameter '" + std::string(name) + "' of that type");
    return nullptr;
}

// Shares the const search; the cast only gives back the write access this overload already has.
Animator::Parameter* Animator::FindParameter(std::string_view name, AnimatorParameterType type) {
    return const_cast<Parameter*>(std::as_const(*this).FindParameter(name, type));
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Parameter* parameter = FindParameter(name, AnimatorParameterType::Bool)) parameter->value = value ? 1.f : 0.f;
}

bool Animator::GetBool(std::string_view name) const {
    const Parameter* parameter = FindParameter(name, AnimatorParameterType::Bool);
    return parameter && parameter->value != 0;
}

// The trigger stays set over any number of frames until a transition that tests it is taken. On a
// Bool parameter this works like SetBool(true), and Advance will not clear it.
void Animator::SetTrigger(std::string_view name) {
    if (Parameter* parameter = FindParameter(name, AnimatorParameterType::Trigger)) parameter->value = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Parameter* parameter = FindParameter(name, AnimatorParameterType::Trigger)) parameter->value = 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Parameter* parameter = FindParameter(name, AnimatorParameterType::Float)) parameter->value = value;
}

float Animator::GetFloat(std::string_view name) const {
    const Parameter* parameter = FindParameter(name, AnimatorParameterType::Float);
    return parameter ? parameter->value : 0.f;
}

// A float holds whole numbers exactly up to 16777216; 16777217 would be stored as 16777216, which
// matters to the Equals and NotEqual conditions.
void Animator::SetInteger(std::string_view name, int value) {
    if (Parameter* parameter = FindParameter(name, AnimatorParameterType::Int)) parameter->value = static_cast<float>(value);
}

// Drops the fraction: a parameter given 2.5 in content reads as 2 here, while conditions still
// compare 2.5.
int Animator::GetInteger(std::string_view name) const {
    const Parameter* parameter = FindParameter(name, AnimatorParameterType::Int);
    return parameter ? static_cast<int>(parameter->value) : 0;
}

void Animator::CheckLayer(int layer) const {
    if (layer != 0) throw Error("The animator has one layer, not " + std::to_string(layer + 1));
}

// The reference points into _states, so copy the name before adding states.
const std::string& Animator::CurrentStateName(int layer) const {
    CheckLayer(layer);
    return _current >= 0 ? _states[static_cast<std::size_t>(_current)].name : NoState;
}

float Animator::CurrentClipLength(int layer) const {
    CheckLayer(layer);
    if (_current < 0) return 0;
    const auto& clip = _states[static_cast<std::size_t>(_current)].clip;
    return clip ? clip->Length() : 0.f;
}

float Animator::NormalizedTime(int layer) const {
    // Comes before the test for a current state so that a wrong layer throws even when there is
    // none.
    const float length = CurrentClipLength(layer);
    if (_current < 0) return 0;
    // A state without a clip (or an empty one) is over as soon as it starts.
    return length > 0 ? _time / length : 1.f;
}

// Playing the current state restarts it. Before the first Advance this takes the place of the
// default state, but enabling the animator afterwards discards it.
void Animator::Play(std::string_view state, float normalizedTime) {
    const int index = FindState(state);
    if (index < 0) {
        Engine().Log().Warning("Animator '" + Name() + "' has no state '" + std::string(state) + "'");
        return;
    }
    const auto& clip = _states[static_cast<std::size_t>(index)].clip;
    // Turns lengths into seconds: 0.5 of a 2-second clip starts at 1 second. Without a clip the
    // start is 0 whatever was asked.
    Enter(index, normalizedTime * (clip ? clip->Length() : 0.f));
}

void Animator::Enter(int state, float seconds) {
    _current = state;
    _time = seconds;
    // Lets Advance skip this frame's time step, so a state entered during the updates shows its
    // starting pose first.
    _enteredInFrame = Engine().Clock().FrameCount();
    // Ends any event pass under way, even when the same state is entered again; comparing _current
    // would miss that.
    ++_entries;
    _eventsFromStart = true;
}

// Poses the object at the current time without changing _time, which keeps growing so that exit
// times can count loops. With a 2-second clip and _time at 5, a looping clip is sampled at 1 and
// another at 2.
void Animator::Sample() {
    if (_current < 0) return;
    const State& state = _states[static_cast<std::size_t>(_current)];
    if (!state.clip) return;
    const float length = state.clip->Length();
    float at = std::max(_time, 0.f);
    if (state.clip->Loop())
        at = length > 0 ? std::fmod(at, length) : 0.f;
    else
        at = std::min(at, length);
    std::shared_ptr<const AnimationClip> clip = state.clip; // outlives a change of states while it samples
    clip->Sample(Object(), at);
}

// Tests against the current state, then the exit time, then the conditions, all of which must
// hold. A transition with neither exit time nor conditions holds at once.
bool Animator::Holds(const AnimatorTransition& transition) const {
    const std::string& current = CurrentStateName();
    // A transition from any state never restarts its own target, as it would otherwise fire again
    // every frame while its conditions held. One that names its state may lead back to it.
    if (transition.from.empty() ? transition.to == current : transition.from != current) return false;
    // The time counts past 1, so an exit time of 2 on a 1.5-second looping clip waits 3 seconds. A
    // state without a clip reports 1 and so meets an exit time of 1 immediately.
    if (transition.hasExitTime && NormalizedTime() < transition.exitTime) return false;
    for (const AnimatorCondition& condition : transition.conditions) {
        const Parameter* parameter = nullptr;
        for (const Parameter& candidate : _parameters)
            if (candidate.name == condition.parameter) parameter = &candidate;
        // An unknown parameter blocks the transition without a warning, since this runs every
        // frame.
        if (!parameter) return false;
        const float value = parameter->value;
        bool holds = false;
        switch (condition.mode) {
        case AnimatorConditionMode::If: holds = value != 0; break;
        case AnimatorConditionMode::IfNot: holds = value == 0; break;
        case AnimatorConditionMode::Greater: holds = value > condition.threshold; break;
        case AnimatorConditionMode::Less: holds = value < condition.threshold; break;
        case AnimatorConditionMode::Equals: holds = value == condition.threshold; break;
        case AnimatorConditionMode::NotEqual: holds = value != condition.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// One frame's step. `frame` is compared with the clock's frame count that Enter stored, so both
// must use the same numbering.
void Animator::Advance(float deltaTime, std::uint64_t frame) {
    if (_current < 0) {
        if (_states.empty()) return;
        // An empty or unknown default falls back to the first state: FindState gives -1, which max
        // raises to 0.
        const int start = _defaultState.empty() ? 0 : std::max(FindState(_defaultState), 0);
        Enter(start, 0);
    }
    const float startedAt = _time;
    if (_enteredInFrame != frame) _time += deltaTime * _speed * _states[static_cast<std::size_t>(_current)].speed;
    // The events the state passed this frame go out before a transition can leave it.
    const std::uint64_t entries = _entries;
    // For a state entered this frame the step is 0, and only events at its starting time can go
    // out.
    SendEvents(startedAt, _time - startedAt);
    // A call may have disabled the animator, or also enabled it again, which sets _current back to
    // -1; indexing the states with that would be out of range.
    if (_current < 0 || !IsActiveAndEnabled()) return;
    // If an event's call has already entered a state, that choice stands and no transition is
    // tested until the next frame.
    if (_entries == entries) {
        // One transition a frame; the triggers it tested are used up.
        for (const AnimatorTransition& transition : _transitions) {
            if (!Holds(transition)) continue;
            // Only the taken transition uses up its triggers. One that needs a trigger and a bool
            // leaves the trigger set while the bool is false.
            for (const AnimatorCondition& condition : transition.conditions)
                for (Parameter& parameter : _parameters)
                    if (parameter.name == condition.parameter && parameter.type == AnimatorParameterType::Trigger) parameter.value = 0;
            Enter(FindState(transition.to), 0);
            break;
        }
    }
    // Follows the transition so that the frame shows the new state's first pose, not one more of
    // the old state's.
    Sample();
    // A state entered this frame (by a transition or by an event's call) passes its start.
    if (_entries != entries) SendEvents(_time, 0);
}

void Animator::SendEvents(float from, float step) {
    if (_current < 0) return;
    // A copy, not a reference: `passed` points at events the clip owns, and a call may change the
    // states.
    const std::shared_ptr<const AnimationClip> clip = _states[static_cast<std::size_t>(_current)].clip;
    if (!clip || clip->Events().empty()) return;
    // The clip's own time: a looping clip's wraps round, another's stops at its end.
    const float length = clip->Length();
    from = std::max(from, 0.f);
    // At 5 seconds a looping 2-second clip starts from 1. Only the start is wrapped; the step goes
    // on whole.
    from = clip->Loop() ? (length > 0 ? std::fmod(from, length) : 0.f) : std::min(from, length);
    std::vector<const AnimationEvent*> passed;
    // The exchange hands the flag over once for each entry, so events at the very start are not
    // sent again by the next frame's step.
    clip->EventsPassed(from, step, std::exchange(_eventsFromStart, false), passed);
    if (passed.empty()) return;
    const std::uint64_t entries = _entries;
    // A call that enters a state raises _entries, and the rest of this pass is dropped.
    SendAnimationEvents(*this, *clip, passed, [this, entries] { return _entries == entries; });
}

// No state is entered here; -1 makes the next Advance do it, so the default state can still be set
// after enabling.
void Animator::OnEnable() {
    _current = -1;
    _time = 0;
    // The flag keeps the animator in the list at most once, and OnDisable from removing one that
    // was not added.
    if (!_listed) Engine().Dynamics().Animators().Add(*this);
    _listed = true;
}

// Leaves _current and _time alone, so a disabled animator still reports the state it stopped in.
void Animator::OnDisable() {
    if (_listed) Engine().Dynamics().Animators().Remove(*this);
    _listed = false;
}

void Animator::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["state"] = CurrentStateName();
    state["normalizedTime"] = NormalizedTime();
}

// Reads parameters, then states, then transitions, because each transition is checked against the
// names read before it; keep that order.
void Animator::Register(ComponentRegistry& registry) {
    registry.Register<Animator>("Animator", [](Animator& animator, FieldReader& fields) {
        std::vector<Parameter> parameters;
        fields.ReadRecords("parameters", parameters, [](FieldReader& record, Parameter& parameter) {
            record.Require("name", parameter.name);
            record.ReadEnum("type", parameter.type,
                            {{"bool", AnimatorParameterType::Bool}, {"trigger", AnimatorParameterType::Trigger},
                             {"float", AnimatorParameterType::Float}, {"int", AnimatorParameterType::Int}});
            // Either form suits any type: true on an int parameter becomes 1.
            if (const nlohmann::json* value = record.Raw("value")) {
                if (value->is_boolean())
                    parameter.value = value->get<bool>() ? 1.f : 0.f;
                else if (value->is_number())
                    parameter.value = value->get<float>();
                else
                    record.Fail("value", "expected a number or true or false");
            }
        });
        for (Parameter& parameter : parameters) {
            // Moving each one over before checking the next makes the animator's own list reveal
            // duplicates within the content.
            for (const Parameter& other : animator._parameters)
                if (other.name == parameter.name) fields.Fail("parameters", "two parameters named '" + parameter.name + "'");
            animator._parameters.push_back(std::move(parameter));
        }
        std::vector<State> states;
        fields.ReadRecords("states", states, [](FieldReader& record, State& state) {
            record.Require("name", state.name);
            AnimationClip::ReadField(record, "clip", state.clip);
            // Checked here so that a misspelt method is reported on loading instead of when
            // playback first reaches the event.
            if (state.clip) CheckEventMethods(record, "clip", *state.clip);
            record.Read("speed", state.speed);
        });
        for (State& state : states) {
            if (animator.HasState(state.name)) fields.Fail("states", "two states named '" + state.name + "'");
            animator._states.push_back(std::move(state));
        }
        // Needs the states in place. Content without a default leaves the name empty, which means
        // the first state.
        if (fields.Read("defaultState", animator._defaultState) && !animator.HasState(animator._defaultState))
            fields.Fail("defaultState", "no state '" + animator._defaultState + "'");
        std::vector<AnimatorTransition> transitions;
        fields.ReadRecords("transitions", transitions, [&](FieldReader& record, AnimatorTransition& transition) {
            record.Read("from", transition.from);
            // Empty is the stored form of "any state", so leaving "from" out means the same, and a
            // state actually named "any" cannot be singled out here.
            if (transition.from == "any") transition.from.clear();
            if (!transition.from.empty() && !animator.HasState(transition.from))
                record.Fail("from", "no state '" + transition.from + "'");
            record.Require("to", transition.to);
            if (!animator.HasState(transition.to)) record.Fail("to", "no state '" + transition.to + "'");
            record.Read("hasExitTime", transition.hasExitTime);
            record.Read("exitTime", transition.exitTime);
            record.ReadRecords("conditions", transition.conditions, [&](FieldReader& entry, AnimatorCondition& condition) {
                entry.Require("parameter", condition.parameter);
                // Holds would treat an unknown name as a condition that is never met, so it is
                // refused here.
                const bool known = std::any_of(animator._parameters.begin(), animator._parameters.end(),
                                               [&](const Parameter& p) { return p.name == condition.parameter; });
                if (!known) entry.Fail("parameter", "no parameter '" + condition.parameter + "'");
                entry.ReadEnum("mode", condition.mode,
                               {{"if", AnimatorConditionMode::If}, {"ifNot", AnimatorConditionMode::IfNot},
                                {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
                                {"equals", AnimatorConditionMode::Equals}, {"notEqual", AnimatorConditionMode::NotEqual}});
                entry.Read("threshold", condition.threshold);
            });
        });
        for (AnimatorTransition& transition : transitions) animator._transitions.push_back(std::move(transition));
    });
}

} // namespace platform
