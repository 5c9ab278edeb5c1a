#pragma once

#include "core/Singleton.h"
#include "platform/AudioClip.h"

#include <memory>

namespace platform {
class ComponentRegistry;
}

// The long-lived keeper of the game's shared sounds. Content: {"type": "AudioManager", "_buyClip":
// "synth:coin"}
class AudioManager : public Singleton<AudioManager> {
public:
    // The purchase sound of the surviving manager; null without one.
    static std::shared_ptr<const platform::AudioClip> BuyClip();

    static void Register(platform::ComponentRegistry& registry);

private:
    std::shared_ptr<const platform::AudioClip> _buyClip;
};
