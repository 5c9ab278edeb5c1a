#pragma once

#include <functional>

namespace platform {
class Engine;
}

// Readies the downloadable-content system at start-up; the returned check says when it is ready (or has
// given up: a gun whose bundle cannot be had fails its own load later, with its own message). The loading
// scene's bundle manager opens the cache as it wakes (clearing it once per version) and stays for the rest
// of the game; bundles are fetched when a gun asks for its own, so there is nothing more to wait for here.
std::function<bool()> InitializeDownloadableContent(platform::Engine& engine);
