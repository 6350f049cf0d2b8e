// Matrix functions of math.h: products, inverse, and the transform and camera matrices.
#include <cmath>
#include <cstring>

#include "platform/gfx/math.h"
#include "platform/gfx/types.h"

namespace gfx {

// Copies sixteen floats in row-major order, so f must point to at least that many.
Matrix::Matrix(const float* f) { std::memcpy(m, f, sizeof(m)); }

Matrix::Matrix(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
               float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
    : _11(f11), _12(f12), _13(f13), _14(f14), _21(f21), _22(f22), _23(f23), _24(f24),
      _31(f31), _32(f32), _33(f33), _34(f34), _41(f41), _42(f42), _43(f43), _44(f44) {}

// this = this x b, so b applies after this. MatrixMultiply builds into a temporary, so passing
// this as both out and a is fine.
Matrix& Matrix::operator*=(const Matrix& b) { return *MatrixMultiply(this, this, &b); }

Matrix& Matrix::operator+=(const Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] += b.m[r][c];
    return *this;
}

Matrix& Matrix::operator-=(const Matrix& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] -= b.m[r][c];
    return *this;
}

Matrix& Matrix::operator*=(float s) {
    for (auto& row : m)
        for (float& v : row) v *= s;
    return *this;
}

// Compares exactly, so a matrix holding a NaN never equals anything, itself included.
bool Matrix::operator==(const Matrix& b) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != b.m[r][c]) return false;
    return true;
}

Matrix* MatrixIdentity(Matrix* out) {
    *out = Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// Exact comparison: an entry of 0.9999999 left by rounding makes this return false.
bool MatrixIsIdentity(const Matrix* m) {
    Matrix identity;
    return *m == *MatrixIdentity(&identity);
}

// Each entry is the dot product of a row of a with a column of b. With row vectors, v x (a x b) =
// (v x a) x b, which is why a applies first. The temporary r lets out alias a or b.
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
    Matrix r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[row][col] = a->m[row][0] * b->m[0][col] + a->m[row][1] * b->m[1][col] +
                            a->m[row][2] * b->m[2][col] + a->m[row][3] * b->m[3][col];
    *out = r;
    return out;
}

// Writing into r first lets a matrix be transposed in place.
Matrix* MatrixTranspose(Matrix* out, const Matrix* m) {
    Matrix r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r.m[row][col] = m->m[col][row];
    *out = r;
    return out;
}

