#pragma once

#include "gun/Bullet.h"

// A cartridge with a 2D body: the body is wrapped on first use and kept; another may be assigned.
class Bullet2D : public Bullet {
public:
    IRigid2D* Rigid() override;
};
