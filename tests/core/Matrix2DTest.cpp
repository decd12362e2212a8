/*
 * These tests pin the conventions of G3D's 3x3 float matrix and the exactness of its conversions.
 * Points are column vectors, so the rightmost factor of a product acts first and the last column
 * holds the translation; SquareToQuad alone is tested for the transposed layout. Exact equality is
 * used where the arithmetic or the copying of bytes allows it, and expectNear or EXPECT_NEAR where
 * trigonometry or division rounds. The decomposition into scale and shear is checked by
 * hand-worked cases and then against Imath.
 */
#include "Matrix2D.h"
#include "G3D/Any.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/ParseError.h"
#include <Imath/ImathMatrix.h>
#include <Imath/ImathMatrixAlgo.h>
#include <gtest/gtest.h>
#include <bit>
#include <cmath>
#include <limits>

using G3D::Matrix2D;
using G3D::Vector2;
using G3D::Vector3;

namespace {

constexpr float kPi = 3.14159265358979f;

// The tolerance is absolute and applies to each element, so it suits matrices whose elements are
// around 1, not very large or very small ones.
void expectNear(const Matrix2D& a, const Matrix2D& b, float tol = 1e-5f) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[r][c], b[r][c], tol) << "element " << r << "," << c;
}

} // namespace

