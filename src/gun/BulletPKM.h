#pragma once

#include "gun/Bullet2D.h"

// A machine-gun belt cartridge: it sits nearer to the gun, so it comes 5 units towards the viewer
// when it is thrown out, not 7.
class BulletPKM : public Bullet2D {
public:
    bool Front() const override { return _front; }
    void SetFront(bool front) override;

private:
    bool _front = false;
};
