// Math functions against hand-worked values, with the engine's row-vector, left-handed conventions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gfx/math.h"
#include "platform/gfx/types.h"

namespace gfx {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// This is the default tolerance for single-precision results. Tests that chain products, inverses
// or decompositions pass 1e-4 instead.
constexpr float kEps = 1e-5f;

// Comparing component by component makes a failure name the axis.
void ExpectNear(const Vector3& actual, const Vector3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Each mismatching entry is reported with its row and column.
void ExpectNear(const Matrix& actual, const Matrix& expected, float eps = kEps) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], eps) << "at " << r << "," << c;
}

// The vector is transformed as a point: w is 1, so translation applies, and the result is divided
// by the resulting w, as the TransformCoord test shows.
Vector3 TransformPoint(const Vector3& v, const Matrix& m) {
    Vector3 out;
    return *Vec3TransformCoord(&out, &v, &m);
}

TEST(MathMatrix, FieldsAndArrayAlias) {
    Matrix m;
    // Under the row-vector convention, translation sits in row 3, in m[3][0] to m[3][2].
    MatrixTranslation(&m, 1, 2, 3);
    EXPECT_EQ(m.m[3][0], 1.0f);
    EXPECT_EQ(m(3, 2), 3.0f);
    // The _rc names are 1-based row then column, so _24 is m[1][3]. The float view is row-major,
    // which puts that entry at index 1 * 4 + 3 = 7.
    m._24 = 7.0f;
    EXPECT_EQ(m.m[1][3], 7.0f);
    EXPECT_EQ(static_cast<const float*>(m)[7], 7.0f);
    // These sizes match tightly packed floats with no padding, which the float-pointer alias
    // relies on.
    static_assert(sizeof(Matrix) == 64 && sizeof(Vector3) == 12 && sizeof(Plane) == 16);
}

