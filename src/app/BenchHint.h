#pragma once

#include "platform/Component.h"

#include <string>

namespace platform {
class ComponentRegistry;
}

// The one-line "how to work this gun" of a gun template. The bench says the gestures the gun's own parts
// take (GestureHints); this line stands in when the parts give none, and in place of them with
// "override": true, for a gun whose working needs more words than its parts' gestures. On the root of
// a gun template:
//   {"type": "BenchHint", "text": "Drag the charging handle back and let go  ·  Hold the trigger"}
class BenchHint : public platform::Component {
public:
    const std::string& Text() const { return _text; }
    bool Override() const { return _override; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

private:
    std::string _text;
    bool _override = false;
};

// What the player calls a part, where its object's name does not say it: on the part's object or on
// the object a finger takes it by. The bench's gesture hints use it.
//   {"type": "PartName", "name": "magazine"}
class PartName : public platform::Component {
public:
    const std::string& Name() const { return _name; }

    static void Register(platform::ComponentRegistry& registry);

private:
    std::string _name;
};
