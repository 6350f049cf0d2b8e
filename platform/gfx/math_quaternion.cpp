// Quaternion functions of math.h.
#include <cmath>

#include "platform/gfx/math.h"

namespace gfx {

// Composes through QuaternionMultiply with this as both output and first operand, so the result is
// q times this in Hamilton order: this rotation is applied first, then q.
Quaternion& Quaternion::operator*=(const Quaternion& q) { return *QuaternionMultiply(this, this, &q); }

// Components are stored x, y, z, w, and a zero vector part with w = 1 is the rotation by no angle.
Quaternion* QuaternionIdentity(Quaternion* out) {
    *out = Quaternion(0.0f, 0.0f, 0.0f, 1.0f);
    return out;
}

// For two unit quaternions this is the cosine of half the angle between their rotations;
// QuaternionSlerp relies on its sign and size.
float QuaternionDot(const Quaternion* a, const Quaternion* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float QuaternionLength(const Quaternion* q) { return std::sqrt(QuaternionDot(q, q)); }

// A zero quaternion yields the zero quaternion instead of dividing by a zero length and producing
// NaNs.
Quaternion* QuaternionNormalize(Quaternion* out, const Quaternion* q) {
    const float length = QuaternionLength(q);
    *out = length > 0.0f ? *q / length : Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
    return out;
}

Quaternion* QuaternionConjugate(Quaternion* out, const Quaternion* q) {
    *out = Quaternion(-q->x, -q->y, -q->z, q->w);
    return out;
}

// The Hamilton product b a, so that a row vector is rotated by a first.
Quaternion* QuaternionMultiply(Quaternion* out, const Quaternion* a, const Quaternion* b) {
    // The product goes into a temporary first because out may alias a or b, as it does in
    // operator*=; writing out directly would overwrite operands still being read.
    const Quaternion r(b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                       b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                       b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                       b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
    *out = r;
    return out;
}

// Builds (n sin(angle/2), cos(angle/2)) from the normalised axis. Example: axis (0, 2, 0) and
// angle pi give n = (0, 1, 0), s = 1 and the quaternion (0, 1, 0, 0).
Quaternion* QuaternionRotationAxis(Quaternion* out, const Vector3* axis, float angle) {
    Vector3 n;
    Vec3Normalize(&n, axis);
    const float s = std::sin(angle * 0.5f);
    *out = Quaternion(n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f));
    return out;
}

// Picks the branch whose component is largest, so the divisor s (four times that component) stays
// far from zero. Example: the identity matrix has trace 3, so s = 4 and the result is (0, 0, 0,
// 1).
Quaternion* QuaternionRotationMatrix(Quaternion* out, const Matrix* m) {
    const float trace = m->_11 + m->_22 + m->_33;
    if (trace > 0.0f) {
        // trace > 0 means 4w² = trace + 1 > 1, so w > 0.5 and s > 2.
        const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4 w
        *out = Quaternion((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
    } else if (m->_11 > m->_22 && m->_11 > m->_33) {
        const float s = std::sqrt(1.0f + m->_11 - m->_22 - m->_33) * 2.0f;  // 4 x
        *out = Quaternion(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
    } else if (m->_22 > m->_33) {
        const float s = std::sqrt(1.0f + m->_22 - m->_11 - m->_33) * 2.0f;  // 4 y
        *out = Quaternion((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
    } else {
        const float s = std::sqrt(1.0f + m->_33 - m->_11 - m->_22) * 2.0f;  // 4 z
        *out = Quaternion((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
    }
    return out;
}

Quaternion* QuaternionRotationYawPitchRoll(Quaternion* out, float yaw, float pitch, float roll) {
    // Roll about z, pitch about x and yaw about y are combined in that order; all-zero angles give
    // three identities and so the identity.
    const Vector3 xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1);
    Quaternion qRoll, qPitch, qYaw;
    QuaternionRotationAxis(&qRoll, &zAxis, roll);
    QuaternionRotationAxis(&qPitch, &xAxis, pitch);
    QuaternionRotationAxis(&qYaw, &yAxis, yaw);
    *out = qRoll * qPitch * qYaw;
    return out;
}

Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t) {
    float cosine = QuaternionDot(a, b);
    Quaternion end = *b;
    // q and -q are the same rotation; negating the end when the dot is negative makes the
    // interpolation take the shorter arc.
    if (cosine < 0.0f) {
        cosine = -cosine;
        end = -end;
    }
    float wa = 1.0f - t, wb = t;
    // Close quaternions interpolate linearly: the sine below would lose all precision.
    if (cosine < 0.9999f) {
        // Example: cosine 0 and t = 0.5 give angle pi/2, inverseSine 1 and both weights sin(pi/4)
        // ≈ 0.707.
        const float angle = std::acos(cosine);
        const float inverseSine = 1.0f / std::sin(angle);
        wa = std::sin((1.0f - t) * angle) * inverseSine;
        wb = std::sin(t * angle) * inverseSine;
    }
    *out = *a * wa + end * wb;
    return out;
}

}  // namespace gfx
