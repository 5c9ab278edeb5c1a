#pragma once

#include <cstdint>

namespace Build {

// What the build scene is doing with its gun: handling it in the simulator or customising it.
enum class Mode : std::int32_t { None = 0, SimulationMode = 1, BuildMode = 2 };

const char* ModeName(Mode mode);

} // namespace Build
