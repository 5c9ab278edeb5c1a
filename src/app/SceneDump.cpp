/*
 * Turns the running scene into a JSON tree and finds entries in such a tree again. The dump walks
 * the engine's active objects, lets each component write its own state, and wraps the list with
 * the clock's values and the active scene's name. The finders read nothing but the JSON, so a dump
 * parsed from text serves them as well as a fresh one. The pointers they return lead into that
 * dump, so it must stay alive and unchanged while they are in use.
 */
#include "app/SceneDump.h"

#include "platform/Camera.h"
#include "platform/Component.h"
#include "platform/Engine.h"

#include <cmath>

namespace {

// Positions to a tenth of a millimetre, times to a microsecond: enough to check, short enough to read.
double Rounded(double value, double perUnit) { return std::round(value * perUnit) / perUnit; }

// The factor is steps per unit: at 1e4 a coordinate of 0.12345678 becomes 1234.5678, rounds to
// 1235 and is written as 0.1235.
nlohmann::json Point(const glm::vec3& point) {
    return {Rounded(point.x, 1e4), Rounded(point.y, 1e4), Rounded(point.z, 1e4)};
}

nlohmann::json ScreenPoint(const platform::Camera* camera, const glm::vec3& world) {
    if (!camera) return nullptr;
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    // A perspective projection divides by depth, so a point at or behind the camera would give a
    // meaningless or mirrored pixel; an orthographic one has no such division.
    if (!camera->Orthographic() && screen.z <= 0) return nullptr;
    return {Rounded(screen.x, 1e2), Rounded(screen.y, 1e2)};
}

nlohmann::json DumpObject(const platform::SceneObject& object, const platform::Camera* camera) {
    nlohmann::json components = nlohmann::json::array();
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed()) continue;
        // Starts as an empty object rather than null, so a component that writes nothing still
        // dumps as {}.
        nlohmann::json state = nlohmann::json::object();
        component->WriteState(state);
        components.push_back({{"type", component->TypeName()}, {"state", std::move(state)}});
    }
    const glm::vec3 position = object.Transform().Position();
    return {{"path", object.Path()},
            {"active", object.ActiveInHierarchy()},
            {"position", Point(position)},
            {"screen", ScreenPoint(camera, position)},
            {"components", std::move(components)}};
}

} // namespace

nlohmann::json DumpScene(platform::Engine& engine) {
    const platform::Clock& clock = engine.Clock();
    const platform::Camera* camera = platform::Camera::Main();
    nlohmann::json objects = nlohmann::json::array();
    engine.ForEachActiveObject([&](platform::SceneObject& object) {
        objects.push_back(DumpObject(object, camera));
        return true;
    });
    // The count less one is the index of the latest frame, 121 giving 120. The cast to a signed
    // type comes first, so that a count of 0 gives -1.
    return {{"frame", static_cast<long long>(clock.FrameCount()) - 1},
            {"time", Rounded(clock.Time(), 1e6)},
            {"timeScale", Rounded(clock.TimeScale(), 1e6)},
            {"scene", engine.Scenes().ActiveScene().Name()},
            {"objects", std::move(objects)}};
}

const nlohmann::json* FindDumpedObject(const nlohmann::json& dump, std::string_view path) {
    // Indexing a const JSON object by a key it lacks is undefined, so the key is checked before it
    // is used.
    if (!dump.contains("objects")) return nullptr;
    for (const nlohmann::json& object : dump["objects"])
        if (object["path"].get_ref<const std::string&>() == path) return &object;
    return nullptr;
}

const nlohmann::json* FindDumpedState(const nlohmann::json& dump, std::string_view path, std::string_view type) {
    const nlohmann::json* object = FindDumpedObject(dump, path);
    if (!object) return nullptr;
    for (const nlohmann::json& component : (*object)["components"])
        if (component["type"].get_ref<const std::string&>() == type) return &component["state"];
    return nullptr;
}