TEST(Matrix2D, ConstructionAndAccessShareOneRowMajorStorage) {
    EXPECT_EQ(Matrix2D(), Matrix2D::zero());
    const float f[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const double d[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Matrix2D m(f);
    EXPECT_EQ(m, Matrix2D(d));
    EXPECT_EQ(m, Matrix2D(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(m[1][2], 6.0f);
    // Row 1, column 2 sits at 1 * 3 + 2 = 5 in the flat array.
    EXPECT_EQ(static_cast<const float*>(m)[5], 6.0f);
    EXPECT_EQ(m.column(2), Vector3(3, 6, 9));
    EXPECT_EQ(m.row(2), Vector3(7, 8, 9));

    // row() is a view: writing through it changes the matrix.
    m.row(1).y = 50;
    EXPECT_EQ(m[1][1], 50.0f);
    // A column is written and a row read, then the other way round, so a mix-up of the two indices
    // could not cancel itself out.
    m.setColumn(0, Vector3(-1, -2, -3));
    EXPECT_EQ(m.row(2), Vector3(-3, 8, 9));
    m.setRow(0, Vector3(10, 11, 12));
    EXPECT_EQ(m.column(2), Vector3(12, 6, 9));

    // The 2x2 part fills the upper left, the vector the last column, and the last row becomes 0,
    // 0, 1.
    Matrix2D t(G3D::Matrix2(1, 2, 3, 4), Vector2(5, 6));
    EXPECT_EQ(t, Matrix2D(1, 2, 5, 3, 4, 6, 0, 0, 1));
    EXPECT_EQ(t.upper2x2(), G3D::Matrix2(1, 2, 3, 4));
    Vector2 off;
    // Despite its name, this call does not move the matrix: it writes the matrix's translation
    // into off.
    t.translate(off);
    EXPECT_EQ(off, Vector2(5, 6));
}

TEST(Matrix2D, PointTransformsUseColumnVectors) {
    // The order cases differ in one thing: scaling first takes (1, 1) to (2, 2) and then (12, 2),
    // while translating first takes it to (11, 1) and then (22, 2). The quarter turn sends (1, 0)
    // to (0, -1), so rotate has -sin in the lower left. In the projective case (4, 6) becomes (4,
    // 6, 2) and is divided by 2.
    struct Case {
        const char* what;
        Matrix2D m;
        Vector2 in, expected;
    } cases[] = {
        {"translation", Matrix2D::translation(3, 4), {1, 1}, {4, 5}},
        {"rotate quarter turn", Matrix2D::rotate(kPi / 2), {1, 0}, {0, -1}},
        {"scale applies before translation", Matrix2D::translation(10, 0) * Matrix2D::scale(2.0f), {1, 1}, {12, 2}},
        {"translation applies before scale", Matrix2D::scale(2.0f) * Matrix2D::translation(10, 0), {1, 1}, {22, 2}},
        {"shear", Matrix2D::shear(0.5f), {2, 4}, {4, 4}},
        {"projective divide", Matrix2D::diagonal(1, 1, 2), {4, 6}, {2, 3}},
        {"non-uniform scale", Matrix2D::scale(Vector2(2, 3)), {1, 1}, {2, 3}},
    };
    for (const Case& c : cases) {
        const Vector2 p = c.m * c.in;
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.what;
    }

    // multiplyAffine ignores the last row, the projective form does not.
    Matrix2D proj = Matrix2D::translation(1, 2);
    // The point (1, 1) now becomes (2, 3, 2): multiplyAffine stops at (2, 3), the Vector2 product
    // divides by 2, and the Vector3 product hands back all three undivided.
    proj[2][2] = 2;
    Vector2 p(1, 1);
    proj.multiplyAffine(p);
    EXPECT_EQ(p, Vector2(2, 3));
    EXPECT_EQ(proj * Vector2(1, 1), Vector2(1, 1.5f));
    EXPECT_EQ(proj * Vector3(1, 1, 1), Vector3(2, 3, 2));
}

TEST(Matrix2D, ArithmeticAndEquality) {
    const Matrix2D a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(a * Matrix2D::identity(), a);
    EXPECT_EQ(Matrix2D::identity() * a, a);
    EXPECT_EQ(a * a, Matrix2D(30, 36, 42, 66, 81, 96, 102, 126, 150));
    EXPECT_EQ(a * 2.0f, a + a);
    EXPECT_EQ(a.transpose(), Matrix2D(1, 4, 7, 2, 5, 8, 3, 6, 9));

    // +0 and -0 are equal; a NaN is equal only to the same bytes.
    Matrix2D negZero = Matrix2D::zero();
    negZero[0][0] = -0.0f;
    EXPECT_EQ(negZero, Matrix2D::zero());
    Matrix2D nan = Matrix2D::identity();
    nan[1][1] = std::numeric_limits<float>::quiet_NaN();
    // Comparing floats element by element would call these unequal, because a NaN never equals
    // itself.
    EXPECT_EQ(nan, Matrix2D(nan));
    Matrix2D otherNan = nan;
    // The minus flips the sign bit, so this is still a NaN but its bytes differ.
    otherNan[1][1] = -std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(nan, otherNan);
    EXPECT_NE(Matrix2D::identity(), Matrix2D::zero());
}

TEST(Matrix2D, InverseReturnsAdjugateWhenSingular) {
    Matrix2D out;
    // Even with a tolerance of 0 a zero determinant counts as singular.
    EXPECT_FALSE(Matrix2D::zero().inverse(out, 0));
    expectNear(Matrix2D::diagonal(2, 4, 1).inverse(0.0001f), Matrix2D::diagonal(0.5f, 0.25f, 1));

    // A rank-1 matrix is singular: the undivided adjugate comes back.
    const Matrix2D singular(1, 2, 0, 2, 4, 0, 0, 0, 1);
    EXPECT_FALSE(singular.inverse(out, 1e-6f));
    // The first element is 4 * 1 - 0 * 0 = 4 and the last 1 * 4 - 2 * 2 = 0. This is no inverse,
    // so callers have to look at the returned flag; the form that returns the matrix gives the
    // same values with no such sign.
    EXPECT_EQ(out, Matrix2D(4, -2, 0, -2, 1, 0, 0, 0, 0));
    EXPECT_EQ(singular.inverse(1e-6f), out);

    // Tolerance is inclusive: |det| == tolerance fails.
    EXPECT_FALSE(Matrix2D::diagonal(2, 1, 1).inverse(out, 2.0f));

    const Matrix2D m = Matrix2D::translation(5, -3) * Matrix2D::rotate(0.7f) * Matrix2D::scale(2, 0.5f);
    ASSERT_TRUE(m.inverse(out, 1e-6f));
    expectNear(m * out, Matrix2D::identity());
}

TEST(Matrix2D, RotationReportsTheNegatedAngle) {
    for (float theta : {0.0f, 0.5f, -1.2f, 2.5f}) {
        // Scaling on the right stretches the columns without turning the first one, which for
        // rotate(theta) is a multiple of (cos, -sin). Its angle is -theta whatever the scale. The
        // start value 99 shows that r gets written.
        float r = 99;
        (Matrix2D::rotate(theta) * Matrix2D::scale(3, 0.25f)).rotation(r);
        EXPECT_NEAR(r, -theta, 1e-5f) << theta;
    }
}

TEST(Matrix2D, ExtractScalingAndShearKnownCases) {
    struct Case {
        const char* what;
        Matrix2D m;
        Vector2 scale;
        float shear;
    } cases[] = {
        {"shear then scale", Matrix2D::shear(0.5f) * Matrix2D::scale(2, 3), {2, 3}, 0.5f},
        {"scale then shear", Matrix2D::scale(2, 3) * Matrix2D::shear(0.5f), {2, 3}, 1.0f / 3.0f},
        {"mirror folds into negative y scale", Matrix2D::scale(1, -1), {1, -1}, 0.0f},
    };
    for (const Case& c : cases) {
        Matrix2D m = c.m * Matrix2D::identity();
        // A translation is put in to show that the extraction leaves it alone: afterwards the rest
        // is the identity while 7 and 8 are still there.
        m[0][2] = 7;
        m[1][2] = 8;
        Vector2 s;
        float h = 0;
        ASSERT_TRUE(m.extractAndRemoveScalingAndShear(s, h)) << c.what;
        EXPECT_NEAR(s.x, c.scale.x, 1e-5f) << c.what;
        EXPECT_NEAR(s.y, c.scale.y, 1e-5f) << c.what;
        EXPECT_NEAR(h, c.shear, 1e-5f) << c.what;
        expectNear(m, Matrix2D(1, 0, 7, 0, 1, 8, 0, 0, 1));
    }

    // All zero, a first column of zero, and two parallel columns (1, 2) and (2, 4): none leaves
    // two independent directions to take a scale from.
    for (Matrix2D degenerate :
         {Matrix2D::zero(), Matrix2D(0, 1, 0, 0, 1, 0, 0, 0, 1), Matrix2D(1, 2, 0, 2, 4, 0, 0, 0, 1)}) {
        Vector2 s;
        float h;
        EXPECT_FALSE(degenerate.extractAndRemoveScalingAndShear(s, h)) << degenerate.toString();
    }
}

// Imath keeps row vectors, so its rows are our columns and its translation is
// its last row.
TEST(Matrix2D, ExtractScalingAndShearAgreesWithImath) {
    // Chosen to strain the arithmetic: mirrored matrices, scales from 1e-3 to 1e6, elements near
    // 1e-30 whose squares underflow a float, and two columns that are almost parallel.
    const Matrix2D cases[] = {
        Matrix2D::identity(),
        Matrix2D::rotate(0.3f) * Matrix2D::shear(-0.8f) * Matrix2D::scale(4, 0.25f),
        Matrix2D::rotate(-2.9f) * Matrix2D::scale(-2, 3),
        Matrix2D::translation(12, -4) * Matrix2D::rotate(1.1f) * Matrix2D::shear(2.0f) * Matrix2D::scale(1e-3f, 5e-4f),
        Matrix2D::rotate(0.01f) * Matrix2D::scale(1e6f, 3e5f),
        Matrix2D(1, 3, 0, 2, -1, 0, 0, 0, 1),
        Matrix2D(0, 1, 5, 1, 0, 6, 0, 0, 1),
        Matrix2D(1e-30f, 2e-30f, 0, -3e-30f, 1e-30f, 0, 0, 0, 1),
        Matrix2D(0.5f, 0.5f, 0, 0.5f, 0.5f + 1e-4f, 0, 0, 0, 1),
    };
    for (const Matrix2D& c : cases) {
        Imath::M33f im(c[0][0], c[1][0], 0, c[0][1], c[1][1], 0, c[0][2], c[1][2], 1);
        Imath::V2f imScale;
        float imShear = 0;
        // The last argument tells Imath to return false on a degenerate matrix instead of
        // throwing, which makes its result comparable with ours.
        const bool imOk = Imath::extractAndRemoveScalingAndShear(im, imScale, imShear, false);

        Matrix2D m = c;
        Vector2 s;
        float h = 0;
        const bool ok = m.extractAndRemoveScalingAndShear(s, h);
        ASSERT_EQ(ok, imOk) << c.toString();
        if (!ok) continue;
        // The tolerance follows the size of the scale. A fixed 1e-5 would accept anything at 1e-30
        // and be finer than a float can resolve at 1e6.
        EXPECT_NEAR(s.x, imScale.x, std::fabs(imScale.x) * 1e-5f) << c.toString();
        EXPECT_NEAR(s.y, imScale.y, std::fabs(imScale.y) * 1e-5f) << c.toString();
        EXPECT_NEAR(h, imShear, 1e-4f) << c.toString();
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) EXPECT_NEAR(m[j][i], im[i][j], 1e-5f) << c.toString();
        EXPECT_EQ(m[0][2], c[0][2]);
        EXPECT_EQ(m[1][2], c[1][2]);
    }
}

TEST(Matrix2D, SquareToQuadUsesRowVectorLayout) {
    EXPECT_EQ(Matrix2D::SquareToQuad(0, 0, 1, 0, 1, 1, 0, 1), Matrix2D::identity());
    // The corner (10, 20) appears in the last row and not the last column, so this matrix must be
    // transposed before it multiplies a column vector, as is done below.
    EXPECT_EQ(Matrix2D::SquareToQuad(10, 20, 30, 20, 30, 40, 10, 40), Matrix2D(20, 0, 0, 0, 20, 0, 10, 20, 1));
    // Collinear corners give no map.
    EXPECT_EQ(Matrix2D::SquareToQuad(0, 0, 1, 0, 2, 0, 5, 0), Matrix2D::identity());

    // A true projective quad: every corner lands where asked.
    const float q[8] = {10, 10, 110, 20, 90, 80, 5, 60};
    const Matrix2D m = Matrix2D::SquareToQuad(q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7]).transpose();
    // Same order as the arguments: corner i has to land on q[2 * i], q[2 * i + 1].
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        const Vector2 p = m * corners[i];
        EXPECT_NEAR(p.x, q[2 * i], 1e-3f) << i;
        EXPECT_NEAR(p.y, q[2 * i + 1], 1e-3f) << i;
    }
}

TEST(Matrix2D, TextBinaryAndAnyForms) {
    EXPECT_EQ(Matrix2D::identity().toString(), "(1, 0, 0,  0, 1, 0,  0, 0, 1)");

    Matrix2D m(1.5f, -2, 3e-7f, 4, 5, 6, 7, 8, 9);
    m[2][0] = std::bit_cast<float>(0x7fc01234u); // NaN with a payload
    m[2][1] = -0.0f;
    G3D::BinaryOutput out;
    out.setEndian(G3D::G3D_BIG_ENDIAN);
    m.serialize(out);
    ASSERT_EQ(out.size(), 36);
    EXPECT_EQ(out.getCArray()[0], 0x3f); // 1.5f = 0x3fc00000, big-endian
    G3D::BinaryInput in(out.getCArray(), out.size(), G3D::G3D_BIG_ENDIAN);
    Matrix2D back;
    back.deserialize(in);
    // The bytes are compared because == treats -0 and +0 as equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&back, &m, sizeof m), 0);

    const Matrix2D t = Matrix2D::rotate(0.25f) * Matrix2D::translation(3, 4);
    const G3D::Any a = t.toAny();
    EXPECT_EQ(a.name(), "Matrix2D");
    ASSERT_EQ(a.size(), 9);
    // Exact equality, so no element may lose precision on its way through the Any.
    EXPECT_EQ(Matrix2D(a), t);
}

TEST(Matrix2D, AnyOfTheWrongShapeIsRejected) {
    // Besides the exception, its message must contain the fragment, which shows which check fired.
    // An exception of another type is not caught here and fails the test.
    auto expectError = [](const G3D::Any& a, const std::string& fragment) {
        try {
            Matrix2D m(a);
            ADD_FAILURE() << "accepted " << fragment;
        } catch (const G3D::ParseError& e) {
            EXPECT_NE(e.message.find(fragment), std::string::npos) << e.message;
        }
    };
    // Each of the three values is wrong in one respect: this one has nine numbers under another
    // name, the next the right name with eight, and the last a string as its fifth element.
    G3D::Any wrongName(G3D::Any::ARRAY, "Matrix3");
    for (int i = 0; i < 9; ++i) wrongName.append(1.0);
    expectError(wrongName, "Expected Matrix2D constructor");

    G3D::Any short8(G3D::Any::ARRAY, "Matrix2D");
    for (int i = 0; i < 8; ++i) short8.append(1.0);
    expectError(short8, "elements");

    G3D::Any text(G3D::Any::ARRAY, "Matrix2D");
    for (int i = 0; i < 9; ++i) text.append(i == 4 ? G3D::Any("x") : G3D::Any(1.0));
    expectError(text, "Expected type");
}
