/*
 * Replaces the base's move with one of 5 units, tracked by its own flag.
 */
#include "gun/BulletPKM.h"

void BulletPKM::SetFront(bool front) {
    if (front == _front) return;
    _front = front;
    if (front) BringToFront(5);
}
