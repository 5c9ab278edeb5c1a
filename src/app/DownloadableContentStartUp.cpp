/*
 * Gives start-up a readiness check that already answers true on its first call.
 */
#include "app/DownloadableContentStartUp.h"

std::function<bool()> InitializeDownloadableContent(platform::Engine& engine) {
    (void)engine;
    return [] { return true; };
}
