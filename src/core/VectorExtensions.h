/*
 * Builds a new vector from a copy with one coordinate changed, so the caller's own vector stays as
 * it was and the result has to be used.
 */
#pragma once

#include <glm/glm.hpp>

// The point with one coordinate replaced.
namespace VectorExtensions {

inline glm::vec3 WithX(glm::vec3 point, float x) { return {x, point.y, point.z}; }
inline glm::vec3 WithY(glm::vec3 point, float y) { return {point.x, y, point.z}; }
inline glm::vec3 WithZ(glm::vec3 point, float z) { return {point.x, point.y, z}; }
inline glm::vec2 WithX(glm::vec2 point, float x) { return {x, point.y}; }
inline glm::vec2 WithY(glm::vec2 point, float y) { return {point.x, y}; }

} // namespace VectorExtensions
