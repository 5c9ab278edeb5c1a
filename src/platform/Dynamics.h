#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class Animation;
class Animator;
class Engine;
class ParticleEffect;
class Rigidbody2D;

// The components a system visits every frame, in the order they joined. Joining and leaving while the
// list is being walked is safe: a member that left is not visited after it left, one that joined is first
// visited by the next walk.
template <class T>
class LiveList {
public:
    void Add(T& item) { _items.push_back(&item); }
    void Remove(T& item) {
        for (T*& slot : _items)
            if (slot == &item) slot = nullptr;
        _holes = true;
        if (_walking == 0) Compact();
    }
    template <class Visit>
    void ForEach(Visit&& visit) {
        ++_walking;
        const std::size_t count = _items.size();
        for (std::size_t i = 0; i < count; ++i)
            if (T* item = _items[i]) visit(*item);
        if (--_walking == 0) Compact();
    }
    std::size_t Count() const {
        std::size_t count = 0;
        for (T* item : _items) count += item != nullptr;
        return count;
    }
    bool Empty() const { return Count() == 0; }

private:
    void Compact() {
        if (!_holes) return;
        std::erase(_items, nullptr);
        _holes = false;
    }

    std::vector<T*> _items;
    bool _holes = false;
    int _walking = 0;
};

// Moves what moves by itself with game time, once a frame after the updates and frame routines (the
// engine calls Advance there) so that LateUpdate and the drawing see the result:
//   1. rigid bodies, 2D and 3D, in fixed steps taken from the game time that has built up (a frame of a
//      slowed game takes fewer steps; a step left over waits for the next frame);
//   2. animation players, then animation state machines, which pose the objects under them;
//   3. particle effects, which emit from where they are after that.
class Dynamics {
public:
    static constexpr float DefaultFixedTimeStep = 0.02f;

    explicit Dynamics(Engine& engine) : _engine(engine) {}
    Dynamics(const Dynamics&) = delete;
    Dynamics& operator=(const Dynamics&) = delete;

    // Seconds of game time per physics step; values of 0 or less are refused.
    float FixedTimeStep() const { return _fixedTimeStep; }
    void SetFixedTimeStep(float seconds) { _fixedTimeStep = seconds > 0 ? seconds : _fixedTimeStep; }
    // Physics steps taken since the engine started.
    std::uint64_t FixedStepCount() const { return _fixedSteps; }

    void Advance(float deltaTime);

    LiveList<Animation>& Animations() { return _animations; }
    LiveList<Animator>& Animators() { return _animators; }
    LiveList<ParticleEffect>& ParticleEffects() { return _particleEffects; }
    LiveList<Rigidbody2D>& Bodies2D() { return _bodies2D; }

private:
    void StepPhysics(float deltaTime);

    Engine& _engine;
    float _fixedTimeStep = DefaultFixedTimeStep;
    double _unsteppedTime = 0;
    std::uint64_t _fixedSteps = 0;
    LiveList<Animation> _animations;
    LiveList<Animator> _animators;
    LiveList<ParticleEffect> _particleEffects;
    LiveList<Rigidbody2D> _bodies2D;
};

} // namespace platform
