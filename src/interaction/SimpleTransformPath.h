#pragma once

#include "platform/Object.h"

#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace platform {
class SceneObject;
class Transform;
} // namespace platform

// A bent track through marker transforms placed in the gun. Any world point can be placed on it: where
// along the track it lies (normalized 0..1), the track's direction there, the blended marker rotation and
// the point snapped onto the track. Markers are read in world space at each call, so the track follows
// the gun as it moves and tilts.
class SimpleTransformPath {
public:
    struct Segment {
        platform::Transform* StartPoint;
        platform::Transform* EndPoint;
    };

    struct Calculation {
        glm::vec3 direction{0.f};
        float normalized = 0;
        glm::quat rotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 correctedPosition{0.f};
    };

    class Iterator {
    public:
        using Inner = std::vector<platform::Ref<platform::SceneObject>>::const_iterator;
        explicit Iterator(Inner inner) : _inner(inner) {}
        platform::Transform& operator*() const;
        Iterator& operator++() {
            ++_inner;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        Inner _inner;
    };

    void AddTransform(platform::Transform& marker);
    std::size_t Count() const { return _transforms.size(); }
    // The consecutive pairs of markers, in order.
    std::vector<Segment> GetAllSegments() const;
    // The sum of the distances between consecutive markers.
    float TotalLength() const;

    // Places a world point on the track. A path without markers is an error.
    Calculation Calculate(const glm::vec3& point) const;
    glm::vec3 GetDirection(const glm::vec3& point) const { return Calculate(point).direction; }

    Iterator begin() const { return Iterator(_transforms.begin()); }
    Iterator end() const { return Iterator(_transforms.end()); }

private:
    struct Place {
        std::size_t segment;
        float distance;
        glm::vec3 corrected;
    };
    Place FindPoint(const glm::vec3& point) const;
    platform::Transform& Marker(std::size_t index) const;
    glm::vec3 Position(std::size_t index) const;

    std::vector<platform::Ref<platform::SceneObject>> _transforms;
};
