// Vectors, matrices, planes, quaternions and colours with the engine's conventions: row vectors
// (a point is a row multiplied on the left of a matrix), row-major storage, translation in the
// fourth row, left-handed view and projection with depth 0..1.
// Functions write their result through the first argument and return it, so calls can be nested.
#pragma once

#include "platform/os/types.h"

namespace gfx {

struct Vector2 {
    float x, y;

    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}
    explicit Vector2(const float* f) : x(f[0]), y(f[1]) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    Vector2& operator+=(const Vector2& v) { x += v.x; y += v.y; return *this; }
    Vector2& operator-=(const Vector2& v) { x -= v.x; y -= v.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    Vector2& operator/=(float s) { return *this *= 1.0f / s; }

    Vector2 operator+() const { return *this; }
    Vector2 operator-() const { return {-x, -y}; }
    Vector2 operator+(const Vector2& v) const { return {x + v.x, y + v.y}; }
    Vector2 operator-(const Vector2& v) const { return {x - v.x, y - v.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    Vector2 operator/(float s) const { return *this * (1.0f / s); }
    friend Vector2 operator*(float s, const Vector2& v) { return v * s; }

    bool operator==(const Vector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vector2& v) const { return !(*this == v); }
};

struct Vector3 {
    float x, y, z;

    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit Vector3(const float* f) : x(f[0]), y(f[1]), z(f[2]) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    Vector3& operator+=(const Vector3& v) { x += v.x; y += v.y; z += v.z; return *this; }
    Vector3& operator-=(const Vector3& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { return *this *= 1.0f / s; }

    Vector3 operator+() const { return *this; }
    Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3 operator+(const Vector3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vector3 operator-(const Vector3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 operator/(float s) const { return *this * (1.0f / s); }
    friend Vector3 operator*(float s, const Vector3& v) { return v * s; }

    bool operator==(const Vector3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vector3& v) const { return !(*this == v); }
};

struct Vector4 {
    float x, y, z, w;

    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    explicit Vector4(const float* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    Vector4& operator+=(const Vector4& v) { x += v.x; y += v.y; z += v.z; w += v.w; return *this; }
    Vector4& operator-=(const Vector4& v) { x -= v.x; y -= v.y; z -= v.z; w -= v.w; return *this; }
    Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Vector4& operator/=(float s) { return *this *= 1.0f / s; }

    Vector4 operator+() const { return *this; }
    Vector4 operator-() const { return {-x, -y, -z, -w}; }
    Vector4 operator+(const Vector4& v) const { return {x + v.x, y + v.y, z + v.z, w + v.w}; }
    Vector4 operator-(const Vector4& v) const { return {x - v.x, y - v.y, z - v.z, w - v.w}; }
    Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    Vector4 operator/(float s) const { return *this * (1.0f / s); }
    friend Vector4 operator*(float s, const Vector4& v) { return v * s; }

    bool operator==(const Vector4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vector4& v) const { return !(*this == v); }
};

// The named fields and the array alias the same sixteen floats; an anonymous struct inside a union
// is the layout every caller expects (m[row][column] == _<row+1><column+1>).
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wgnu-anonymous-struct"
#pragma clang diagnostic ignored "-Wnested-anon-types"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
struct Matrix {
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };

    Matrix() = default;
    explicit Matrix(const float* f);
    Matrix(float f11, float f12, float f13, float f14,
           float f21, float f22, float f23, float f24,
           float f31, float f32, float f33, float f34,
           float f41, float f42, float f43, float f44);

    float& operator()(UINT row, UINT column) { return m[row][column]; }
    float operator()(UINT row, UINT column) const { return m[row][column]; }
    operator float*() { return &_11; }
    operator const float*() const { return &_11; }

    Matrix& operator*=(const Matrix& b);
    Matrix& operator+=(const Matrix& b);
    Matrix& operator-=(const Matrix& b);
    Matrix& operator*=(float s);
    Matrix& operator/=(float s) { return *this *= 1.0f / s; }

    Matrix operator+() const { return *this; }
    Matrix operator-() const { return *this * -1.0f; }
    Matrix operator*(const Matrix& b) const { Matrix r = *this; return r *= b; }
    Matrix operator+(const Matrix& b) const { Matrix r = *this; return r += b; }
    Matrix operator-(const Matrix& b) const { Matrix r = *this; return r -= b; }
    Matrix operator*(float s) const { Matrix r = *this; return r *= s; }
    Matrix operator/(float s) const { return *this * (1.0f / s); }
    friend Matrix operator*(float s, const Matrix& b) { return b * s; }

    bool operator==(const Matrix& b) const;
    bool operator!=(const Matrix& b) const { return !(*this == b); }
};
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Plane a x + b y + c z + d = 0; (a, b, c) is the normal, the front side is where the sum is positive.
struct Plane {
    float a, b, c, d;

    Plane() = default;
    Plane(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}
    explicit Plane(const float* f) : a(f[0]), b(f[1]), c(f[2]), d(f[3]) {}

    operator float*() { return &a; }
    operator const float*() const { return &a; }

    bool operator==(const Plane& p) const { return a == p.a && b == p.b && c == p.c && d == p.d; }
    bool operator!=(const Plane& p) const { return !(*this == p); }
};

// Rotation quaternion (x, y, z) = axis x sin(angle / 2), w = cos(angle / 2).
// q1 * q2 is the rotation q1 followed by q2, like matrix products of row vectors.
struct Quaternion {
    float x, y, z, w;

    Quaternion() = default;
    Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quaternion(const float* f) : x(f[0]), y(f[1]), z(f[2]), w(f[3]) {}

    operator float*() { return &x; }
    operator const float*() const { return &x; }

    Quaternion& operator*=(const Quaternion& q);
    Quaternion& operator+=(const Quaternion& q) { x += q.x; y += q.y; z += q.z; w += q.w; return *this; }
    Quaternion& operator-=(const Quaternion& q) { x -= q.x; y -= q.y; z -= q.z; w -= q.w; return *this; }
    Quaternion& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    Quaternion& operator/=(float s) { return *this *= 1.0f / s; }

    Quaternion operator+() const { return *this; }
    Quaternion operator-() const { return {-x, -y, -z, -w}; }
    Quaternion operator*(const Quaternion& q) const { Quaternion r = *this; return r *= q; }
    Quaternion operator+(const Quaternion& q) const { return {x + q.x, y + q.y, z + q.z, w + q.w}; }
    Quaternion operator-(const Quaternion& q) const { return {x - q.x, y - q.y, z - q.z, w - q.w}; }
    Quaternion operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    Quaternion operator/(float s) const { return *this * (1.0f / s); }
    friend Quaternion operator*(float s, const Quaternion& q) { return q * s; }

    bool operator==(const Quaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const Quaternion& q) const { return !(*this == q); }
};

// Colour with float channels, nominally 0..1. Converts from and to a packed 0xAARRGGBB value
// (channels clamped to 0..1 and rounded on the way out).
struct Color {
    float r, g, b, a;

    Color() = default;
    Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color(DWORD argb);  // implicit, like the packed colours callers pass
    explicit Color(const float* f) : r(f[0]), g(f[1]), b(f[2]), a(f[3]) {}

    operator DWORD() const;
    operator float*() { return &r; }
    operator const float*() const { return &r; }

    Color& operator+=(const Color& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    Color& operator-=(const Color& c) { r -= c.r; g -= c.g; b -= c.b; a -= c.a; return *this; }
    Color& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
    Color& operator/=(float s) { return *this *= 1.0f / s; }

    Color operator+() const { return *this; }
    Color operator-() const { return {-r, -g, -b, -a}; }
    Color operator+(const Color& c) const { return {r + c.r, g + c.g, b + c.b, a + c.a}; }
    Color operator-(const Color& c) const { return {r - c.r, g - c.g, b - c.b, a - c.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator/(float s) const { return *this * (1.0f / s); }
    friend Color operator*(float s, const Color& c) { return c * s; }

    bool operator==(const Color& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const Color& c) const { return !(*this == c); }
};

// ---- 2D vectors ----------------------------------------------------------------------------------
float Vec2Length(const Vector2* v);
float Vec2LengthSq(const Vector2* v);
float Vec2Dot(const Vector2* a, const Vector2* b);
Vector2* Vec2Normalize(Vector2* out, const Vector2* v);  // a zero vector stays zero

// ---- 3D vectors ----------------------------------------------------------------------------------
float Vec3Length(const Vector3* v);
float Vec3LengthSq(const Vector3* v);
float Vec3Dot(const Vector3* a, const Vector3* b);
Vector3* Vec3Cross(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* Vec3Add(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* Vec3Subtract(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* Vec3Scale(Vector3* out, const Vector3* v, float s);
Vector3* Vec3Lerp(Vector3* out, const Vector3* a, const Vector3* b, float t);
Vector3* Vec3Minimize(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* Vec3Maximize(Vector3* out, const Vector3* a, const Vector3* b);
Vector3* Vec3Normalize(Vector3* out, const Vector3* v);  // a zero vector stays zero
// (x, y, z, 1) x m, divided by the resulting w (not divided when w is 0).
Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m);
// (x, y, z, 0) x m: a direction, unaffected by translation.
Vector3* Vec3TransformNormal(Vector3* out, const Vector3* v, const Matrix* m);
// (x, y, z, 1) x m with its w kept.
Vector4* Vec3Transform(Vector4* out, const Vector3* v, const Matrix* m);

// ---- 4D vectors ----------------------------------------------------------------------------------
float Vec4Length(const Vector4* v);
float Vec4LengthSq(const Vector4* v);
float Vec4Dot(const Vector4* a, const Vector4* b);
Vector4* Vec4Normalize(Vector4* out, const Vector4* v);  // a zero vector stays zero
Vector4* Vec4Transform(Vector4* out, const Vector4* v, const Matrix* m);

// ---- matrices ------------------------------------------------------------------------------------
Matrix* MatrixIdentity(Matrix* out);
bool MatrixIsIdentity(const Matrix* m);
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);  // a applies first; out may alias
Matrix* MatrixTranspose(Matrix* out, const Matrix* m);
float MatrixDeterminant(const Matrix* m);
// Writes the inverse and, when determinant is not null, the determinant. A singular matrix returns
// null and leaves out unchanged.
Matrix* MatrixInverse(Matrix* out, float* determinant, const Matrix* m);
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z);
Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz);
// Rotations by an angle in radians, clockwise when looking along the axis towards the origin
// (left-handed): RotationY(pi/2) takes +z to +x.
Matrix* MatrixRotationX(Matrix* out, float angle);
Matrix* MatrixRotationY(Matrix* out, float angle);
Matrix* MatrixRotationZ(Matrix* out, float angle);
Matrix* MatrixRotationAxis(Matrix* out, const Vector3* axis, float angle);  // axis need not be unit
// RotationZ(roll) x RotationX(pitch) x RotationY(yaw): roll first, yaw last.
Matrix* MatrixRotationYawPitchRoll(Matrix* out, float yaw, float pitch, float roll);
Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q);
// Splits m into scale x rotation x translation (rows: scale first). A mirroring matrix gives a
// negative x scale. A zero scale leaves the rotation at identity and fails with
// D3DERR_INVALIDCALL; scale and translation are written either way.
HRESULT MatrixDecompose(Vector3* outScale, Quaternion* outRotation, Vector3* outTranslation, const Matrix* m);
// View matrix of an eye looking at a target: view space has +z towards the target, +y up.
Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up);
// Projection to depth 0 at zn and 1 at zf; fovY is the full vertical angle, aspect = width / height.
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zn, float zf);
Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zn, float zf);
Matrix* MatrixOrthoOffCenterLH(Matrix* out, float left, float right, float bottom, float top,
                               float zn, float zf);

// ---- planes --------------------------------------------------------------------------------------
float PlaneDot(const Plane* p, const Vector4* v);
float PlaneDotCoord(const Plane* p, const Vector3* v);   // a x + b y + c z + d
float PlaneDotNormal(const Plane* p, const Vector3* v);  // a x + b y + c z
// Unit normal (p2 - p1) x (p3 - p1), through p1: clockwise points (seen from the front) face the viewer.
Plane* PlaneFromPoints(Plane* out, const Vector3* p1, const Vector3* p2, const Vector3* p3);
Plane* PlaneFromPointNormal(Plane* out, const Vector3* point, const Vector3* normal);
Plane* PlaneNormalize(Plane* out, const Plane* p);  // scales to a unit normal; a zero normal stays zero

// ---- quaternions ---------------------------------------------------------------------------------
Quaternion* QuaternionIdentity(Quaternion* out);
float QuaternionLength(const Quaternion* q);
float QuaternionDot(const Quaternion* a, const Quaternion* b);
Quaternion* QuaternionNormalize(Quaternion* out, const Quaternion* q);  // zero stays zero
Quaternion* QuaternionConjugate(Quaternion* out, const Quaternion* q);
Quaternion* QuaternionMultiply(Quaternion* out, const Quaternion* a, const Quaternion* b);  // a, then b
Quaternion* QuaternionRotationAxis(Quaternion* out, const Vector3* axis, float angle);
Quaternion* QuaternionRotationMatrix(Quaternion* out, const Matrix* m);  // m: a pure rotation
Quaternion* QuaternionRotationYawPitchRoll(Quaternion* out, float yaw, float pitch, float roll);
// Spherical interpolation along the shorter arc; t = 0 gives a, t = 1 gives b (or -b).
Quaternion* QuaternionSlerp(Quaternion* out, const Quaternion* a, const Quaternion* b, float t);

// ---- colours -------------------------------------------------------------------------------------
Color* ColorLerp(Color* out, const Color* a, const Color* b, float t);
Color* ColorModulate(Color* out, const Color* a, const Color* b);
Color* ColorScale(Color* out, const Color* c, float s);

}  // namespace gfx
