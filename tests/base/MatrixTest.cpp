#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Quat.h"
#include <Imath/ImathMatrix.h>
#include <Imath/ImathMatrixAlgo.h>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

using namespace G3D;

namespace {

constexpr float kPi = 3.14159265358979f;

void expectNear(const Matrix3& a, const Matrix3& b, float eps, const std::string& what = "") {
    EXPECT_TRUE(a.fuzzyEq(b, eps)) << what << "\n  got " << a.toString() << "\n  want " << b.toString();
}

void expectNear(const Vector3& a, const Vector3& b, float eps, const std::string& what = "") {
    EXPECT_LE((a - b).length(), eps) << what << " got " << a.toString() << " want " << b.toString();
}

Matrix3 rotX(float a) { return Matrix3::fromAxisAngle(Vector3::unitX(), a); }
Matrix3 rotY(float a) { return Matrix3::fromAxisAngle(Vector3::unitY(), a); }
Matrix3 rotZ(float a) { return Matrix3::fromAxisAngle(Vector3::unitZ(), a); }

struct EulerOrder {
    const char* name;
    std::function<Matrix3(float, float, float)> build;
    std::function<bool(const Matrix3&, float&, float&, float&)> decompose;
    // The same composition from plain axis rotations, as an independent check.
    std::function<Matrix3(float, float, float)> reference;
};

const std::vector<EulerOrder>& orders() {
    static const std::vector<EulerOrder> o = {
        {"XYZ", Matrix3::fromEulerAnglesXYZ,
         [](const Matrix3& m, float& a, float& b, float& c) { return m.toEulerAnglesXYZ(a, b, c); },
         [](float a, float b, float c) { return rotX(a) * rotY(b) * rotZ(c); }},
        {"XZY", Matrix3::fromEulerAnglesXZY,
         [](const Matrix3& m, float& a, float& b, float& c) { return m.toEulerAnglesXZY(a, b, c); },
         [](float a, float b, float c) { return rotX(a) * rotZ(b) * rotY(c); }},
        {"YXZ", Matrix3::fromEulerAnglesYXZ,
         [](const Matrix3& m, float& a, float& b, float& c) { return m.toEulerAnglesYXZ(a, b, c); },
         [](float a, float b, float c) { return rotY(a) * rotX(b) * rotZ(c); }},
        {"YZX", Matrix3::fromEulerAnglesYZX,
         [](const Matrix3& m, float& a, float& b, float& c) { return m.toEulerAnglesYZX(a, b, c); },
         [](float a, float b, float c) { return rotY(a) * rotZ(b) * rotX(c); }},
        {"ZXY", Matrix3::fromEulerAnglesZXY,
         [](const Matrix3& m, float& a, float& b, float& c) { return m.toEulerAnglesZXY(a, b, c); },
         [](float a, float b, float c) { return rotZ(a) * rotX(b) * rotY(c); }},
        {"ZYX", Matrix3::fromEulerAnglesZYX,
         [](const Matrix3& m, float& a, float& b, float& c) { return m.toEulerAnglesZYX(a, b, c); },
         [](float a, float b, float c) { return rotZ(a) * rotY(b) * rotX(c); }},
    };
    return o;
}

} // namespace

TEST(Matrix3Euler, BuildMatchesAxisRotationProductsAndRoundTrips) {
    const Vector3 angles[] = {
        {0.3f, -0.7f, 1.1f}, {-2.5f, 0.2f, 3.0f}, {1.0f, 1.5f, -1.2f}, {0, 0, 0}, {kPi * 0.9f, -1.4f, -kPi * 0.6f}};
    for (const EulerOrder& o : orders()) {
        for (const Vector3& a : angles) {
            const std::string what = std::string(o.name) + " " + a.toString();
            const Matrix3 m = o.build(a.x, a.y, a.z);
            expectNear(m, o.reference(a.x, a.y, a.z), 1e-5f, what);
            EXPECT_TRUE(m.isOrthonormal()) << what;
            float b0, b1, b2;
            EXPECT_TRUE(o.decompose(m, b0, b1, b2)) << what;
            // Angles with |middle| < pi/2 come back as they went in.
            expectNear(Vector3(b0, b1, b2), a, 2e-4f, what);
        }
    }
}

