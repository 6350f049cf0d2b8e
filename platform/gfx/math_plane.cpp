// Plane functions of math.h.
#include <cmath>

#include "platform/gfx/math.h"

namespace gfx {

// w = 1 measures a point and w = 0 a direction.
float PlaneDot(const Plane* p, const Vector4* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d * v->w; }
// The sign gives the side of the plane. For a unit normal the value is the signed distance.
float PlaneDotCoord(const Plane* p, const Vector3* v) { return p->a * v->x + p->b * v->y + p->c * v->z + p->d; }
float PlaneDotNormal(const Plane* p, const Vector3* v) { return p->a * v->x + p->b * v->y + p->c * v->z; }

// d = -point . normal makes the point evaluate to 0. The normal is used as given, without
// normalizing.
Plane* PlaneFromPointNormal(Plane* out, const Vector3* point, const Vector3* normal) {
    *out = Plane(normal->x, normal->y, normal->z, -Vec3Dot(point, normal));
    return out;
}

// The order of the points sets the normal's direction. Normalizing it makes PlaneDotCoord a
// distance.
Plane* PlaneFromPoints(Plane* out, const Vector3* p1, const Vector3* p2, const Vector3* p3) {
    const Vector3 edge1 = *p2 - *p1;
    const Vector3 edge2 = *p3 - *p1;
    Vector3 normal;
    Vec3Cross(&normal, &edge1, &edge2);
    Vec3Normalize(&normal, &normal);
    return PlaneFromPointNormal(out, p1, &normal);
}

// Scaling all four terms keeps the same plane: (0, 2, 0, 4) becomes (0, 1, 0, 2), still y = -2.
Plane* PlaneNormalize(Plane* out, const Plane* p) {
    const float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (length > 0.0f) {
        const float scale = 1.0f / length;
        *out = Plane(p->a * scale, p->b * scale, p->c * scale, p->d * scale);
    } else {
        *out = Plane(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return out;
}

}  // namespace gfx
