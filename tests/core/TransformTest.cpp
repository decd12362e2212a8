#include "Transform.h"
#include <gtest/gtest.h>
#include <cmath>
#include <string>

using G3D::Matrix3;
using G3D::Matrix4;
using G3D::Vector3;
using G3D::Vector4;

namespace {

constexpr float kPi = 3.14159265358979f;

Vector3 apply(const Matrix4& m, const Vector3& p) {
    const Vector4 r = m * Vector4(p, 1.0f);
    return Vector3(r.x, r.y, r.z);
}

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Matrix3 rx(float a) { return Matrix3::fromAxisAngle(Vector3::unitX(), a); }
Matrix3 ry(float a) { return Matrix3::fromAxisAngle(Vector3::unitY(), a); }
Matrix3 rz(float a) { return Matrix3::fromAxisAngle(Vector3::unitZ(), a); }

const TransformRotationOrder kOrders[] = {TransformRotationOrderXYZ, TransformRotationOrderXZY,
                                          TransformRotationOrderYZX, TransformRotationOrderYXZ,
                                          TransformRotationOrderZXY, TransformRotationOrderZYX};

} // namespace

TEST(Transform, FreshIsIdentity) {
    Transform t;
    EXPECT_TRUE(t.matrix().fuzzyEq(Matrix4::identity(), 0.0f));
    EXPECT_EQ(t.scale(), Vector3(1, 1, 1));
    EXPECT_EQ(t.rotationOrder(), TransformRotationOrderXYZ);
}

// Each order is checked against axis rotations composed by hand, so a
// swapped build function cannot hide behind its own decomposition.
TEST(Transform, OrdersComposeAxisRotationsInLetterOrder) {
    const float x = 0.3f, y = -0.7f, z = 1.1f;
    struct Case {
        TransformRotationOrder order;
        const char* name;
        Matrix3 expected;
    } cases[] = {
        {TransformRotationOrderXYZ, "XYZ", rz(z) * ry(y) * rx(x)},
        {TransformRotationOrderXZY, "XZY", ry(y) * rz(z) * rx(x)},
        {TransformRotationOrderYZX, "YZX", rx(x) * rz(z) * ry(y)},
        {TransformRotationOrderYXZ, "YXZ", rz(z) * rx(x) * ry(y)},
        {TransformRotationOrderZXY, "ZXY", ry(y) * rx(x) * rz(z)},
        {TransformRotationOrderZYX, "ZYX", rx(x) * ry(y) * rz(z)},
    };
    for (const Case& c : cases) {
        Transform t;
        t.setRotationOrder(c.order, false);
        t.setRotation(Vector3(x, y, z));
        Matrix3 m;
        t.rotation(m);
        EXPECT_TRUE(m.fuzzyEq(c.expected, 1e-5f)) << c.name;
        std::string s;
        t.rotationOrderString(s);
        EXPECT_EQ(s, c.name);
    }
}

TEST(Transform, MatrixRoundTripForEveryOrder) {
    const Matrix3 target = rz(0.4f) * rx(-1.2f) * ry(2.5f);
    for (TransformRotationOrder order : kOrders) {
        Transform t;
        t.setRotationOrder(order, false);
        t.setRotation(target);
        Matrix3 back;
        t.rotation(back);
        EXPECT_TRUE(back.fuzzyEq(target, 1e-5f)) << order;
    }
}

TEST(Transform, ChangingOrderKeepsOrientationOnlyWhenAsked) {
    const Vector3 angles(0.5f, -0.25f, 1.0f);
    for (TransformRotationOrder from : kOrders) {
        for (TransformRotationOrder to : kOrders) {
            Transform kept;
            kept.setRotationOrder(from, false);
            kept.setRotation(angles);
            Matrix3 before;
            kept.rotation(before);
            kept.setRotationOrder(to, true);
            Matrix3 after;
            kept.rotation(after);
            EXPECT_TRUE(after.fuzzyEq(before, 1e-5f)) << from << "->" << to;

            Transform moved;
            moved.setRotationOrder(from, false);
            moved.setRotation(angles);
            moved.setRotationOrder(to, false);
            EXPECT_EQ(moved.rotation(), angles);
            EXPECT_EQ(moved.rotationOrder(), to);
        }
    }
}

TEST(Transform, UnknownOrderLeavesOutputsAlone) {
    for (int32_t value : {-1, 6, 1000}) {
        Transform t;
        t.setRotation(Vector3(0.1f, 0.2f, 0.3f));
        t.setRotationOrder(TransformRotationOrder(value), false);
        Matrix3 m = Matrix3::fromDiagonal(Vector3(7, 7, 7));
        t.rotation(m);
        EXPECT_EQ(m, Matrix3::fromDiagonal(Vector3(7, 7, 7)));
        std::string s = "keep";
        t.rotationOrderString(s);
        EXPECT_EQ(s, "keep");
        t.setRotation(rx(1.0f));
        EXPECT_EQ(t.rotation(), Vector3(0, 0, 0));
        // The matrix must still be finite: no rotation part at all.
        const Matrix4 local = t.matrix();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(local[r][c]));
    }
}

