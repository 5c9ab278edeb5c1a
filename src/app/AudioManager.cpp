/*
 * Holds the sounds that content names for the whole game and hands them out through a static call
 * that looks up the current manager.
 */
#include "app/AudioManager.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

std::shared_ptr<const platform::AudioClip> AudioManager::BuyClip() {
    AudioManager* manager = Instance();
    return manager ? manager->_buyClip : nullptr;
}

void AudioManager::Register(platform::ComponentRegistry& registry) {
    registry.Register<AudioManager>("AudioManager", [](AudioManager& manager, platform::FieldReader& fields) {
        platform::AudioClip::ReadField(fields, "_buyClip", manager._buyClip);
    });
}