namespace {

// Cofactors of the 4x4 matrix, computed in double so near-singular world matrices keep precision.
// Returns the determinant; adjugate[r][c] is the cofactor of element (c, r).
double Adjugate(const Matrix& m, double adjugate[4][4]) {
    double a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[r][c] = m.m[r][c];

    // s0..s5 are the 2x2 determinants of rows 0 and 1 for the column pairs (0,1), (0,2), (0,3),
    // (1,2), (1,3), (2,3). c5..c0 are the same pairs taken from rows 2 and 3.
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

    // Each entry is a 3x3 cofactor expanded along one row using the precomputed 2x2 minors.
    // adjugate[0][1] deletes row 1 and column 0 and carries the sign of (1,0).
    adjugate[0][0] = a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3;
    adjugate[0][1] = -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3;
    adjugate[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
    adjugate[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;
    adjugate[1][0] = -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1;
    adjugate[1][1] = a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1;
    adjugate[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
    adjugate[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;
    adjugate[2][0] = a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0;
    adjugate[2][1] = -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0;
    adjugate[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
    adjugate[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;
    adjugate[3][0] = -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0;
    adjugate[3][1] = a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0;
    adjugate[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
    adjugate[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;

    // Laplace expansion over the first two rows: each s minor is paired with the c minor on the
    // complementary columns. For the identity matrix only s0 and c5 are 1, giving 1.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

}  // namespace

// The full adjugate is computed and then discarded; only the determinant is kept.
float MatrixDeterminant(const Matrix* m) {
    double adjugate[4][4];
    return static_cast<float>(Adjugate(*m, adjugate));
}

Matrix* MatrixInverse(Matrix* out, float* determinant, const Matrix* m) {
    double adjugate[4][4];
    const double det = Adjugate(*m, adjugate);
    // The determinant is reported even when the matrix turns out to be singular.
    if (determinant) *determinant = static_cast<float>(det);
    // Only an exactly zero or non-finite determinant fails. Near-singular matrices still invert,
    // with very large entries.
    if (det == 0.0 || !std::isfinite(det)) return nullptr;
    // The inverse is the adjugate divided by the determinant, done as one reciprocal and sixteen
    // multiplies.
    const double scale = 1.0 / det;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out->m[r][c] = static_cast<float>(adjugate[r][c] * scale);
    return out;
}

// The translation sits in the fourth row, so the w = 1 of a row-vector point picks it up: (1, 2,
// 3) translated by (10, 0, 0) becomes (11, 2, 3).
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z) {
    *out = Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

Matrix* MatrixScaling(Matrix* out, float sx, float sy, float sz) {
    *out = Matrix(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

// With angle pi/2, c = 0 and s = 1, so the second row becomes (0, 0, 1): +y turns to +z.
Matrix* MatrixRotationX(Matrix* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    *out = Matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// With angle pi/2 the third row is (1, 0, 0), taking +z to +x. The first row is (0, 0, -1), taking
// +x to -z.
Matrix* MatrixRotationY(Matrix* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    *out = Matrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// With angle pi/2 the first row is (0, 1, 0), so +x turns to +y.
Matrix* MatrixRotationZ(Matrix* out, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    *out = Matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

Matrix* MatrixRotationAxis(Matrix* out, const Vector3* axis, float angle) {
    Vector3 n;
    Vec3Normalize(&n, axis);
    const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
    *out = Matrix(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0,
                  t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0,
                  t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0,
                  0, 0, 0, 1);
    return out;
}

// Because of row vectors, the product z * x * y applies z first and y last.
Matrix* MatrixRotationYawPitchRoll(Matrix* out, float yaw, float pitch, float roll) {
    Matrix z, x, y;
    MatrixRotationZ(&z, roll);
    MatrixRotationX(&x, pitch);
    MatrixRotationY(&y, yaw);
    *out = z * x * y;
    return out;
}

// Uses 1 - 2(...) on the diagonal in place of w squared terms, so q must be unit length to give a
// pure rotation. A y-axis q = (0, sin(a/2), 0, cos(a/2)) gives _13 = -sin a, as MatrixRotationY
// does.
Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q) {
    const float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = Matrix(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,
                  2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,
                  2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,
                  0, 0, 0, 1);
    return out;
}

HRESULT MatrixDecompose(Vector3* outScale, Quaternion* outRotation, Vector3* outTranslation, const Matrix* m) {
    *outTranslation = Vector3(m->_41, m->_42, m->_43);
    Vector3 rows[3] = {Vector3(m->_11, m->_12, m->_13), Vector3(m->_21, m->_22, m->_23),
                       Vector3(m->_31, m->_32, m->_33)};
    // Each scale is the length of the matching basis row of the upper 3x3.
    Vector3 scale(Vec3Length(&rows[0]), Vec3Length(&rows[1]), Vec3Length(&rows[2]));
    Vector3 cross;
    // The cross of rows 0 and 1 dotted with row 2 is the 3x3 determinant. For MatrixScaling(-2, 1,
    // 1) it is -2, so scale.x becomes -2 and row 0 divides back to (1, 0, 0).
    if (Vec3Dot(Vec3Cross(&cross, &rows[0], &rows[1]), &rows[2]) < 0.0f) scale.x = -scale.x;
    *outScale = scale;
    // The rotation is set to identity before the zero check, so it is defined on the failure path
    // too.
    QuaternionIdentity(outRotation);
    if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) return D3DERR_INVALIDCALL;
    // Dividing out the scales leaves unit rows, which form a rotation when m has no shear.
    const Vector3 x = rows[0] / scale.x, y = rows[1] / scale.y, z = rows[2] / scale.z;
    const Matrix rotation(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 0, 0, 0, 1);
    // Normalizing absorbs rounding in the extracted rows.
    QuaternionNormalize(outRotation, QuaternionRotationMatrix(outRotation, &rotation));
    return D3D_OK;
}

Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up) {
    Vector3 zAxis, xAxis, yAxis;
    const Vector3 forward = *at - *eye;
    Vec3Normalize(&zAxis, &forward);
    // up need not be perpendicular to the view direction, so the cross product is normalized. y is
    // then z x x, already unit length.
    Vec3Cross(&xAxis, up, &zAxis);
    Vec3Normalize(&xAxis, &xAxis);
    Vec3Cross(&yAxis, &zAxis, &xAxis);
    *out = Matrix(xAxis.x, yAxis.x, zAxis.x, 0,
                  xAxis.y, yAxis.y, zAxis.y, 0,
                  xAxis.z, yAxis.z, zAxis.z, 0,
                  -Vec3Dot(&xAxis, eye), -Vec3Dot(&yAxis, eye), -Vec3Dot(&zAxis, eye), 1);
    return out;
}

// The 1 at _34 copies view z into w, and dividing by it gives the perspective. Depth is q(z - zn)
// / z, which is 0 at zn and 1 at zf. With fovY = pi/2, yScale is 1, and aspect 2 gives xScale 0.5.
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float q = zf / (zf - zn);
    *out = Matrix(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

// Maps -width/2..width/2 to -1..1, and z to (z - zn) / (zf - zn), which is 0 at zn and 1 at zf. w
// stays 1.
Matrix* MatrixOrthoLH(Matrix* out, float width, float height, float zn, float zf) {
    *out = Matrix(2.0f / width, 0, 0, 0, 0, 2.0f / height, 0, 0, 0, 0, 1.0f / (zf - zn), 0,
                  0, 0, zn / (zn - zf), 1);
    return out;
}

// x becomes (2x - left - right) / (right - left), so left maps to -1 and right to 1. For left 0
// and right 800, x = 400 maps to 0. y works the same way.
Matrix* MatrixOrthoOffCenterLH(Matrix* out, float left, float right, float bottom, float top,
                               float zn, float zf) {
    *out = Matrix(2.0f / (right - left), 0, 0, 0, 0, 2.0f / (top - bottom), 0, 0,
                  0, 0, 1.0f / (zf - zn), 0,
                  (left + right) / (left - right), (top + bottom) / (bottom - top), zn / (zn - zf), 1);
    return out;
}

}  // namespace gfx
