/*
 * Builds, combines and takes apart 3 x 3 rotations and general linear maps. The Euler conversions
 * share one pair of helpers, driven by a small table of axis orders, while fromFromTo and the
 * axis-angle extraction go through Quat. Products and sums are computed into a new matrix, so an
 * operand may also receive the result. Two different notions of equality and of failure live here:
 * exact or within a tolerance, and a false return or a zero matrix.
 */
#include "G3D/Matrix3.h"
#include "G3D/Any.h"
#include "G3D/Quat.h"
#include "G3D/stringutils.h"
#include <cmath>

namespace G3D {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;

// The three axes of a Tait-Bryan order; sign is +1 for the cyclic orders
// (XYZ, YZX, ZXY) and -1 for the others.
struct EulerOrder {
    // A permutation of 0, 1, 2 that indexes rows and columns directly; XZY is 0, 2, 1 with sign
    // -1.
    int i, j, k;
    float sign;
};

// Positive angles turn y towards z, z towards x and x towards y for axes 0, 1 and 2, which is why
// axis 1 has its minus sign below the diagonal. Values other than 0 and 1 mean z.
Matrix3 axisRotation(int axis, float a) {
    const float c = std::cos(a), s = std::sin(a);
    switch (axis) {
        case 0: return {1, 0, 0, 0, c, -s, 0, s, c};
        case 1: return {c, 0, s, 0, 1, 0, -s, 0, c};
        default: return {c, -s, 0, s, c, 0, 0, 0, 1};
    }
}

// On a column vector the rightmost factor acts first: c turns about axis k before b and a apply.
Matrix3 fromEuler(const EulerOrder& o, float a, float b, float c) {
    return axisRotation(o.i, a) * axisRotation(o.j, b) * axisRotation(o.k, c);
}

// Closed forms for R = R_i(a) R_j(b) R_k(c): m[i][k] = sign * sin(b).
bool toEuler(const Matrix3& m, const EulerOrder& o, float& a, float& b, float& c) {
    const float s = o.sign;
    const float sb = s * m[o.i][o.k];
    // Rounding can push sb slightly past 1, where asin has no value, so the ends go to the locked
    // branch. Strictly inside, cos(b) is positive and cancels out of both atan2 calls.
    if (sb < 1.0f && sb > -1.0f) {
        a = std::atan2(-s * m[o.j][o.k], m[o.k][o.k]);
        b = std::asin(sb);
        c = std::atan2(-s * m[o.i][o.j], m[o.i][o.i]);
        return true;
    }
    // Gimbal lock: only a combination of a and c is defined; c is set to 0
    // and column j then is R_i(a) applied to axis j.
    b = sb >= 1.0f ? kHalfPi : -kHalfPi;
    // For XYZ with a = 0.3, b = 90 degrees and c = 0.2 the outer turns act about the same axis;
    // this gives a = 0.5, which with c = 0 rebuilds the same matrix.
    a = std::atan2(s * m[o.k][o.j], m[o.j][o.j]);
    c = 0.0f;
    return false;
}

constexpr EulerOrder XYZ{0, 1, 2, 1}, XZY{0, 2, 1, -1}, YXZ{1, 0, 2, -1}, YZX{1, 2, 0, 1}, ZXY{2, 0, 1, 1},
    ZYX{2, 1, 0, -1};

} // namespace

const Matrix3& Matrix3::identity() {
    static const Matrix3 m(1, 0, 0, 0, 1, 0, 0, 0, 1);
    return m;
}

const Matrix3& Matrix3::zero() {
    static const Matrix3 m(0, 0, 0, 0, 0, 0, 0, 0, 0);
    return m;
}

Matrix3 Matrix3::fromColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2) {
    return {c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z};
}

Matrix3 Matrix3::fromRows(const Vector3& r0, const Vector3& r1, const Vector3& r2) {
    return {r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z};
}

Matrix3 Matrix3::fromDiagonal(const Vector3& d) { return {d.x, 0, 0, 0, d.y, 0, 0, 0, d.z}; }

Matrix3::Matrix3(const Quat& q) { *this = q.toRotationMatrix(); }

Matrix3::Matrix3(const Any& any) {
    // The named identity has to return before the check for nine numbers. It is accepted with and
    // without parentheses.
    if (any.type() == Any::ARRAY && (any.name() == "Matrix3::identity" || any.name() == "Matrix3::identity()")) {
        *this = identity();
        return;
    }
    any.verifyName("Matrix3");
    any.verifyType(Any::ARRAY);
    any.verifySize(9);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) elt[r][c] = float(any[r * 3 + c].number());
}

// Appends row by row, the order in which the constructor from Any reads the numbers back.
Any Matrix3::toAny() const {
    Any a(Any::ARRAY, "Matrix3");
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a.append(Any(elt[r][c]));
    return a;
}

void Matrix3::setRow(int r, const Vector3& v) {
    elt[r][0] = v.x;
    elt[r][1] = v.y;
    elt[r][2] = v.z;
}

void Matrix3::setColumn(int c, const Vector3& v) {
    elt[0][c] = v.x;
    elt[1][c] = v.y;
    elt[2][c] = v.z;
}

