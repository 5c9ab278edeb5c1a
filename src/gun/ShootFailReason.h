#pragma once

// Why a shot was refused; a refusal may give several (or none).
enum class ShootFailReason { NoBullet = 0, LockSafetySwitch = 1, NotLoaded = 2 };

// The reason as it is spelled in code: "NoBullet", "LockSafetySwitch", "NotLoaded".
constexpr const char* ShootFailReasonName(ShootFailReason reason) {
    switch (reason) {
    case ShootFailReason::NoBullet: return "NoBullet";
    case ShootFailReason::LockSafetySwitch: return "LockSafetySwitch";
    case ShootFailReason::NotLoaded: return "NotLoaded";
    }
    return "Unknown";
}
