/*
 * Keeps a list of clip states, moves the playing ones on and poses the objects under its own
 * object. Play and Stop only change a state's time and bookkeeping; the work is in Advance, which
 * steps the time, wraps or ends the clip, samples the pose and then has SendEvents make the calls
 * that were passed. Sampling and event calls can change the list, so both methods check that their
 * state is still held before going on.
 */
#include "platform/Animation.h"

#include "platform/AnimationEvents.h"
#include "platform/ComponentRegistry.h"
#include "platform/Dynamics.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace platform {

// A replacement keeps its place in the list, so a replaced first clip is still the one Play()
// starts. The state object is a new one, though: stopped, at time 0 and speed 1, and pointers to
// the old state are invalid.
void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) throw Error("Cannot add a missing animation clip");
    for (auto& state : _states)
        if (state->_name == name) {
            state = std::unique_ptr<AnimationState>(new AnimationState(std::move(name), std::move(clip)));
            return;
        }
    _states.push_back(std::unique_ptr<AnimationState>(new AnimationState(std::move(name), std::move(clip))));
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(_states, [&](const auto& state) { return state->_name == name; });
}

// Compares by identity, not by name, so a clip added under several names loses all of them.
void Animation::RemoveClip(const AnimationClip& clip) {
    std::erase_if(_states, [&](const auto& state) { return state->_clip.get() == &clip; });
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    const AnimationState* state = State(name);
    return state ? state->_clip.get() : nullptr;
}

AnimationState* Animation::State(std::string_view name) {
    for (auto& state : _states)
        if (state->_name == name) return state.get();
    return nullptr;
}

const AnimationState* Animation::State(std::string_view name) const {
    return const_cast<Animation*>(this)->State(name);
}

bool Animation::Play(std::string_view name) {
    AnimationState* chosen = State(name);
    if (!chosen) return false;
    for (auto& state : _states)
        if (state.get() != chosen && state->_playing) {
            state->_playing = false;
            state->_time = 0;
            // A new pass number makes the check in SendEvents fail for events of the pass that was
            // cut short.
            ++state->_pass;
        }
    // A clip already running keeps its time and its pass. For a new play, the recorded frame
    // number makes Advance take a step of 0 in this same frame, and the flag lets that first step
    // include events lying exactly at the starting time.
    if (!chosen->_playing) {
        chosen->_playing = true;
        chosen->_playedInFrame = Engine().Clock().FrameCount();
        chosen->_eventsFromStart = true;
        ++chosen->_pass;
    }
    return true;
}

bool Animation::Play() { return !_states.empty() && Play(_states.front()->_name); }

bool Animation::IsPlaying() const {
    return std::any_of(_states.begin(), _states.end(), [](const auto& state) { return state->_playing; });
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* state = State(name);
    return state && state->_playing;
}

void Animation::Stop() {
    for (auto& state : _states) {
        state->_playing = false;
        state->_time = 0;
        ++state->_pass;
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* state = State(name)) {
        state->_playing = false;
        state->_time = 0;
        ++state->_pass;
    }
}

void Animation::Sample() {
    for (auto& state : _states)
        if (state->_playing) state->_clip->Sample(Object(), state->_time);
}

