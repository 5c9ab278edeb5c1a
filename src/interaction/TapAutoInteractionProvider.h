#pragma once

#include "interaction/AutoInteractionProvider.h"
#include "platform/Object.h"
#include "platform/SceneObject.h"

class TapInteractionDetector;

// A scripted tap: Start puts the finger down on the object and lifts it at once, so the part sees one
// whole touch within the call.
class TapAutoInteractionProvider : public AutoInteractionProvider {
public:
    explicit TapAutoInteractionProvider(TapInteractionDetector& detector);
    explicit TapAutoInteractionProvider(platform::SceneObject* touchGO);

    void Start() override;
    void Stop() override;

private:
    platform::Ref<platform::SceneObject> _touchGO;
};
