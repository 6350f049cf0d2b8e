/*
 * Tests whether a point lies strictly inside a trigger's sphere.
 */
#include "gameplay/triggers/Trigger.h"

bool Trigger::Contains(const gfx::Vector3& point) const {
    gfx::Vector3 apart;
    gfx::Vec3Subtract(&apart, &point, &position);
    // Squared distances avoid a root. With radius 2 and the point 2 away, 4 > 4 is false, so a
    // point on the surface is outside.
    return radius * radius > gfx::Vec3LengthSq(&apart);
}
