#pragma once

// What the mission's HUD and flow ask of the rifle in use (the scoped rifle's component implements it).
class IMissionRifle {
public:
    virtual ~IMissionRifle() = default;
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
};
