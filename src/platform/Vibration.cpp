/*
 * Records vibration requests and passes them on, ignoring zero, negative and NaN lengths; the
 * count keeps growing when old records drop out.
 */
#include "platform/Vibration.h"

#include "platform/Clock.h"

namespace platform {

void Vibration::Vibrate(float seconds) {
    if (!(seconds > 0)) return;
    ++_count;
    _records.push_back({seconds, _clock.RealTime(), _clock.FrameCount()});
    if (_records.size() > MaxRecords) _records.pop_front();
    if (_motor) _motor(seconds);
}

} // namespace platform
