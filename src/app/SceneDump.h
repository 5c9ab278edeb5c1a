#pragma once

#include <nlohmann/json.hpp>

namespace platform {
class Engine;
}

// The scene's state as replays dump it with --dump-at, and as tests read it:
//
//   {"frame": 120, "time": 2.68, "timeScale": 1, "scene": "Simulator", "objects": [
//     {"path": "Gun_ak47/Body/BoltHandle", "active": true, "position": [x, y, z], "screen": [sx, sy],
//      "components": [{"type": "Ak47BoltCarrier", "state": {"Normalized": 0, "Loaded": true, ...}}]}]}
//
// "frame" is the last frame stepped (counted from 0, the engine's first Step; -1 before it) or the one in
// progress, "time" the game's time. Every active object is listed, depth first, the active scene's before
// the ones kept across loads. "position" is in the world; "screen" is where the main camera shows it
// (pixels from the bottom-left, y up), null without a main camera or behind a perspective one. Each
// component writes its own state (Component::WriteState).
nlohmann::json DumpScene(platform::Engine& engine);

// The dumped object with that path, or null.
const nlohmann::json* FindDumpedObject(const nlohmann::json& dump, std::string_view path);
// The state of the first component of that type on the object with that path, or null.
const nlohmann::json* FindDumpedState(const nlohmann::json& dump, std::string_view path, std::string_view type);
