#pragma once

#include <string>

// One tier of a waterfall: the ad unit and its price floor (informative only).
struct AdIDWithFloor {
    int Floor = 0;
    std::string AdUnitID;
};
