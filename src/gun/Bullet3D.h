#pragma once

#include "gun/Bullet.h"

// A cartridge with a 3D body, seen in the screen's plane: the body is wrapped on first use and kept.
class Bullet3D : public Bullet {
public:
    IRigid2D* Rigid() override;
};
