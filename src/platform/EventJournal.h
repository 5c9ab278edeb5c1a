#pragma once

#include "platform/Event.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <string_view>

namespace platform {

class Engine;
class SceneObject;

// The game's notable moments, in the order they happened: what replays write with --events and what
// end-to-end tests check. Game code records one where it raises the moment, on the engine's journal:
//
//   Engine().Journal().Record("Fired", &Object());
//   Engine().Journal().Record("ShootAttemptFailed", &Object(), {{"reasons", {"NoBullet", "LockSafetySwitch"}}});
//
// Each entry is one JSON object: {"frame": 130, "time": 2.88, "event": "Fired", "object": "Gun_ak47", ...}
// with the details' fields beside the fixed ones. "frame" is the frame in progress, counted from 0 (the
// engine's first Step); between frames it is the frame about to start, so a scene loaded before the first
// Step is in frame 0. "time" is the game's time (slowed with the time scale). "object" is the object's
// path, or null. The platform records "SceneLoaded" ({"scene": name}) itself; the gun records "Fired",
// "ShootAttemptFailed" ({"reasons": [...]}), "ActivateStateChanged", "MagazineLeaved" and "MagazineReturned";
// the launcher "ReloadStageChanged" ({"stage": ...}), "HammerModeChanged" ({"mode": ...}) and
// "StickAndRocketShown".
// the belt feed "StartOpen", "StopClosed", "CoverOpened", "CoverClosed", "BeltChangeStarted" and
// "BeltChanged" ({"CurrentBullets": n}).
// Event names are the game's event names, as they are spelled in code.
class EventJournal {
public:
    // Entries past this many are forgotten, oldest first (listeners have seen them all).
    static constexpr std::size_t MaxEntries = 4096;

    explicit EventJournal(Engine& engine) : _engine(engine) {}
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    // Details may not use the fixed fields' names (an Error says which).
    void Record(std::string_view event, const SceneObject* object, nlohmann::json details = nlohmann::json::object());

    // Raised with each entry as it is recorded.
    platform::Event<const nlohmann::json&> Recorded;

    const std::deque<nlohmann::json>& Entries() const { return _entries; }
    // How many entries of that event are kept.
    std::size_t CountOf(std::string_view event) const;
    void Clear() { _entries.clear(); }

private:
    Engine& _engine;
    std::deque<nlohmann::json> _entries;
};

} // namespace platform