TEST(MathMatrix, RotationDirections) {
    struct Case {
        const char* name;
        Matrix* (*rotate)(Matrix*, float);
        Vector3 from, to;
    };
    // Each case is a left-handed rotation by +90 degrees, checked by where it sends one unit axis.
    const Case cases[] = {
        {"X takes +y to +z", MatrixRotationX, {0, 1, 0}, {0, 0, 1}},
        {"Y takes +z to +x", MatrixRotationY, {0, 0, 1}, {1, 0, 0}},
        {"Z takes +x to +y", MatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix m;
        c.rotate(&m, kPi / 2);
        ExpectNear(TransformPoint(c.from, m), c.to);
    }
}

TEST(MathMatrix, RotationAxisMatchesAxisRotationsAndCyclesDiagonal) {
    Matrix axis, y;
    const Vector3 longY(0, 2, 0);
    // The axis has length 2, so matching MatrixRotationY shows that it is normalised before use.
    MatrixRotationAxis(&axis, &longY, 0.7f);
    ExpectNear(axis, *MatrixRotationY(&y, 0.7f));

    const Vector3 diagonal(1, 1, 1);
    // A third of a turn about (1, 1, 1) cycles the axes: x goes to y and y goes to z.
    MatrixRotationAxis(&axis, &diagonal, 2 * kPi / 3);
    ExpectNear(TransformPoint({1, 0, 0}, axis), {0, 1, 0});
    ExpectNear(TransformPoint({0, 1, 0}, axis), {0, 0, 1});
}

TEST(MathMatrix, YawPitchRollAppliesRollThenPitchThenYaw) {
    Matrix m;
    MatrixRotationYawPitchRoll(&m, kPi / 2, kPi / 2, 0);
    // pitch takes +y to +z, then yaw takes +z to +x
    ExpectNear(TransformPoint({0, 1, 0}, m), {1, 0, 0});
    MatrixRotationYawPitchRoll(&m, kPi / 2, 0, kPi / 2);
    // roll takes +x to +y, yaw leaves +y
    ExpectNear(TransformPoint({1, 0, 0}, m), {0, 1, 0});
}

TEST(MathMatrix, MultiplyAppliesLeftFirstAndAllowsAliasing) {
    Matrix t, s, ts;
    MatrixTranslation(&t, 1, 0, 0);
    MatrixScaling(&s, 2, 3, 4);
    // With row vectors, t * s translates first and then scales: (1, 1, 1) becomes (2, 1, 1) and
    // then (4, 3, 4).
    MatrixMultiply(&ts, &t, &s);
    ExpectNear(TransformPoint({1, 1, 1}, ts), {4, 3, 4});
    ExpectNear(t * s, ts);
    // Even with the output aliasing the left input, the result must still equal ts.
    MatrixMultiply(&t, &t, &s);
    ExpectNear(t, ts);
    Matrix product = ts;
    product *= s;
    // Scaling (4, 3, 4) once more by (2, 3, 4) gives (8, 9, 16).
    ExpectNear(TransformPoint({1, 1, 1}, product), {8, 9, 16});
}

TEST(MathMatrix, InverseTransposeDeterminant) {
    Matrix rotation, translation, scaling, world, inverse, product, identity;
    MatrixRotationYawPitchRoll(&rotation, 0.3f, -1.1f, 2.0f);
    MatrixTranslation(&translation, 5, -7, 11);
    MatrixScaling(&scaling, 2, 2, 0.5f);
    // The order is scale, then rotate, then translate. The determinant is 2 x 2 x 0.5 = 2, because
    // the rotation and the translation each contribute 1.
    world = scaling * rotation * translation;
    float determinant = 0;
    // On success the call returns the output pointer and also reports the determinant.
    ASSERT_EQ(MatrixInverse(&inverse, &determinant, &world), &inverse);
    EXPECT_NEAR(determinant, 2.0f, 1e-4f);
    ExpectNear(world * inverse, *MatrixIdentity(&identity), 1e-4f);
    ExpectNear(TransformPoint(TransformPoint({1, 2, 3}, world), inverse), {1, 2, 3}, 1e-4f);

    MatrixTranspose(&product, &translation);
    // Transposing moves the translation from row 3 into column 3, so _14 is 5 and _41 is 0.
    EXPECT_EQ(product._14, 5.0f);
    EXPECT_EQ(product._41, 0.0f);
    // A scaling matrix's determinant is the product of its factors: 2 x 3 x 4 = 24.
    EXPECT_NEAR(MatrixDeterminant(MatrixScaling(&scaling, 2, 3, 4)), 24.0f, kEps);

    // A singular matrix fails and leaves the output as it was.
    Matrix flat, out;
    MatrixScaling(&flat, 1, 0, 1);
    MatrixIdentity(&out);
    // A zero y scale makes the determinant 0. The determinant pointer may be null.
    EXPECT_EQ(MatrixInverse(&out, nullptr, &flat), nullptr);
    EXPECT_TRUE(MatrixIsIdentity(&out));
}

TEST(MathMatrix, LookAtLH) {
    Matrix view;
    const Vector3 eye(1, 2, 3), at(1, 2, 4), up(0, 1, 0);
    MatrixLookAtLH(&view, &eye, &at, &up);
    // Looking along +z from (1, 2, 3), the view only subtracts the eye, so (1, 2, 10) ends up 7
    // ahead.
    ExpectNear(TransformPoint({1, 2, 10}, view), {0, 0, 7});
    ExpectNear(TransformPoint({2, 3, 3}, view), {1, 1, 0});

    // Looking down +x: world -z is on the right, world +x is ahead.
    const Vector3 origin(0, 0, 0), east(1, 0, 0);
    MatrixLookAtLH(&view, &origin, &east, &up);
    // The right axis is up x forward = (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    ExpectNear(TransformPoint({0, 0, -1}, view), {1, 0, 0});
    ExpectNear(TransformPoint({5, 0, 0}, view), {0, 0, 5});
    ExpectNear(TransformPoint({0, 1, 0}, view), {0, 1, 0});
}

TEST(MathMatrix, PerspectiveFovLHMapsFrustumToUnitDepth) {
    Matrix projection;
    MatrixPerspectiveFovLH(&projection, kPi / 2, 2.0f, 1.0f, 101.0f);
    // The y scale is 1 / tan(45 degrees) = 1, and the x scale is that divided by the aspect of 2,
    // giving 0.5.
    EXPECT_NEAR(projection._11, 0.5f, kEps);
    EXPECT_NEAR(projection._22, 1.0f, kEps);
    // _34 = 1 copies view z into w and _44 = 0, so dividing by w means dividing by z.
    EXPECT_EQ(projection._34, 1.0f);
    EXPECT_EQ(projection._44, 0.0f);
    // Depth is (1.01 z - 1.01) / z, using 101 / 100 = 1.01, so it is 0 at the near plane z = 1 and
    // 1 at the far plane z = 101.
    ExpectNear(TransformPoint({0, 0, 1}, projection), {0, 0, 0});
    ExpectNear(TransformPoint({0, 0, 101}, projection), {0, 0, 1});
    ExpectNear(TransformPoint({2, 1, 1}, projection), {1, 1, 0});
    // At z = 10, x = 0.5 x -20 / 10 = -1 and y = 5 / 10 = 0.5.
    ExpectNear(TransformPoint({-20, 5, 10}, projection), {-1, 0.5f, (10 * 1.01f - 1.01f) / 10});
    Vector4 clip;
    const Vector3 point(0, 0, 50);
    Vec3Transform(&clip, &point, &projection);
    // Before the divide, clip w equals view z.
    EXPECT_NEAR(clip.w, 50.0f, kEps);
}

TEST(MathMatrix, OrthographicProjections) {
    Matrix ortho;
    MatrixOrthoLH(&ortho, 200, 100, 0, 10);
    // Width 200 and height 100 map to x / 100 and y / 50, and depth 0 to 10 maps to z / 10.
    ExpectNear(TransformPoint({100, 50, 10}, ortho), {1, 1, 1});
    ExpectNear(TransformPoint({-100, -50, 0}, ortho), {-1, -1, 0});
    MatrixOrthoLH(&ortho, 2, 2, 5, 15);
    // With depth 5 to 15, z maps to (z - 5) / 10, so z = 10 gives 0.5.
    ExpectNear(TransformPoint({0, 0, 10}, ortho), {0, 0, 0.5f});

    // Pixel space with the origin at the top-left corner.
    MatrixOrthoOffCenterLH(&ortho, 0, 800, 600, 0, 0, 1);
    // With bottom at 600 and top at 0, y is flipped, so pixel row 0 lands at clip +1.
    ExpectNear(TransformPoint({0, 0, 0}, ortho), {-1, 1, 0});
    ExpectNear(TransformPoint({800, 600, 1}, ortho), {1, -1, 1});
    ExpectNear(TransformPoint({400, 300, 0.5f}, ortho), {0, 0, 0.5f});
}

TEST(MathVector, BasicsAndZeroSafeNormalize) {
    Vector3 v;
    const Vector3 a(3, 4, 0), zero(0, 0, 0), x(1, 0, 0), y(0, 1, 0);
    EXPECT_EQ(Vec3Length(&a), 5.0f);
    EXPECT_EQ(Vec3LengthSq(&a), 25.0f);
    ExpectNear(*Vec3Normalize(&v, &a), {0.6f, 0.8f, 0});
    // Normalising a zero vector gives zero rather than NaN, and the 2D and 4D versions below
    // behave the same way.
    ExpectNear(*Vec3Normalize(&v, &zero), {0, 0, 0});
    ExpectNear(*Vec3Cross(&v, &x, &y), {0, 0, 1});
    EXPECT_EQ(Vec3Dot(&a, &x), 3.0f);
    ExpectNear(*Vec3Subtract(&v, &a, &x), {2, 4, 0});
    ExpectNear(*Vec3Lerp(&v, &x, &y, 0.25f), {0.75f, 0.25f, 0});
    // 2a - x / 2 = (6, 8, 0) - (0.5, 0, 0).
    ExpectNear(2.0f * a - x / 2.0f, {5.5f, 8, 0});

    Vector2 flat(0, 0);
    EXPECT_EQ(Vec2Normalize(&flat, &flat)->x, 0.0f);
    Vector4 four(0, 0, 0, 2);
    // Normalising (0, 0, 0, 2) gives w = 1, which shows that w counts toward the length.
    EXPECT_EQ(Vec4Normalize(&four, &four)->w, 1.0f);
}

TEST(MathVector, TransformCoordDividesByWAndNormalIgnoresTranslation) {
    Matrix m;
    MatrixTranslation(&m, 10, 20, 30);
    // Setting _44 to 2 makes w = 2 for a point, so (2, 4, 6) + (10, 20, 30) = (12, 24, 36) halves
    // to (6, 12, 18).
    m._44 = 2.0f;
    ExpectNear(TransformPoint({2, 4, 6}, m), {6, 12, 18});
    Vector3 normal;
    const Vector3 up(0, 1, 0);
    // Normals ignore row 3 and w, so neither the translation nor the 2 applies.
    ExpectNear(*Vec3TransformNormal(&normal, &up, &m), {0, 1, 0});

    // w = 0 (a point on a projection's eye plane) stays finite.
    Matrix projection;
    MatrixPerspectiveFovLH(&projection, kPi / 2, 1.0f, 1.0f, 10.0f);
    // At view z = 0 this projection gives w = 0. Only finite results are required, not any
    // particular value.
    const Vector3 p = TransformPoint({1, 1, 0}, projection);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST(MathPlane, FromPointsNormalizeAndDot) {
    Plane plane;
    const Vector3 p1(0, 0, 5), p2(0, 1, 5), p3(1, 0, 5);
    // The normal is (p2 - p1) x (p3 - p1) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1), and d = -n . p1 =
    // 5.
    PlaneFromPoints(&plane, &p1, &p2, &p3);
    // Clockwise as seen from -z: the plane faces -z.
    EXPECT_NEAR(plane.a, 0.0f, kEps);
    EXPECT_NEAR(plane.b, 0.0f, kEps);
    EXPECT_NEAR(plane.c, -1.0f, kEps);
    EXPECT_NEAR(plane.d, 5.0f, kEps);
    const Vector3 front(3, 3, 0), back(0, 0, 9);
    // The plane value is a x + b y + c z + d: the point at z = 0 gives 5, and z = 9 gives -9 + 5 =
    // -4.
    EXPECT_NEAR(PlaneDotCoord(&plane, &front), 5.0f, kEps);
    EXPECT_NEAR(PlaneDotCoord(&plane, &back), -4.0f, kEps);

    const Plane raw(0, 3, 4, 10), zero(0, 0, 0, 0);
    // The normal's length is 5, and d is divided by it too: 10 / 5 = 2.
    PlaneNormalize(&plane, &raw);
    EXPECT_NEAR(plane.b, 0.6f, kEps);
    EXPECT_NEAR(plane.c, 0.8f, kEps);
    EXPECT_NEAR(plane.d, 2.0f, kEps);
    // A zero plane comes back unchanged instead of being divided by a zero length.
    EXPECT_EQ(*PlaneNormalize(&plane, &zero), zero);
}

// Frustum planes taken from the columns of view x projection contain what the camera sees.
TEST(MathPlane, FrustumPlanesFromViewProjection) {
    Matrix view, projection;
    const Vector3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    MatrixLookAtLH(&view, &eye, &at, &up);
    MatrixPerspectiveFovLH(&projection, kPi / 2, 1.0f, 1.0f, 100.0f);
    const Matrix m = view * projection;
    // Column k holds the coefficients of clip coordinate k, so plane . (x, y, z, 1) yields that
    // coordinate.
    auto column = [&](int k) { return Plane(m.m[0][k], m.m[1][k], m.m[2][k], m.m[3][k]); };
    auto combine = [](const Plane& a, const Plane& b, float sign) {
        return Plane(a.a + sign * b.a, a.b + sign * b.b, a.c + sign * b.c, a.d + sign * b.d);
    };
    // The combinations w - x, w + x, w - y, w + y and w - z give the right, left, top, bottom and
    // far planes, and a point is inside when each is at least 0. No near plane is built.
    Plane planes[5] = {combine(column(3), column(0), -1), combine(column(3), column(0), 1),
                       combine(column(3), column(1), -1), combine(column(3), column(1), 1),
                       combine(column(3), column(2), -1)};
    // After normalising, each dot product is a distance in world units.
    for (Plane& p : planes) PlaneNormalize(&p, &p);

    const Vector3 inside(5, -5, 50), right(60, 0, 50), below(0, -60, 50), beyond(0, 0, 150);
    for (const Plane& p : planes) EXPECT_GE(PlaneDotCoord(&p, &inside), 0.0f);
    EXPECT_LT(PlaneDotCoord(&planes[0], &right), 0.0f);
    EXPECT_LT(PlaneDotCoord(&planes[3], &below), 0.0f);
    EXPECT_LT(PlaneDotCoord(&planes[4], &beyond), 0.0f);
    // The view here is the identity and the x scale is 1, so the right plane is (-1, 0, 1, 0)
    // before normalising, which gives the (50 - 5) / sqrt 2 distance.
    EXPECT_NEAR(PlaneDotCoord(&planes[0], &inside), (50 - 5) / std::sqrt(2.0f), 1e-3f);
}

TEST(MathQuaternion, MatchesMatrices) {
    Quaternion q;
    Matrix fromQuaternion, expected;
    const Vector3 y(0, 1, 0);
    QuaternionRotationAxis(&q, &y, kPi / 2);
    // A quarter turn about y built from a quaternion must match MatrixRotationY entry by entry.
    ExpectNear(*MatrixRotationQuaternion(&fromQuaternion, &q), *MatrixRotationY(&expected, kPi / 2));

    QuaternionRotationYawPitchRoll(&q, 0.4f, -0.9f, 2.5f);
    MatrixRotationYawPitchRoll(&expected, 0.4f, -0.9f, 2.5f);
    // General angles must agree as well, so both functions apply roll, pitch and yaw in the same
    // order.
    ExpectNear(*MatrixRotationQuaternion(&fromQuaternion, &q), expected);

    // q1 * q2 rotates by q1 first, like the matrix product.
    Quaternion qx, qz;
    const Vector3 x(1, 0, 0), z(0, 0, 1);
    QuaternionRotationAxis(&qx, &x, 0.8f);
    QuaternionRotationAxis(&qz, &z, -1.3f);
    Matrix mx, mz;
    MatrixRotationQuaternion(&mx, &qx);
    MatrixRotationQuaternion(&mz, &qz);
    const Quaternion product = qx * qz;
    ExpectNear(*MatrixRotationQuaternion(&fromQuaternion, &product), mx * mz);
}

TEST(MathQuaternion, FromMatrixRoundTripsEveryBranch) {
    // A half-turn about one axis gives trace -1 with only that axis's diagonal entry positive, one
    // such case per axis. The first and last sets are general rotations.
    const float angles[][3] = {{0.3f, 0.2f, 0.1f}, {kPi, 0, 0}, {0, kPi, 0}, {0, 0, kPi}, {2.9f, -2.8f, 1.7f}};
    for (const auto& a : angles) {
        Matrix m, back;
        Quaternion q;
        MatrixRotationYawPitchRoll(&m, a[0], a[1], a[2]);
        QuaternionRotationMatrix(&q, &m);
        EXPECT_NEAR(QuaternionLength(&q), 1.0f, 1e-4f);
        // Since q and -q give the same rotation, the round trip compares matrices rather than
        // quaternions.
        ExpectNear(*MatrixRotationQuaternion(&back, &q), m, 1e-4f);
    }
}

TEST(MathMatrix, DecomposeRebuildsScaleRotationTranslation) {
    struct Case {
        Vector3 scale;
        float yaw, pitch, roll;
        Vector3 translation;
    };
    const Case cases[] = {
        {{1, 1, 1}, 0, 0, 0, {0, 0, 0}},
        {{2, 0.5f, 3}, 0.7f, -0.4f, 2.1f, {4, -5, 6}},
        {{-1, 2, 2}, kPi / 2, 0, 0, {1, 2, 3}},  // a mirror comes back as a negative x scale
    };
    for (const Case& c : cases) {
        Matrix s, r, t;
        MatrixScaling(&s, c.scale.x, c.scale.y, c.scale.z);
        MatrixRotationYawPitchRoll(&r, c.yaw, c.pitch, c.roll);
        MatrixTranslation(&t, c.translation.x, c.translation.y, c.translation.z);
        // Scale, then rotate, then translate is the same order in which the returned parts are
        // rebuilt below.
        const Matrix m = s * r * t;
        Vector3 scale, translation;
        Quaternion rotation;
        ASSERT_EQ(MatrixDecompose(&scale, &rotation, &translation, &m), D3D_OK);
        ExpectNear(scale, c.scale, 1e-4f);
        ExpectNear(translation, c.translation);
        MatrixScaling(&s, scale.x, scale.y, scale.z);
        MatrixRotationQuaternion(&r, &rotation);
        // Rebuilding from the returned parts checks that the scale signs and the rotation are
        // consistent with each other, not just each one alone.
        ExpectNear(s * r * t, m, 1e-4f);
    }
    Matrix flat;
    MatrixScaling(&flat, 1, 0, 1);
    Vector3 scale, translation;
    Quaternion rotation;
    // A zero scale on one axis can't be split, so the call fails, yet the rotation is still set to
    // the identity quaternion (0, 0, 0, 1).
    EXPECT_EQ(MatrixDecompose(&scale, &rotation, &translation, &flat), D3DERR_INVALIDCALL);
    EXPECT_EQ(rotation, Quaternion(0, 0, 0, 1));
}

TEST(MathQuaternion, SlerpTakesTheShortArc) {
    Quaternion identity, quarter, half, expected;
    const Vector3 y(0, 1, 0);
    QuaternionIdentity(&identity);
    QuaternionRotationAxis(&quarter, &y, kPi / 2);
    QuaternionRotationAxis(&expected, &y, kPi / 4);
    QuaternionSlerp(&half, &identity, &quarter, 0.5f);
    // Halfway between the identity and a quarter turn is an eighth turn, and a dot product of 1
    // means the same unit quaternion.
    EXPECT_NEAR(QuaternionDot(&half, &expected), 1.0f, kEps);
    const Quaternion negated = -quarter;
    QuaternionSlerp(&half, &identity, &negated, 0.5f);
    // Negating the quaternion leaves the rotation unchanged, so the result must still be an eighth
    // turn, possibly with its sign flipped.
    EXPECT_NEAR(std::fabs(QuaternionDot(&half, &expected)), 1.0f, kEps);
    QuaternionSlerp(&half, &identity, &identity, 0.3f);
    // With equal inputs the angle between them is zero, and the result must still be the identity.
    EXPECT_NEAR(half.w, 1.0f, kEps);
    Quaternion zero(0, 0, 0, 0);
    // A zero quaternion stays zero instead of becoming NaN.
    EXPECT_EQ(*QuaternionNormalize(&zero, &zero), Quaternion(0, 0, 0, 0));
}

TEST(MathColor, PackedConversionClampsAndRounds) {
    // The packed value is 0xAARRGGBB: alpha 0x80, red 0xFF, green 0x40, blue 0.
    const Color c(0x80FF4000u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 64 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    EXPECT_EQ(static_cast<DWORD>(c), 0x80FF4000u);
    // Channels are clamped to [0, 1] and rounded, so 0.5 x 255 = 127.5 becomes 0x80.
    EXPECT_EQ(static_cast<DWORD>(Color(2.0f, -1.0f, 0.5f, 1.0f)), 0xFFFF0080u);
    // A NaN channel packs as 0.
    EXPECT_EQ(static_cast<DWORD>(Color(NAN, 0, 0, 1)), 0xFF000000u);

    Color mix;
    const Color black(0, 0, 0, 0), white(1, 1, 1, 1);
    // A quarter of the way from 0 to 1 is 0.25 in every channel.
    ColorLerp(&mix, &black, &white, 0.25f);
    EXPECT_FLOAT_EQ(mix.g, 0.25f);
    EXPECT_FLOAT_EQ((white * 0.5f + black).a, 0.5f);
}

}  // namespace
}  // namespace gfx
