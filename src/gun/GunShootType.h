#pragma once

// How a gun without a safety switch fires while the trigger is held.
enum class GunShootType { None = 0, Single = 1, Continues = 2 };
