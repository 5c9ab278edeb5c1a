#pragma once

#include "core/IInitializable.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

#include <vector>

namespace platform {
class FieldReader;
}

// A component that initialises in a fixed order relative to others: first each of its earlier
// initializables, one after the other, then its own step, then each of its later initializables. It counts
// as initialised only after the later ones are, so a later one must never wait for this one.
//
// Nothing calls Init by itself: the owner of the component does (for a gun, the build scene controller or
// the gun preview tile).
class InitializableComponent : public platform::Component, public IInitializable<> {
public:
    // Scene-configured; every entry must implement IInitializable<>.
    std::vector<platform::Ref<platform::Component>> earlierInitializables;
    std::vector<platform::Ref<platform::Component>> laterInitializables;

    bool Initialized() const override { return _initialized; }
    // Does nothing once initialised; otherwise starts the whole sequence on this component. A second call
    // while it runs starts a second sequence, so owners call it once.
    void Init() override;

    // The lists seen as initializables; an entry that is not one fails with a platform::Error.
    std::vector<IInitializable<>*> EarlierInitializables() const;
    std::vector<IInitializable<>*> LaterInitializables() const;

    // Reads "earlierInitializables" and "laterInitializables"; every subclass's content loader calls it.
    void LoadFields(platform::FieldReader& fields);

    void WriteState(nlohmann::json& state) const override;

protected:
    // This component's own step. The base finishes at once; an override first runs the base
    // (co_await InitializableComponent::OnInitEnumerator();) and then its own work.
    virtual platform::Routine OnInitEnumerator();

private:
    platform::Routine InitSequence();

    bool _initialized = false;
};
