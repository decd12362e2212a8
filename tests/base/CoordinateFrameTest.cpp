/*
 * Checks the geometry of CoordinateFrame, with its plane transform, and of Quat against values
 * worked out by hand. A frame applies scale, then rotation, then translation; the tests follow
 * that order through points, products, matrices and planes, and pin where scale is left out: in
 * the inverse, the binary form and the Any form. lookAt is tried on its degenerate directions, and
 * quaternions on half turns and on the choice of the shorter way.
 */
#include "G3D/Any.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix4.h"
#include "G3D/Plane.h"
#include "G3D/Quat.h"
#include <gtest/gtest.h>

using namespace G3D;

namespace {

// The limit applies to the length of the difference, not to each component, and is absolute, so
// larger coordinates need a larger eps.
void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f, const std::string& what = "") {
    EXPECT_LE((a - b).length(), eps) << what << " got " << a.toString() << " want " << b.toString();
}

std::vector<uint8> serialized(const CFrame& f) {
    BinaryOutput b;
    f.serialize(b);
    return std::vector<uint8>(b.getCArray(), b.getCArray() + b.size());
}

} // namespace

TEST(CoordinateFrame, ScaleAppliesBeforeRotationAndTranslation) {
    const CFrame f(Matrix3::identity(), Vector3(10, 0, 0), Vector3(2, 2, 2));
    // 1 * 2 + 10 = 12; scaling after the translation would give 22.
    EXPECT_EQ(f.pointToWorldSpace(Vector3(1, 0, 0)), Vector3(12, 0, 0));
    // The inverse undoes rotation and translation only.
    const CFrame inv = f.inverse();
    EXPECT_EQ(inv.scale, Vector3(1, 1, 1));
    // 12 - 10 = 2, not the 1 it started from: for a scaled frame the inverse does not lead back to
    // the original point.
    EXPECT_EQ(inv.pointToWorldSpace(Vector3(12, 0, 0)), Vector3(2, 0, 0));

    const CFrame turned(Matrix3::fromAxisAngle(Vector3::unitZ(), 1.5707964f), Vector3(0, 0, 1), Vector3(3, 1, 1));
    // x is stretched to 3, a quarter turn about Z carries it onto y, and the translation adds 1 in
    // z.
    expectNear(turned.pointToWorldSpace(Vector3(1, 0, 0)), Vector3(0, 3, 1));
    EXPECT_TRUE(turned.toMatrix4().fuzzyEq(Matrix4::translation(0, 0, 1) * Matrix4(turned.rotation, Vector3()) *
                                           Matrix4::scale(3, 1, 1)));
    // The 1 is the homogeneous w, which makes the translation count.
    expectNear(turned.toMatrix4().homoMul(Vector3(1, 2, 3), 1), turned.pointToWorldSpace(Vector3(1, 2, 3)));
}

TEST(CoordinateFrame, ProductCarriesBothScales) {
    const CFrame a(Matrix3::identity(), Vector3(1, 0, 0), Vector3(2, 1, 1));
    const CFrame b(Matrix3::identity(), Vector3(0, 1, 0), Vector3(1, 3, 1));
    const CFrame ab = a * b;
    expectNear(ab.scale, Vector3(2, 3, 1));
    // The outer frame acts on the inner translation too: (0, 1, 0) scaled by (2, 1, 1) stays as it
    // is, then (1, 0, 0) is added.
    expectNear(ab.translation, Vector3(1, 1, 0));
    const Vector3 p(0.5f, -1, 2);
    expectNear(ab.pointToWorldSpace(p), a.pointToWorldSpace(b.pointToWorldSpace(p)));

    // Rotated frames: the product still composes as the matrices do.
    const CFrame r1(Matrix3::fromEulerAnglesXYZ(0.3f, 0.1f, -0.2f), Vector3(1, 2, 3), Vector3(2, 2, 2));
    const CFrame r2(Matrix3::fromEulerAnglesZXY(-0.5f, 0.4f, 1.0f), Vector3(-1, 0, 4));
    expectNear((r1 * r2).pointToWorldSpace(p), r1.pointToWorldSpace(r2.pointToWorldSpace(p)), 1e-4f);
}