TEST(Matrix3Euler, GimbalLockReportsFalseWithThirdAngleZero) {
    for (const EulerOrder& o : orders()) {
        for (float mid : {kPi / 2, -kPi / 2}) {
            const std::string what = std::string(o.name) + " middle " + std::to_string(mid);
            const Matrix3 m = o.build(0.4f, mid, 0.9f);
            float a, b, c;
            EXPECT_FALSE(o.decompose(m, a, b, c)) << what;
            EXPECT_EQ(c, 0.0f) << what;
            EXPECT_NEAR(b, mid, 1e-6f) << what;
            // The angles found still describe the same rotation.
            expectNear(o.build(a, b, c), m, 1e-5f, what);
        }
    }
}

TEST(Matrix3, InverseAndSingularMatrices) {
    const Matrix3 m(2, 1, 0, -1, 3, 0.5f, 0.25f, 0, 4);
    expectNear(m * m.inverse(), Matrix3::identity(), 1e-6f);
    expectNear(m.inverse() * m, Matrix3::identity(), 1e-6f);

    // |det| at or below the tolerance gives the zero matrix.
    const Matrix3 singular(1, 2, 3, 2, 4, 6, 0, 1, 1);
    EXPECT_EQ(singular.inverse(), Matrix3::zero());
    const Matrix3 tiny = Matrix3::fromDiagonal(Vector3(1e-3f, 1e-3f, 1e-3f)); // det 1e-9
    EXPECT_EQ(tiny.inverse(), Matrix3::zero());
    EXPECT_NE(tiny.inverse(1e-12f), Matrix3::zero());
    Matrix3 out = Matrix3::identity();
    EXPECT_FALSE(singular.inverse(out));
    EXPECT_EQ(out, Matrix3::identity());
}

TEST(Matrix3, OrthonormalizeIsGramSchmidtOnColumns) {
    Matrix3 m = Matrix3::fromColumns(Vector3(2, 0, 0), Vector3(1, 3, 0), Vector3(1, 1, 5));
    m.orthonormalize();
    // The first column keeps its direction, the second stays in the plane
    // of the first two: with these columns the result is the identity.
    expectNear(m, Matrix3::identity(), 1e-6f);

    Matrix3 skew = Matrix3::fromEulerAnglesXYZ(0.3f, 0.2f, 0.1f) + Matrix3(0.05f, 0, 0.02f, 0, 0.1f, 0, 0.03f, 0, 0);
    const Vector3 c0 = skew.column(0).direction();
    skew.orthonormalize();
    EXPECT_TRUE(skew.isOrthonormal(1e-5f));
    expectNear(skew.column(0), c0, 1e-6f);
    EXPECT_GT(skew.determinant(), 0.0f);
}

TEST(Matrix3, AxisAngleAndFromTo) {
    expectNear(Matrix3::fromAxisAngle(Vector3(0, 0, 5), kPi / 2) * Vector3::unitX(), Vector3::unitY(), 1e-6f);
    expectNear(Matrix3::fromUnitAxisAngle(Vector3::unitY(), kPi / 2) * Vector3::unitZ(), Vector3::unitX(), 1e-6f);

    const Vector3 from(1, 2, 3), to(-2, 0.5f, 1);
    expectNear(Matrix3::fromFromTo(from, to) * from.direction(), to.direction(), 1e-5f);
    // Opposite directions: a half turn.
    expectNear(Matrix3::fromFromTo(Vector3::unitX(), -Vector3::unitX()) * Vector3::unitX(), -Vector3::unitX(), 1e-6f);
    EXPECT_EQ(Matrix3::fromFromTo(Vector3::unitY(), Vector3(0, 2, 0)), Matrix3::identity());

    // No roll: +Y stays as close to `up` as the new direction lets it.
    const Matrix3 r = Matrix3::fromFromToWithUp(Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3::unitY());
    expectNear(r * Vector3(0, 0, 1), Vector3(1, 0, 0), 1e-6f);
    expectNear(r * Vector3::unitY(), Vector3::unitY(), 1e-6f);
    EXPECT_EQ(Matrix3::fromFromToWithUp(Vector3(), Vector3::unitX(), Vector3::unitY()), Matrix3::identity());
}

