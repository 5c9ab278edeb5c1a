#pragma once

#include "builder/BuildInterfaces.h"
#include "platform/Component.h"
#include "platform/Object.h"

#include <string>

namespace platform {
class FieldReader;
}

// Base of every part builder on a gun. The gun's builder hands it the gun as its Extra before it is used.
class PartBuild : public platform::Component, public virtual IPartBuild {
public:
    std::string buildName;

    platform::Object* Extra() const override { return _extra.Get(); }
    void SetExtra(platform::Object* extra) { _extra = extra; }
    std::string Name() const override { return buildName; }

protected:
    // Reads "buildName"; every subclass's content loader calls it.
    void LoadPartBuildFields(platform::FieldReader& fields);

private:
    platform::Ref<platform::Object> _extra;
};
