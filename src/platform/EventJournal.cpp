/*
 * Appends the game's moments to a bounded list as JSON objects, passes each one on to the
 * listeners of Recorded, and counts the kept entries by name.
 */
#include "platform/EventJournal.h"

#include "platform/Engine.h"
#include "platform/Error.h"
#include "platform/SceneObject.h"

#include <algorithm>

namespace platform {

void EventJournal::Record(std::string_view event, const SceneObject* object, nlohmann::json details) {
    if (!details.is_object()) throw Error("The details of event '" + std::string(event) + "' must be a JSON object");
    // Checked before the fixed fields are written, which would otherwise silently replace the
    // caller's values.
    for (const char* fixed : {"frame", "time", "event", "object"})
        if (details.contains(fixed))
            throw Error("Event '" + std::string(event) + "' cannot have a detail named '" + fixed + "'");
    const Clock& clock = _engine.Clock();
    // The engine counts a frame from its start, so inside one the count is one ahead of the frame's number.
    const std::uint64_t frames = clock.FrameCount();
    // With the count at 5, an entry gets frame 4 inside the frame and 5 after it. The test for
    // zero keeps the unsigned subtraction from wrapping.
    details["frame"] = _engine.InFrame() && frames > 0 ? frames - 1 : frames;
    details["time"] = clock.Time();
    details["event"] = event;
    details["object"] = object ? nlohmann::json(object->Path()) : nlohmann::json(nullptr);
    _entries.push_back(std::move(details));
    if (_entries.size() > MaxEntries) _entries.pop_front();
    // Listeners get the stored entry itself. A deque's push_back leaves it in place when a
    // listener records another, but Clear would destroy it.
    Recorded.Raise(_entries.back());
}

std::size_t EventJournal::CountOf(std::string_view event) const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [&](const nlohmann::json& entry) {
        return entry["event"].get_ref<const std::string&>() == event;
    }));
}

} // namespace platform