TEST(CoordinateFrame, StoredFormsLeaveScaleOut) {
    CFrame plain = CFrame::fromXYZYPRDegrees(1, 2, 3, 30, -20, 10);
    CFrame scaled = plain;
    scaled.scale = Vector3(2, 2, 2);
    EXPECT_EQ(serialized(plain), serialized(scaled));
    // Twelve floats of 4 bytes: nine for the rotation and three for the translation.
    EXPECT_EQ(serialized(plain).size(), 48u);
    EXPECT_EQ(plain.toAny(), scaled.toAny());

    // Row-major rotation, then translation.
    const std::vector<uint8> bytes = serialized(CFrame(Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12)));
    BinaryInput in(bytes.data(), int64(bytes.size()), G3D_LITTLE_ENDIAN);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(in.readFloat32(), float(i));

    BinaryInput back(serialized(scaled).data(), 48, G3D_LITTLE_ENDIAN);
    // Starts with a scale of 5, which is neither the 2 of the frame that was stored nor the scale
    // of plain, with which the result is compared.
    CFrame read(Matrix3::identity(), Vector3(), Vector3(5, 5, 5));
    read.deserialize(back);
    EXPECT_EQ(read, plain);
}

// Arguments are dropped only from the end. A pitch of 30 with zero yaw keeps the zero and gives
// five arguments, and a roll alone needs all six.
TEST(CoordinateFrame, AnyFormDropsTrailingZeroAngles) {
    const struct {
        CFrame frame;
        int size;
    } cases[] = {
        {CFrame(Vector3(1, 2, 3)), 3},
        {CFrame::fromXYZYPRDegrees(1, 2, 3, 45), 4},
        {CFrame::fromXYZYPRDegrees(1, 2, 3, 0, 30), 5},
        {CFrame::fromXYZYPRDegrees(0, 0, 0, 0, 0, -60), 6},
    };
    for (const auto& c : cases) {
        const Any a = c.frame.toAny();
        EXPECT_EQ(a.name(), "CFrame::fromXYZYPRDegrees");
        EXPECT_EQ(a.size(), c.size) << c.frame.toString();
        // The angles are recomputed from the matrix and turned back into one, so the comparison
        // allows a small error.
        const CFrame back(a);
        EXPECT_TRUE(back.fuzzyEq(c.frame, 1e-5f)) << back.toString() << " vs " << c.frame.toString();
    }

    // Other forms the reader takes.
    Any table(Any::TABLE, "CFrame");
    table["rotation"] = Matrix3::fromAxisAngle(Vector3::unitY(), 0.5f).toAny();
    table["translation"] = Vector3(4, 5, 6).toAny("Point3");
    const CFrame fromTable(table);
    EXPECT_TRUE(fromTable.rotation.fuzzyEq(Matrix3::fromAxisAngle(Vector3::unitY(), 0.5f)));
    EXPECT_EQ(fromTable.translation, Vector3(4, 5, 6));
    const CFrame bare(Vector3(7, 8, 9).toAny("Point3"));
    EXPECT_EQ(bare, CFrame(Vector3(7, 8, 9)));
    // An Any with a name the reader does not know is refused with ParseError.
    EXPECT_THROW(CFrame(Any(Any::ARRAY, "Vector2")), ParseError);
}