void Animation::Advance(float deltaTime, std::uint64_t frame) {
    // Sampling may switch objects off, this one included, or let a handler change the clips: each state is
    // looked up again by position.
    for (std::size_t i = 0; i < _states.size(); ++i) {
        AnimationState& state = *_states[i];
        if (!state._playing) continue;
        const float startedAt = state._time;
        const float step = state._playedInFrame != frame ? deltaTime * state._speed : 0.f;
        state._time += step;
        const float length = state.Length();
        float sampleAt = state._time;
        bool ended = false;
        if (state._clip->Loop()) {
            if (length > 0) {
                // With a length of 0.5, a time of 0.6 wraps to 0.1. Backwards, fmod keeps the
                // sign, so -0.1 needs the length added and becomes 0.4.
                state._time = std::fmod(state._time, length);
                if (state._time < 0) state._time += length;
            } else {
                state._time = 0;
            }
            sampleAt = state._time;
        } else if (state._time >= length || state._time < 0) {
            // The time may have overshot, so the last pose is taken exactly at the end that was
            // reached: the length forwards, 0 backwards. A clip of no length ends on its first
            // step.
            sampleAt = state._time < 0 ? 0.f : length;
            ended = true;
        }
        std::shared_ptr<const AnimationClip> clip =
            state._clip; // the clip outlives a removal while it samples
        // Settled before sampling: code run by Sample may play this clip again, which a later
        // reset would undo, or may remove the state altogether.
        if (ended) {
            state._playing = false;
            state._time = 0;
        }
        clip->Sample(Object(), sampleAt);
        // Compares addresses only, since the state may have been destroyed while sampling.
        if (i < _states.size() && _states[i].get() == &state) SendEvents(state, *clip, startedAt, step);
    }
}

void Animation::SendEvents(AnimationState& state, const AnimationClip& clip, float from, float step) {
    if (clip.Events().empty()) return;
    std::vector<const AnimationEvent*> passed;
    // The exchange clears the flag, so later steps leave out events at the time they start from,
    // which the step before has already passed. The collected pointers lead into the clip's own
    // event list; Advance holds the clip meanwhile.
    clip.EventsPassed(from, step, std::exchange(state._eventsFromStart, false), passed);
    if (passed.empty()) return;
    // Captured by value, to be compared with the live number later. The check finds the state by
    // address before it reads any member, because a removed state must not be read.
    const std::uint64_t pass = state._pass;
    SendAnimationEvents(*this, clip, passed, [&, pass] {
        // Still the same pass of a clip that is still there (a call may have removed it).
        return std::any_of(_states.begin(), _states.end(),
                           [&](const auto& held) { return held.get() == &state; }) &&
               state._pass == pass && state._clip.get() == &clip;
    });
}

void Animation::OnEnable() {
    // The flag pairs each Add with one Remove, even if enabling or disabling is reported twice in
    // a row.
    if (!_listed) Engine().Dynamics().Animations().Add(*this);
    _listed = true;
}

void Animation::OnDisable() {
    if (_listed) Engine().Dynamics().Animations().Remove(*this);
    _listed = false;
}

void Animation::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    nlohmann::json& clips = state["clips"] = nlohmann::json::array();
    for (const auto& clip : _states)
        clips.push_back({{"name", clip->_name}, {"time", clip->_time}, {"isPlaying", clip->_playing}});
}

void Animation::Register(ComponentRegistry& registry) {
    registry.Register<Animation>("Animation", [](Animation& animation, FieldReader& fields) {
        const nlohmann::json* clips = fields.Raw("clips");
        if (!clips) return;
        if (!clips->is_array()) fields.Fail("clips", "expected a list of clip files or inline clips");
        for (std::size_t i = 0; i < clips->size(); ++i) {
            std::shared_ptr<const AnimationClip> clip;
            const std::string at = "clips/" + std::to_string(i);
            try {
                if ((*clips)[i].is_string()) {
                    clip = AnimationClip::Load(animation.Engine().Content(), (*clips)[i].get<std::string>());
                } else if ((*clips)[i].is_object()) {
                    clip = AnimationClip::FromJson((*clips)[i], fields.File(), fields.PointerOf(at));
                } else {
                    fields.Fail(at, "expected a clip file name or an inline clip");
                }
            } catch (const ContentError& error) {
                // An error in an inline clip already points into the file being read and goes on
                // unchanged. One from a separate clip file is reported at the entry that names it,
                // with the inner place kept in the text.
                if (error.File() == fields.File()) throw;
                fields.Fail(at, "clip '" + error.File() + "': " + error.Pointer() + ": " + error.Problem());
            }
            // Refused here because AddClip would silently replace the earlier clip.
            if (animation.GetClip(clip->Name())) fields.Fail(at, "two clips named '" + clip->Name() + "'");
            CheckEventMethods(fields, at, *clip);
            animation.AddClip(clip);
        }
    });
}

} // namespace platform
