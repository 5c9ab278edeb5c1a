#pragma once

#include "platform/Input.h"

// A touch phase as the input tests write it: "Began", "Moved", "Stationary", "Ended", "Canceled".
inline const char* PhaseName(platform::TouchPhase phase) {
    switch (phase) {
    case platform::TouchPhase::Began: return "Began";
    case platform::TouchPhase::Moved: return "Moved";
    case platform::TouchPhase::Stationary: return "Stationary";
    case platform::TouchPhase::Ended: return "Ended";
    case platform::TouchPhase::Canceled: return "Canceled";
    }
    return "?";
}
