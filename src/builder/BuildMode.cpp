#include "builder/BuildMode.h"

namespace Build {

const char* ModeName(Mode mode) {
    switch (mode) {
    case Mode::None: return "None";
    case Mode::SimulationMode: return "SimulationMode";
    case Mode::BuildMode: return "BuildMode";
    }
    return "?";
}

} // namespace Build