TEST(CoordinateFrame, LookAt) {
    const Vector3 up = Vector3::unitY();
    CFrame f(Vector3(20, 20, 20));
    f.lookAt(Vector3(0, 0, 0), up, false);
    expectNear(f.lookVector(), Vector3(-1, -1, -1).direction());
    EXPECT_NEAR(f.rightVector().y, 0.0f, 1e-6f) << "right stays level";
    EXPECT_GT(f.upVector().y, 0.0f);
    EXPECT_TRUE(f.rotation.isOrthonormal());
    // Orthonormal axes could still be mirrored; a determinant of +1 rules that out.
    EXPECT_NEAR(f.rotation.determinant(), 1.0f, 1e-5f);

    // Looking straight down: the up vector is swapped for X.
    CFrame down(Vector3(0, 10, 0));
    // The view runs along the up vector here, so the two give no direction for the right axis.
    down.lookAt(Vector3(0, 0, 0), up, false);
    expectNear(down.lookVector(), -up);
    expectNear(down.upVector(), Vector3::unitX());

    // keepRight: the right axis survives as far as it is perpendicular.
    CFrame tilted(Matrix3::fromAxisAngle(Vector3::unitZ(), 0.4f), Vector3(0, 0, 5));
    const Vector3 oldRight = tilted.rightVector();
    // The view along -Z is perpendicular to the tilted right axis, which therefore survives whole.
    // Following up instead would have made it level.
    tilted.lookAt(Vector3(0, 0, 0), up, true);
    expectNear(tilted.lookVector(), Vector3(0, 0, -1));
    expectNear(tilted.rightVector(), oldRight);

    // keepRight with the right axis along the new view: falls back to up.
    CFrame sideways(Vector3(0, 0, 0));
    // The old right axis is X, the same as the new view, so nothing perpendicular remains of it.
    sideways.lookAt(Vector3(10, 0, 0), up, true);
    expectNear(sideways.lookVector(), Vector3::unitX());
    expectNear(sideways.upVector(), up);
}

TEST(CoordinateFrame, PlaneToWorldSpaceUsesScale) {
    const CFrame f(Matrix3::identity(), Vector3(0, 1, 0), Vector3(1, 2, 1));
    const Plane p(Vector3(1, 1, 0), Vector3(1, 0, 0)); // x + y = 1
    // Scaling y by 2 turns x + y = 1 into x + y / 2 = 1, and moving up by 1 makes it x + y / 2 =
    // 1.5. The normal thus goes with the inverse scale: (0, 1, 0) lands on (0, 3, 0), which fits.
    const Plane w = f.toWorldSpace(p);
    // Points on the plane stay on it after the frame.
    for (const Vector3& q : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0.5f, 0.5f, 3)})
        EXPECT_NEAR(w.distance(f.pointToWorldSpace(q)), 0.0f, 1e-5f);
}

TEST(Quat, MatrixRoundTripAndSlerp) {
    // At or near a half turn the quaternion's w is close to zero, so the conversion cannot divide
    // by it and has to start from x, y or z. The axes make each of these the largest in turn, and
    // (1, 1, 0) ties two of them.
    const Matrix3 rotations[] = {
        Matrix3::identity(),
        Matrix3::fromEulerAnglesXYZ(0.3f, -1.2f, 2.0f),
        Matrix3::fromAxisAngle(Vector3::unitX(), 3.14159265f),
        Matrix3::fromAxisAngle(Vector3::unitY(), 3.14159265f),
        Matrix3::fromAxisAngle(Vector3::unitZ(), 3.1f),
        Matrix3::fromAxisAngle(Vector3(1, 1, 0), 2.9f),
    };
    for (const Matrix3& m : rotations) {
        const Quat q(m);
        EXPECT_TRUE(q.isUnit(1e-5f)) << m.toString();
        // Compared as matrices because q and -q stand for the same rotation.
        EXPECT_TRUE(q.toRotationMatrix().fuzzyEq(m, 1e-5f)) << m.toString();
    }

    // The matrix of an unnormalised quaternion is still a rotation.
    EXPECT_TRUE((Quat(0, 0.6f, 0, 0.8f) * 3.0f).toRotationMatrix().fuzzyEq(Quat(0, 0.6f, 0, 0.8f).toRotationMatrix()));

    const Quat a = Quat::fromAxisAngleRotation(Vector3::unitY(), 0.2f);
    const Quat b = Quat::fromAxisAngleRotation(Vector3::unitY(), 1.0f);
    const Quat mid = a.slerp(-b, 0.5f); // -b is b: must take the short way
    Vector3 axis;
    float angle;
    mid.toAxisAngleRotation(axis, angle);
    // Halfway between 0.2 and 1.0. Interpolating towards -b without flipping its sign would end
    // half a turn away from this.
    EXPECT_NEAR(angle, 0.6f, 1e-5f);
    expectNear(axis, Vector3::unitY());
    // Nearly equal rotations go through the normalised lerp.
    EXPECT_TRUE(a.slerp(a, 0.3f).isUnit());
}