// Exact comparison: a NaN element makes a matrix unequal even to itself.
bool Matrix3::operator==(const Matrix3& o) const {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (elt[r][c] != o.elt[r][c]) return false;
    return true;
}

Matrix3 Matrix3::operator+(const Matrix3& o) const {
    Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.elt[r][c] = elt[r][c] + o.elt[r][c];
    return m;
}

Matrix3 Matrix3::operator-(const Matrix3& o) const { return *this + o * -1.0f; }

Matrix3 Matrix3::operator*(const Matrix3& o) const {
    Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.elt[r][c] = elt[r][0] * o.elt[0][c] + elt[r][1] * o.elt[1][c] + elt[r][2] * o.elt[2][c];
    return m;
}

Matrix3 Matrix3::operator*(float s) const {
    Matrix3 m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.elt[r][c] = elt[r][c] * s;
    return m;
}

Matrix3 Matrix3::transpose() const {
    return {elt[0][0], elt[1][0], elt[2][0], elt[0][1], elt[1][1], elt[2][1], elt[0][2], elt[1][2], elt[2][2]};
}

float Matrix3::determinant() const {
    return elt[0][0] * (elt[1][1] * elt[2][2] - elt[1][2] * elt[2][1]) -
           elt[0][1] * (elt[1][0] * elt[2][2] - elt[1][2] * elt[2][0]) +
           elt[0][2] * (elt[1][0] * elt[2][1] - elt[1][1] * elt[2][0]);
}

// Divides the adjugate by the determinant, which is expanded along the first row from cofactors
// the adjugate's first column already holds. Writing out comes last, so out may be this matrix
// itself.
bool Matrix3::inverse(Matrix3& out, float tolerance) const {
    Matrix3 adj(elt[1][1] * elt[2][2] - elt[1][2] * elt[2][1], elt[0][2] * elt[2][1] - elt[0][1] * elt[2][2],
                elt[0][1] * elt[1][2] - elt[0][2] * elt[1][1], elt[1][2] * elt[2][0] - elt[1][0] * elt[2][2],
                elt[0][0] * elt[2][2] - elt[0][2] * elt[2][0], elt[0][2] * elt[1][0] - elt[0][0] * elt[1][2],
                elt[1][0] * elt[2][1] - elt[1][1] * elt[2][0], elt[0][1] * elt[2][0] - elt[0][0] * elt[2][1],
                elt[0][0] * elt[1][1] - elt[0][1] * elt[1][0]);
    const float det = elt[0][0] * adj.elt[0][0] + elt[0][1] * adj.elt[1][0] + elt[0][2] * adj.elt[2][0];
    // The negated test also turns down a NaN determinant. The tolerance is absolute: a uniform
    // scale of 0.005 has determinant 1.25e-7 and counts as singular at the default.
    if (!(std::fabs(det) > tolerance)) return false;
    out = adj * (1.0f / det);
    return true;
}

Matrix3 Matrix3::inverse(float tolerance) const {
    Matrix3 m = zero();
    // The return value can be ignored, because a failed call leaves m at zero.
    inverse(m, tolerance);
    return m;
}

void Matrix3::orthonormalize() {
    Vector3 c0 = column(0), c1 = column(1), c2 = column(2);
    c0 = c0.direction();
    // c0 must have unit length by now, since c0 * c0.dot(c1) is the projection only then; c2 needs
    // both finished columns in the same way. The first column keeps its direction and the later
    // ones give way. A mirrored basis stays mirrored.
    c1 = (c1 - c0 * c0.dot(c1)).direction();
    c2 = (c2 - c0 * c0.dot(c2) - c1 * c1.dot(c2)).direction();
    setColumn(0, c0);
    setColumn(1, c1);
    setColumn(2, c2);
}

// Holds squared lengths against 1 and pairwise dot products against 0. Handedness plays no part:
// the diagonal (-1, 1, 1) passes as well.
bool Matrix3::isOrthonormal(float eps) const {
    const Vector3 c0 = column(0), c1 = column(1), c2 = column(2);
    return std::fabs(c0.dot(c0) - 1) <= eps && std::fabs(c1.dot(c1) - 1) <= eps && std::fabs(c2.dot(c2) - 1) <= eps &&
           std::fabs(c0.dot(c1)) <= eps && std::fabs(c0.dot(c2)) <= eps && std::fabs(c1.dot(c2)) <= eps;
}

// The limit applies to each element separately, and a NaN in either matrix counts as a difference.
bool Matrix3::fuzzyEq(const Matrix3& o, float eps) const {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(elt[r][c] - o.elt[r][c]) <= eps)) return false;
    return true;
}

Matrix3 Matrix3::fromAxisAngle(const Vector3& axis, float radians) {
    return fromUnitAxisAngle(axis.direction(), radians);
}

// Needs a unit axis, or the result also scales. For u = (0, 0, 1) and a quarter turn, c = 0, s = 1
// and t = 1 give the rows (0, -1, 0), (1, 0, 0), (0, 0, 1), which take x to y.
Matrix3 Matrix3::fromUnitAxisAngle(const Vector3& u, float radians) {
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    return {t * u.x * u.x + c,       t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y,
            t * u.x * u.y + s * u.z, t * u.y * u.y + c,       t * u.y * u.z - s * u.x,
            t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c};
}

