// Vector functions of math.h.
#include <algorithm>
#include <cmath>

#include "platform/gfx/math.h"

namespace gfx {

// The squared length skips the square root, for comparisons where only order matters.
float Vec2LengthSq(const Vector2* v) { return v->x * v->x + v->y * v->y; }
float Vec2Length(const Vector2* v) { return std::sqrt(Vec2LengthSq(v)); }
float Vec2Dot(const Vector2* a, const Vector2* b) { return a->x * b->x + a->y * b->y; }

// A zero vector stays zero rather than dividing by zero; the Vec3 and Vec4 versions behave the
// same way.
Vector2* Vec2Normalize(Vector2* out, const Vector2* v) {
    const float length = Vec2Length(v);
    *out = length > 0.0f ? *v / length : Vector2(0.0f, 0.0f);
    return out;
}

float Vec3LengthSq(const Vector3* v) { return v->x * v->x + v->y * v->y + v->z * v->z; }
float Vec3Length(const Vector3* v) { return std::sqrt(Vec3LengthSq(v)); }
float Vec3Dot(const Vector3* a, const Vector3* b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// Right-handed cross product: a = (1, 0, 0) and b = (0, 1, 0) give (0·0 − 0·1, 0·0 − 1·0, 1·1 −
// 0·0) = (0, 0, 1).
Vector3* Vec3Cross(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Vector3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return out;
}

Vector3* Vec3Add(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = *a + *b;
    return out;
}

Vector3* Vec3Subtract(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = *a - *b;
    return out;
}

Vector3* Vec3Scale(Vector3* out, const Vector3* v, float s) {
    *out = *v * s;
    return out;
}

// t = 0 gives a and t = 1 gives b; t outside 0..1 extrapolates along the line, with no clamping.
Vector3* Vec3Lerp(Vector3* out, const Vector3* a, const Vector3* b, float t) {
    *out = *a + (*b - *a) * t;
    return out;
}

// Componentwise, so the minimum of (1, 5, 0) and (3, 2, 0) is (1, 2, 0), a point that may equal
// neither input; Vec3Maximize works the same way.
Vector3* Vec3Minimize(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Vector3(std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z));
    return out;
}

Vector3* Vec3Maximize(Vector3* out, const Vector3* a, const Vector3* b) {
    *out = Vector3(std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z));
    return out;
}

Vector3* Vec3Normalize(Vector3* out, const Vector3* v) {
    const float length = Vec3Length(v);
    *out = length > 0.0f ? *v / length : Vector3(0.0f, 0.0f, 0.0f);
    return out;
}

// Treats v as the row vector (x, y, z, 1) times m, so row 4 adds a translation: with _41 = 5 and
// otherwise the identity, (1, 2, 3) becomes (6, 2, 3, 1).
Vector4* Vec3Transform(Vector4* out, const Vector3* v, const Matrix* m) {
    const Vector4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41,
                    v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42,
                    v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43,
                    v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44);
    *out = r;
    return out;
}

// Projects through w: a transformed (2, 4, 6, 2) becomes (1, 2, 3).
Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m) {
    Vector4 r;
    Vec3Transform(&r, v, m);
    // A point on the eye plane of a projection has w = 0; keep it finite instead of dividing.
    const float scale = r.w != 0.0f ? 1.0f / r.w : 1.0f;
    *out = Vector3(r.x * scale, r.y * scale, r.z * scale);
    return out;
}

// Uses w = 0, so row 4 and the last column are ignored and a translation does not move a
// direction; the result is not renormalised.
Vector3* Vec3TransformNormal(Vector3* out, const Vector3* v, const Matrix* m) {
    const Vector3 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31,
                    v->x * m->_12 + v->y * m->_22 + v->z * m->_32,
                    v->x * m->_13 + v->y * m->_23 + v->z * m->_33);
    *out = r;
    return out;
}

float Vec4LengthSq(const Vector4* v) { return Vec4Dot(v, v); }
float Vec4Length(const Vector4* v) { return std::sqrt(Vec4LengthSq(v)); }
float Vec4Dot(const Vector4* a, const Vector4* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

Vector4* Vec4Normalize(Vector4* out, const Vector4* v) {
    const float length = Vec4Length(v);
    *out = length > 0.0f ? *v / length : Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    return out;
}

// Full four-component row vector times matrix; r is built first so out may be the same object as
// v.
Vector4* Vec4Transform(Vector4* out, const Vector4* v, const Matrix* m) {
    const Vector4 r(v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + v->w * m->_41,
                    v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + v->w * m->_42,
                    v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + v->w * m->_43,
                    v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + v->w * m->_44);
    *out = r;
    return out;
}

}  // namespace gfx