TEST(Transform, MatrixWithoutPivotsIsTranslationRotationScale) {
    Transform t;
    t.setTranslation(Vector3(1, 2, 3));
    t.setRotation(Vector3(0.2f, 0.4f, -0.6f));
    t.setScale(Vector3(2, 3, 4));
    Matrix3 r;
    t.rotation(r);
    const Matrix4 expected = Matrix4::translation(Vector3(1, 2, 3)) * Matrix4(r, Vector3()) * Matrix4::scale(2, 3, 4);
    EXPECT_TRUE(t.matrix().fuzzyEq(expected, 1e-5f));
}

TEST(Transform, PivotsStayInPlace) {
    Transform scaled;
    scaled.setScalePivotPoint(Vector3(1, 0, 0));
    scaled.setScale(Vector3(2, 2, 2));
    expectNear(apply(scaled.matrix(), Vector3(1, 0, 0)), Vector3(1, 0, 0));
    expectNear(apply(scaled.matrix(), Vector3(2, 0, 0)), Vector3(3, 0, 0));

    Transform turned;
    turned.setRotationPivotPoint(Vector3(0, 0, 5));
    turned.setRotation(Vector3(0, kPi / 2, 0));
    expectNear(apply(turned.matrix(), Vector3(0, 0, 5)), Vector3(0, 0, 5));
    // One unit along +Z from the pivot turns onto +X about Y.
    expectNear(apply(turned.matrix(), Vector3(0, 0, 6)), Vector3(1, 0, 5));

    // Pivot translations come after their pivot is restored.
    Transform shifted;
    shifted.setRotationPivotPoint(Vector3(0, 0, 5));
    shifted.setRotationPivotTranslation(Vector3(0, 1, 0));
    shifted.setScalePivotTranslation(Vector3(0, 0, 2));
    shifted.setTranslation(Vector3(10, 0, 0));
    expectNear(apply(shifted.matrix(), Vector3(0, 0, 0)), Vector3(10, 1, 2));
}

TEST(Transform, CopiesDoNotShare) {
    Transform a;
    a.setTranslation(Vector3(1, 1, 1));
    Transform b(a);
    b.setTranslation(Vector3(2, 2, 2));
    Transform c;
    c = a;
    c.setScale(Vector3(5, 5, 5));
    EXPECT_EQ(a.translation(), Vector3(1, 1, 1));
    EXPECT_EQ(a.scale(), Vector3(1, 1, 1));
    EXPECT_EQ(c.translation(), Vector3(1, 1, 1));
}

TEST(Transform, ApplyTranslationAndUniformScale) {
    Transform t;
    t.setTranslation(Vector3(1, 2, 3));
    t.setRotation(Vector3(0.3f, 0, 0));
    t.setScale(Vector3(1, 2, 1));
    EXPECT_TRUE(t.transform(Matrix4::translation(Vector3(5, 0, -1))));
    expectNear(t.translation(), Vector3(6, 2, 2));
    expectNear(t.rotation(), Vector3(0.3f, 0, 0));
    expectNear(t.scale(), Vector3(1, 2, 1));

    Transform s;
    s.setTranslation(Vector3(1, 2, 3));
    s.setScale(Vector3(1, 3, 1));
    EXPECT_TRUE(s.transform(Matrix4::scale(2.0f)));
    expectNear(s.scale(), Vector3(2, 6, 2));
    expectNear(s.translation(), Vector3(2, 4, 6));
    expectNear(s.rotation(), Vector3(0, 0, 0));
}

// Without shear in m's linear part times the rotation, applying m must give
// exactly m times the old matrix, whatever the order. A scaling m also scales
// the distance to a rotation pivot, so that case runs with the pivot at zero.
TEST(Transform, ApplyComposesWithCurrentMatrix) {
    const Matrix4 turn = Matrix4::translation(Vector3(-2, 4, 1)) * Matrix4(ry(0.8f) * rx(-0.3f), Vector3());
    struct Case {
        Matrix4 m;
        Vector3 pivot;
    } cases[] = {
        {turn, Vector3(0.5f, 0, 1)},
        {turn * Matrix4::scale(1.5f), Vector3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        for (TransformRotationOrder order : kOrders) {
            Transform t;
            t.setRotationOrder(order, false);
            t.setRotation(Vector3(0.2f, -0.5f, 0.9f));
            t.setScale(Vector3(1, 2, 3));
            t.setTranslation(Vector3(3, -1, 2));
            t.setRotationPivotPoint(c.pivot);
            t.setRotationPivotTranslation(Vector3(0, 1, 0));
            const Matrix4 before = t.matrix();
            EXPECT_TRUE(t.transform(c.m));
            EXPECT_TRUE(t.matrix().fuzzyEq(c.m * before, 1e-4f)) << order << "\n"
                                                                 << t.matrix().toString() << "\n"
                                                                 << (c.m * before).toString();
            EXPECT_EQ(t.rotationOrder(), order);
        }
    }
}

TEST(Transform, ApplyRefusesCollapsedAxis) {
    Transform t;
    t.setTranslation(Vector3(1, 2, 3));
    t.setScale(Vector3(2, 2, 2));
    const Matrix4 before = t.matrix();
    EXPECT_FALSE(t.transform(Matrix4::scale(1, 0, 1)));
    EXPECT_TRUE(t.matrix().fuzzyEq(before, 0.0f));
}
