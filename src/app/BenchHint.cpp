/*
 * Loads two small text components from content, each of which fails the load when its text is
 * empty.
 */
#include "app/BenchHint.h"

#include "platform/ComponentRegistry.h"
#include "platform/FieldReader.h"

#include <nlohmann/json.hpp>

void BenchHint::WriteState(nlohmann::json& state) const {
    // The base state goes in first, so the two keys are added to it.
    Component::WriteState(state);
    state["Text"] = _text;
    state["Override"] = _override;
}

void BenchHint::Register(platform::ComponentRegistry& registry) {
    registry.Register<BenchHint>("BenchHint", [](BenchHint& hint, platform::FieldReader& fields) {
        fields.Require("text", hint._text);
        // A present but empty string is refused as well as a missing one.
        if (hint._text.empty()) fields.Fail("text", "a hint needs some text");
        fields.Read("override", hint._override);
    });
}

void PartName::Register(platform::ComponentRegistry& registry) {
    registry.Register<PartName>("PartName", [](PartName& part, platform::FieldReader& fields) {
        fields.Require("name", part._name);
        if (part._name.empty()) fields.Fail("name", "a part needs a name");
    });
}
