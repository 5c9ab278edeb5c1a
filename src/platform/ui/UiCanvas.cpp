/*
 * Gives a canvas its scale and size from the engine's screen size, computed anew on each call, and
 * enters the canvas in the engine's UiSystem while it is enabled.
 */
#include "platform/ui/UiCanvas.h"

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/FieldReader.h"
#include "platform/ui/UiSystem.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace platform {

// The blend is done on logarithms, so doubling one side and halving the other cancel out at match
// 0.5. A 2560 x 720 screen against 1280 x 720 gives 1 and 0, hence 2^0.5, about 1.41.
float UiCanvas::ScaleFactor() const {
    const glm::vec2 screen(Object().Engine().ScreenSize());
    const float byWidth = std::log2(screen.x / _reference.x);
    const float byHeight = std::log2(screen.y / _reference.y);
    return std::exp2(byWidth + (byHeight - byWidth) * _match);
}

glm::vec2 UiCanvas::Size() const { return glm::vec2(Object().Engine().ScreenSize()) / ScaleFactor(); }

void UiCanvas::Awake() { UiSystem::For(Engine()); }

void UiCanvas::OnEnable() { UiSystem::For(Engine()).AddCanvas(*this); }

void UiCanvas::OnDisable() {
    // Existing is used rather than For, so that disabling a canvas does not create a system just
    // to leave it.
    if (UiSystem* ui = UiSystem::Existing(Engine())) ui->RemoveCanvas(*this);
}

void UiCanvas::WriteState(nlohmann::json& state) const {
    Component::WriteState(state);
    state["sortingOrder"] = _sortingOrder;
}

void UiCanvas::Register(ComponentRegistry& registry) {
    registry.Register<UiCanvas>("Canvas", [](UiCanvas& canvas, FieldReader& fields) {
        fields.Read("sortingOrder", canvas._sortingOrder);
        if (fields.Read("match", canvas._match) && (canvas._match < 0 || canvas._match > 1))
            fields.Fail("match", "must be between 0 and 1");
        glm::vec2 reference = canvas._reference;
        if (fields.Read("referenceResolution", reference)) {
            if (reference.x <= 0 || reference.y <= 0) fields.Fail("referenceResolution", "must be greater than 0");
            canvas._reference = reference;
        }
    });
}

} // namespace platform
