#pragma once

#include "platform/Component.h"
#include "platform/Object.h"

class Gun;

// A component on one of a gun's objects. The gun is the one on the part's object or its ancestors, looked
// up on first use and kept.
class GunPart : public platform::Component {
public:
    ::Gun* Gun();

private:
    platform::Ref<::Gun> _gun;
};
