#pragma once

#include "core/ClassWide.h"
#include "core/Singleton.h"
#include "platform/Routine.h"

#include <memory>
#include <string>

namespace platform {
class AsyncOperation;
class ComponentRegistry;
} // namespace platform

// The gun the build scene opens.
struct BuildLoadGunDetails {
    std::string gunId;
};

// The long-lived manager the rest of the game changes scene through: behind the loading panel, at once,
// into the build scene with a chosen gun, and back to the main menu. Content: {"type": "GameManager"}
class GameManager : public Singleton<GameManager> {
public:
    // Time scale 1; with the panel, behind it ("Loading", no ads, 0.15 s); else at once.
    static void LoadScene(const std::string& scene, bool WithLoadingPanel);
    // Remembers the gun and opens "Build" as soon as it is built.
    static void LoadBuildScene(const std::string& gunId);
    // Back to the main menu behind the panel ("Loading...", with ads, 2 s).
    static void LoadMenu();

    // Kept for the rest of the run: coming back to "Build" reopens the same gun.
    static ::BuildLoadGunDetails& BuildLoadGunDetails() { return _buildLoadGunDetails.Get(); }

    static void Register(platform::ComponentRegistry& registry);

private:
    static platform::Routine ActivateWhenBuilt(std::shared_ptr<platform::AsyncOperation> operation);

    static inline ClassWide<::BuildLoadGunDetails> _buildLoadGunDetails;
};
