#pragma once

namespace platform {
class SceneObject;
}

// One captured aspect of a scene object in a saved build (for now: its material and camouflage).
class ISavePart {
public:
    virtual ~ISavePart() = default;
    // Puts what was captured back onto `object`.
    virtual void Restore(platform::SceneObject& object) = 0;
};
