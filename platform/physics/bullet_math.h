// Conversions between the module's vectors and Bullet's, and the finiteness test every setter
// makes before a value reaches Bullet.
#pragma once

#include <cmath>

#include <LinearMath/btVector3.h>

#include "platform/physics/physics.h"

namespace physics {

inline bool IsFinite(const V3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline btVector3 ToBullet(const V3& v) { return {v.x, v.y, v.z}; }

inline V3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace physics
