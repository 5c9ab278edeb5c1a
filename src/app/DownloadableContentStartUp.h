#pragma once

#include <functional>

namespace platform {
class Engine;
}

// Readies the downloadable-content system at start-up; the returned check says when it is ready (or has
// given up: a gun whose bundle cannot be had fails its own load later, with its own message). The bundle
// manager stands behind this once it exists; until then the guns come with the content folder and there
// is nothing to wait for.
std::function<bool()> InitializeDownloadableContent(platform::Engine& engine);
