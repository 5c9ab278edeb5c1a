#pragma once

#include "platform/ObjectTemplate.h"

#include <glm/glm.hpp>

class GunShooting;

// What the mission's HUD and flow ask of the rifle in use (a component on the rifle's object).
class IMissionRifle {
public:
    virtual ~IMissionRifle() = default;
    // Takes the rifle's settings from its mission asset, before its first frame.
    virtual void InitFrom(const GunShooting& gun) = 0;
    // One shot per press; refused while recoiling, reloading or switching.
    virtual void Shoot() = 0;
    // Called every frame the fire button is held, for an automatic rifle.
    virtual void ContinuesShoot() = 0;
    virtual void Reload() = 0;
    virtual bool IsContinues() const = 0;
    // Rounds in the magazine and to spare, kept in the rifle's set when switching rifles.
    virtual int CurrentBulletsInRound() const = 0;
    virtual int AvaliableBullets() const = 0;
    virtual void SetBullets(int inRound, int spare) = 0;
    // The HUD's bullet icon for this rifle (empty: the HUD's own).
    virtual platform::ObjectTemplate BulletIcon() const = 0;
    // Where hit texts appear: the rifle model's point.
    virtual glm::vec3 GunPoint() const = 0;
};