void Matrix3::toAxisAngle(Vector3& axis, float& radians) const {
    const Quat q(*this);
    q.toAxisAngleRotation(axis, radians);
}

// Arguments follow the letters of the name, so XZY takes x, z, y; mixing them up still compiles,
// as they are all floats.
Matrix3 Matrix3::fromEulerAnglesXYZ(float x, float y, float z) { return fromEuler(XYZ, x, y, z); }
Matrix3 Matrix3::fromEulerAnglesXZY(float x, float z, float y) { return fromEuler(XZY, x, z, y); }
Matrix3 Matrix3::fromEulerAnglesYXZ(float y, float x, float z) { return fromEuler(YXZ, y, x, z); }
Matrix3 Matrix3::fromEulerAnglesYZX(float y, float z, float x) { return fromEuler(YZX, y, z, x); }
Matrix3 Matrix3::fromEulerAnglesZXY(float z, float x, float y) { return fromEuler(ZXY, z, x, y); }
Matrix3 Matrix3::fromEulerAnglesZYX(float z, float y, float x) { return fromEuler(ZYX, z, y, x); }
bool Matrix3::toEulerAnglesXYZ(float& x, float& y, float& z) const { return toEuler(*this, XYZ, x, y, z); }
bool Matrix3::toEulerAnglesXZY(float& x, float& z, float& y) const { return toEuler(*this, XZY, x, z, y); }
bool Matrix3::toEulerAnglesYXZ(float& y, float& x, float& z) const { return toEuler(*this, YXZ, y, x, z); }
bool Matrix3::toEulerAnglesYZX(float& y, float& z, float& x) const { return toEuler(*this, YZX, y, z, x); }
bool Matrix3::toEulerAnglesZXY(float& z, float& x, float& y) const { return toEuler(*this, ZXY, z, x, y); }
bool Matrix3::toEulerAnglesZYX(float& z, float& y, float& x) const { return toEuler(*this, ZYX, z, y, x); }

// The vectors need not be normalised, as the cosine is divided by both lengths, but neither may be
// zero.
Matrix3 Matrix3::fromFromTo(const Vector3& a, const Vector3& b) {
    const float c = a.dot(b) / std::sqrt(a.squaredLength() * b.squaredLength());
    // Within about 0.26 degrees of parallel the cross product is nearly zero, and k below would
    // divide by it.
    if (c > 0.99999f) return identity();
    if (c < -0.99999f) {
        // Half turn about any axis perpendicular to a.
        Vector3 axis = a.direction().cross(Vector3::unitX());
        // With a along x the first cross product vanishes, so y takes its place.
        if (axis.length() < 1e-5f) axis = a.direction().cross(Vector3::unitY());
        axis = axis.direction();
        return Quat(axis.x, axis.y, axis.z, 0.0f).toRotationMatrix();
    }
    const Vector3 axb = a.cross(b);
    // Scales the cross product to length sin(angle / 2), to go with w = cos(angle / 2). For a = x
    // and b = y, c is 0 and both k and w are 0.7071: a quarter turn about z.
    const float k = std::sqrt(((1.0f - c) * 0.5f) / axb.squaredLength());
    return Quat(axb.x * k, axb.y * k, axb.z * k, std::sqrt((1.0f + c) * 0.5f)).toRotationMatrix();
}

namespace {

// Gives the rotation whose third column points along d and whose second leans towards u as far as
// a right angle to d allows. A zero d becomes z and a zero u becomes y.
Matrix3 align(Vector3 d, Vector3 u) {
    if (d.squaredLength() == 0.0f) d = Vector3::unitZ();
    if (u.squaredLength() == 0.0f) u = Vector3::unitY();
    // With u along d the cross product has no direction, so a perpendicular to d replaces u; the
    // second choice covers d along x.
    if (u.cross(d).squaredLength() == 0.0f) {
        u = d.cross(Vector3::unitX());
        if (u.squaredLength() == 0.0f) u = d.cross(Vector3::unitZ());
    }
    const Vector3 x = u.cross(d);
    return Matrix3::fromColumns(x.direction(), d.cross(x).direction(), d.direction());
}

} // namespace

Matrix3 Matrix3::fromFromToWithUp(const Vector3& a, const Vector3& b, const Vector3& up) {
    if (a.squaredLength() == 0.0f) return identity();
    // A rotation's transpose is its inverse: the right factor takes a to z, the left one z to b.
    // For a = z, b = x, up = y the right factor is the identity and the left has columns -z, y, x.
    return align(b, up) * align(a, Vector3::unitY()).transpose();
}

std::string Matrix3::toString() const {
    return format("[%g, %g, %g; %g, %g, %g; %g, %g, %g]", elt[0][0], elt[0][1], elt[0][2], elt[1][0], elt[1][1],
                  elt[1][2], elt[2][0], elt[2][1], elt[2][2]);
}

} // namespace G3D
