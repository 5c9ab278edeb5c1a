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

// One clip in an animation player: where in the clip it is and whether it is running.
class AnimationState {
public:
    const std::string& Name() const { return _name; }
    const AnimationClip& Clip() const { return *_clip; }
    const std::shared_ptr<const AnimationClip>& ClipPointer() const { return _clip; }

    // Seconds into the clip. Setting it on a stopped clip makes the next Play start there.
    float Time() const { return _time; }
    void SetTime(float seconds) { _time = seconds; }
    float Length() const { return _clip->Length(); }
    float NormalizedTime() const { return Length() > 0 ? _time / Length() : 0.f; }
    void SetNormalizedTime(float normalized) { _time = normalized * Length(); }
    // How fast the clip runs: 1 is as written; below 0 runs backwards.
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    bool IsPlaying() const { return _playing; }

private:
    friend class Animation;
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
        : _name(std::move(name)), _clip(std::move(clip)) {}

    std::string _name;
    std::shared_ptr<const AnimationClip> _clip;
    float _time = 0;
    float _speed = 1;
    bool _playing = false;
    std::uint64_t _playedInFrame = 0;
    // Counts the plays and stops: the events of one pass go out only while it lasts.
    std::uint64_t _pass = 0;
    bool _eventsFromStart = false; // the next step also passes the events at the time it starts from
};

// The animation player: named clips that pose the objects under it. Playing clips advance by game time
// (the time scale applies) once a frame, after the updates and frame routines: a clip's time is the game
// time since it was played (plus where it started), so a clip played during a frame shows its starting
// pose in that frame. A clip that reaches its end stops in its last pose with its time back at 0, unless
// it loops. The clip's events are called as its time passes them, once a pass (each round of a loop is a
// pass), right after the pose of that frame. Content:
//   {"type": "Animation", "clips": ["guns/ak47/recoil.json", {"name": "Open", "curves": [...]}]}
class Animation : public Component {
public:
    // Adds the clip under `name`; a clip already there under that name is replaced (and stops).
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name);
    void AddClip(std::shared_ptr<const AnimationClip> clip) { AddClip(clip, clip->Name()); }
    // Removes it (stopping it); a pointer to its state is invalid afterwards.
    void RemoveClip(std::string_view name);
    void RemoveClip(const AnimationClip& clip);
    int GetClipCount() const { return static_cast<int>(_states.size()); }
    // The clip added under `name`, or null.
    const AnimationClip* GetClip(std::string_view name) const;
    AnimationState* State(std::string_view name);
    const AnimationState* State(std::string_view name) const;
    // The first clip added (played by Play()), or null.
    AnimationState* DefaultState() { return _states.empty() ? nullptr : _states.front().get(); }

    // Plays the clip from where its time is, stopping every other clip; a clip that is already playing
    // goes on. False when there is no such clip.
    bool Play(std::string_view name);
    bool Play();
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Stops the clips and puts their time back to 0; the objects stay in the pose they have.
    void Stop();
    void Stop(std::string_view name);
    // Poses the objects as the playing clips have them now, without waiting for the frame's pass.
    void Sample();

    void WriteState(nlohmann::json& state) const override;
    static void Register(ComponentRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Dynamics;
    void Advance(float deltaTime, std::uint64_t frame);
    void SendEvents(AnimationState& state, const AnimationClip& clip, float from, float step);

    std::vector<std::unique_ptr<AnimationState>> _states;
    bool _listed = false;
};

} // namespace platform
