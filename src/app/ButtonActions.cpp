/*
 * Passes the clicks of the button beside it on to the calls listed in content, subscribing once in
 * Awake.
 */
#include "app/ButtonActions.h"

#include "platform/ComponentRegistry.h"
#include "platform/Error.h"
#include "platform/FieldReader.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RectTransform.h"

void ButtonActions::Awake() {
    auto* button = GetComponent<platform::Button>();
    if (!button) throw platform::Error("ButtonActions on '" + Object().Path() + "' needs a Button beside it");
    // The handler captures this, so the subscription is kept as a member, tied to the component's
    // life.
    _click = platform::Subscription(button->Click, [this] { onClick.Invoke(); });
}

void ButtonActions::Register(platform::ComponentRegistry& registry) {
    registry.Register<ButtonActions>("ButtonActions",
                                     [](ButtonActions& actions, platform::FieldReader& fields) {
                                         actions.onClick.Read(fields, "onClick");
                                     });
}
