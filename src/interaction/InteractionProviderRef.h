#pragma once

#include "core/InterfaceRef.h"
#include "interaction/IInteractionProvider.h"

// What a part or a detector keeps of its provider: it reads as empty once the provider is gone. The
// touch screen's controller and the scripted fingers are components and are followed as such; any other
// provider is followed through its own DragStart event, which goes with it.
class InteractionProviderRef : public InterfaceRef<IInteractionProvider> {
public:
    InteractionProviderRef() = default;
    InteractionProviderRef(std::nullptr_t) {}
    InteractionProviderRef(IInteractionProvider* provider)
        : InterfaceRef(provider, provider ? provider->DragStart().LifeToken() : std::weak_ptr<const void>{}) {
    }
};
