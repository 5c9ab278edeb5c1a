#pragma once

// Why a shot was refused; a refusal may give several (or none).
enum class ShootFailReason { NoBullet = 0, LockSafetySwitch = 1, NotLoaded = 2 };
