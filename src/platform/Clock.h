#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

// The engine's clock. Game code reads time only from here, never from the OS, so that pausing, slow
// motion and fixed-step tests just work. Real time is the sum of unscaled frame times.
class Clock {
public:
    // Starts a new frame that lasts `unscaledDelta` seconds of real time.
    void BeginFrame(float unscaledDelta);

    float DeltaTime() const { return _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    double Time() const { return _time; }
    double RealTime() const { return _realTime; }
    std::uint64_t FrameCount() const { return _frameCount; }

    float TimeScale() const { return _timeScale; }
    // Negative or non-finite scales are refused (the scale stays as it was).
    bool SetTimeScale(float scale);

    // Frames per second the loop aims at; -1 means as fast as the display allows.
    int TargetFrameRate() const { return _targetFrameRate; }
    void SetTargetFrameRate(int rate) { _targetFrameRate = rate <= 0 ? -1 : rate; }

    // A frame never counts for more than this, so a stall does not make everything jump.
    float MaximumDeltaTime() const { return _maximumDeltaTime; }
    void SetMaximumDeltaTime(float seconds) { _maximumDeltaTime = seconds > 0 ? seconds : _maximumDeltaTime; }

    // Calendar time: the device's UTC time and how far its local time is ahead of UTC. The OS's clock
    // unless set (tests, replays): a set time then moves on with the engine's real time, frame by frame.
    std::chrono::system_clock::time_point UtcNow() const;
    std::chrono::seconds LocalOffset() const;
    // The local time as a time point of its own (UTC plus the offset), for calendar arithmetic.
    std::chrono::system_clock::time_point LocalNow() const { return UtcNow() + LocalOffset(); }
    void SetCalendar(std::chrono::system_clock::time_point utc, std::chrono::seconds localOffset);
    // Back to the OS's clock.
    void UseSystemCalendar() { _calendar.reset(); }

private:
    struct SetCalendarTime {
        std::chrono::system_clock::time_point utc;
        std::chrono::seconds localOffset{0};
        double realTimeAtSet = 0;
    };
    std::optional<SetCalendarTime> _calendar;
    float _deltaTime = 0;
    float _unscaledDeltaTime = 0;
    double _time = 0;
    double _realTime = 0;
    std::uint64_t _frameCount = 0;
    float _timeScale = 1;
    int _targetFrameRate = -1;
    float _maximumDeltaTime = 1.f / 3.f;
};

// The current engine's clock, for code that reads "the frame time" the way game code does.
struct Time {
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double GameTime();
    static double RealTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static std::uint64_t FrameCount();
};

} // namespace platform