TEST(Matrix4, InverseTransposeAndProducts) {
    const Matrix4 m = Matrix4::translation(1, -2, 3) *
                          Matrix4(Matrix3::fromEulerAnglesXYZ(0.3f, 1.0f, -0.4f), Vector3()) *
                          Matrix4::scale(2, 0.5f, 3) +
                      Matrix4(0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0.2f, 0, 0.1f, 0);
    EXPECT_TRUE((m * m.inverse()).fuzzyEq(Matrix4::identity(), 1e-5f)) << (m * m.inverse()).toString();
    EXPECT_TRUE((m.inverse() * m).fuzzyEq(Matrix4::identity(), 1e-5f));
    EXPECT_EQ(m.transpose().transpose(), m);
    EXPECT_EQ(m.transpose()[1][3], m[3][1]);
    EXPECT_EQ(Matrix4::scale(1, 2, 3).inverse(), Matrix4::scale(1, 0.5f, 1.0f / 3.0f));
    EXPECT_EQ(Matrix4(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1).inverse(), Matrix4::zero());

    // Column vectors: translation is the fourth column and applies last.
    const Vector4 p = (Matrix4::translation(10, 0, 0) * Matrix4::scale(2)) * Vector4(1, 1, 1, 1);
    EXPECT_EQ(p, Vector4(12, 2, 2, 1));
}

TEST(Matrix4, Projections) {
    // upDirection 1 is glOrtho; -1 mirrors y so 2D rows grow downwards.
    const Matrix4 ortho2D = Matrix4::orthogonalProjection(0, 200, 0, 100, -1, 1, -1.0f);
    expectNear(ortho2D.homoMul(Vector3(0, 0, 0), 1), Vector3(-1, 1, 0), 1e-6f, "2D top-left");
    expectNear(ortho2D.homoMul(Vector3(200, 100, 0), 1), Vector3(1, -1, 0), 1e-6f, "2D bottom-right");
    const Matrix4 ortho3D = Matrix4::orthogonalProjection(-1, 1, -1, 1, 1, 10, 1.0f);
    expectNear(ortho3D.homoMul(Vector3(1, 1, -1), 1), Vector3(1, 1, -1), 1e-6f, "near plane");
    expectNear(ortho3D.homoMul(Vector3(-1, -1, -10), 1), Vector3(-1, -1, 1), 1e-6f, "far plane");

    const Matrix4 persp = Matrix4::perspectiveProjection(-1, 1, -1, 1, 1, 100, 1.0f);
    expectNear(persp.homoMul(Vector3(1, 1, -1), 1), Vector3(1, 1, -1), 1e-5f, "near corner");
    expectNear(persp.homoMul(Vector3(0, 0, -100), 1), Vector3(0, 0, 1), 1e-5f, "far centre");
    const Matrix4 inf = Matrix4::perspectiveProjection(-1, 1, -1, 1, 1, INFINITY, 1.0f);
    EXPECT_EQ(inf[2][2], -1.0f);
    EXPECT_EQ(inf[2][3], -2.0f);
}

