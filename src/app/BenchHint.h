#pragma once

#include "platform/Component.h"

#include <string>

namespace platform {
class ComponentRegistry;
}

// The one-line "how to work this gun" that the simulator's bench shows under the gun. It sits on the
// root of a gun template:
//   {"type": "BenchHint", "text": "Drag the charging handle back and let go  ·  Hold the trigger"}
class BenchHint : public platform::Component {
public:
    const std::string& Text() const { return _text; }

    void WriteState(nlohmann::json& state) const override;
    static void Register(platform::ComponentRegistry& registry);

private:
    std::string _text;
};
