/*
 * Moves game time and real time forward once per frame, and tells calendar time from the OS or
 * from a date that was set. Both times change only in BeginFrame, so they read the same throughout
 * a frame. The functions of Time pass each call on to the current engine's clock.
 */
#include "platform/Clock.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace platform {

void Clock::BeginFrame(float unscaledDelta) {
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
    _unscaledDeltaTime = std::min(unscaledDelta, _maximumDeltaTime);
    // With the default limit of 1/3 s and a scale of 0.5, a stall of 2 s adds 0.333 to real time
    // and 0.167 to game time. A scale set in mid-frame shows in the delta from the next frame on.
    _deltaTime = _unscaledDeltaTime * _timeScale;
    _time += _deltaTime;
    _realTime += _unscaledDeltaTime;
    ++_frameCount;
}

bool Clock::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) return false;
    _timeScale = scale;
    return true;
}

std::chrono::system_clock::time_point Clock::UtcNow() const {
    if (!_calendar) return std::chrono::system_clock::now();
    // A calendar set at real time 10 reads 2.5 s later at real time 12.5; time cut off by the
    // frame limit is not counted.
    const auto since = std::chrono::duration<double>(_realTime - _calendar->realTimeAtSet);
    return _calendar->utc + std::chrono::duration_cast<std::chrono::system_clock::duration>(since);
}

std::chrono::seconds Clock::LocalOffset() const {
    if (_calendar) return _calendar->localOffset;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return std::chrono::seconds(0);
    return std::chrono::seconds(local.tm_gmtoff);
}

void Clock::SetCalendar(std::chrono::system_clock::time_point utc, std::chrono::seconds localOffset) {
    _calendar = SetCalendarTime{utc, localOffset, _realTime};
}

float Time::DeltaTime() { return Engine::Current().Clock().DeltaTime(); }
float Time::UnscaledDeltaTime() { return Engine::Current().Clock().UnscaledDeltaTime(); }
double Time::GameTime() { return Engine::Current().Clock().Time(); }
double Time::RealTime() { return Engine::Current().Clock().RealTime(); }
float Time::TimeScale() { return Engine::Current().Clock().TimeScale(); }
void Time::SetTimeScale(float scale) {
    if (!Engine::Current().Clock().SetTimeScale(scale)) Log().Warning("Time scale must be zero or more");
}
std::uint64_t Time::FrameCount() { return Engine::Current().Clock().FrameCount(); }

} // namespace platform