namespace {

// Imath works on row vectors: its rows are our columns.
Imath::M44f toImath(const Matrix4& m) {
    Imath::M44f r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[i][j] = m[j][i];
    return r;
}

Matrix4 shear(float xy, float xz, float yz) {
    // Column 1 gets xy of column 0, column 2 gets xz and yz.
    return Matrix4(1, xy, xz, 0, 0, 1, yz, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

} // namespace

TEST(Matrix4Split, ScaleAndShearMatchImath) {
    const Matrix4 rot = Matrix4(Matrix3::fromEulerAnglesZYX(0.7f, -0.3f, 1.2f), Vector3());
    const struct {
        const char* name;
        Matrix4 m;
    } cases[] = {
        {"identity", Matrix4::identity()},
        {"uniform scale", Matrix4::scale(3)},
        {"rotation and scale", Matrix4::translation(4, 5, 6) * rot * Matrix4::scale(2, 0.5f, 7)},
        {"shear", rot * shear(0.5f, -0.25f, 1.5f) * Matrix4::scale(1, 2, 3)},
        {"mirror", rot * Matrix4::scale(-1, 2, 3)},
        {"two mirrors", rot * Matrix4::scale(-2, -1, 0.5f)},
        {"huge", rot * Matrix4::scale(1e20f, 3e19f, 5e20f)},
        {"tiny", rot * Matrix4::scale(1e-20f, 3e-21f, 2e-20f)},
        {"general", Matrix4(0.2f, 1.3f, -0.5f, 9, 2.1f, 0.1f, 0.4f, 8, -0.3f, 0.9f, 1.7f, 7, 0, 0, 0, 1)},
        {"zero column", Matrix4(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"zero matrix", Matrix4::zero()},
        // Imath only refuses columns short enough to overflow; nearly
        // collinear ones split into noise, the same noise on both sides.
        {"collinear columns", Matrix4(1, 2, 0, 0, 1, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        Matrix4 ours = c.m;
        Vector3 s, h;
        const bool ok = ours.extractAndRemoveScalingAndShear(s, h);

        Imath::M44f theirs = toImath(c.m);
        Imath::V3f is, ih;
        const bool iok = Imath::extractAndRemoveScalingAndShear(theirs, is, ih, false);
        ASSERT_EQ(ok, iok) << c.name;
        if (!ok) {
            EXPECT_EQ(ours, c.m) << c.name << ": a failed split leaves the matrix alone";
            continue;
        }
        const float mag = std::max({std::fabs(is.x), std::fabs(is.y), std::fabs(is.z)});
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(s[i], is[i], mag * 1e-5f) << c.name << " scale " << i;
            EXPECT_NEAR(h[i], ih[i], 1e-5f) << c.name << " shear " << i;
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(ours[j][i], theirs[i][j], 1e-5f) << c.name << " m" << j << i;
        }
        if (std::string(c.name) == "collinear columns") continue;
        EXPECT_TRUE(ours.upper3x3().isOrthonormal()) << c.name;
        EXPECT_NEAR(ours.upper3x3().determinant(), 1.0f, 1e-5f) << c.name;
    }
}

TEST(Matrix4Split, ApproxCoordinateFrame) {
    const Matrix3 r = Matrix3::fromEulerAnglesYXZ(0.5f, 0.25f, -1.0f);
    const Matrix4 m = Matrix4::translation(1, 2, 3) * Matrix4(r, Vector3()) * Matrix4::scale(2, 3, 4);
    const CFrame f = m.approxCoordinateFrame();
    expectNear(f.rotation, r, 1e-5f);
    expectNear(f.translation, Vector3(1, 2, 3), 1e-6f);
    expectNear(f.scale, Vector3(2, 3, 4), 1e-5f);
    EXPECT_TRUE(f.toMatrix4().fuzzyEq(m, 1e-5f));

    // A zero column: the unchanged 3x3, orthonormalised, and scale 1. The
    // zero column normalises to zero.
    const Matrix4 flat(2, 0, 0, 5, 0, 0, 0, 6, 0, 0, 3, 7, 0, 0, 0, 1);
    const CFrame g = flat.approxCoordinateFrame();
    EXPECT_EQ(g.scale, Vector3(1, 1, 1));
    EXPECT_EQ(g.translation, Vector3(5, 6, 7));
    EXPECT_EQ(g.rotation, Matrix3(1, 0, 0, 0, 0, 0, 0, 0, 1));
}
