#pragma once

#include <cstdint>
#include <deque>
#include <functional>

namespace platform {

class Clock;

// The device's vibration motor. Every request is written down (what tests look at) and handed to the
// backend's motor when there is one.
class Vibration {
public:
    // The standard short vibration the game asks for.
    static constexpr float ShortSeconds = 0.1f;
    static constexpr std::size_t MaxRecords = 1024;

    struct Record {
        float seconds = 0;
        double realTime = 0;
        std::uint64_t frame = 0;
    };

    explicit Vibration(const Clock& clock) : _clock(clock) {}

    void Vibrate(float seconds = ShortSeconds);

    // The backend's motor; none headless.
    void SetMotor(std::function<void(float seconds)> motor) { _motor = std::move(motor); }

    const std::deque<Record>& Records() const { return _records; }
    std::size_t Count() const { return _count; }

private:
    const Clock& _clock;
    std::function<void(float)> _motor;
    std::deque<Record> _records;
    std::size_t _count = 0;
};

} // namespace platform
