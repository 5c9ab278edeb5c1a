// Every test runs without a window and without a sound card, however it is started (ctest with or
// without a preset, the test program by hand, or the listing of its tests while building): the program
// picks SDL's dummy drivers before any test opens SDL.
#include <cstdlib>

namespace {
const bool kHeadlessDrivers = [] {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();
} // namespace
