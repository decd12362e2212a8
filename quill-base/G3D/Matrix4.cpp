/*
 * Implements 4 x 4 transforms for column vectors: affine matrices, projections, inversion, and the
 * way back to a CoordinateFrame. Translation sits in the last column, and homoMul performs the
 * divide by w that projections need. Inversion and determinant share one double-precision routine.
 * approxCoordinateFrame relies on the scale and shear extraction, which strips the upper 3 x 3
 * block down to a rotation or reports that it cannot.
 */
#include "G3D/Matrix4.h"
#include "G3D/Any.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/stringutils.h"
#include <cfloat>
#include <cmath>

namespace G3D {

Matrix4::Matrix4(const Matrix3& m, const Vector3& t)
    : Matrix4(m[0][0], m[0][1], m[0][2], t.x, m[1][0], m[1][1], m[1][2], t.y, m[2][0], m[2][1], m[2][2], t.z, 0, 0, 0,
              1) {}

Matrix4::Matrix4(const CoordinateFrame& f) {
    const Matrix3& r = f.rotation;
    const Vector3& s = f.scale;
    for (int i = 0; i < 3; ++i) {
        // Scales column j by s[j], so scaling acts before rotation. With x scale 2, a quarter turn
        // about z and translation (5, 0, 0), the point (1, 0, 0) goes to (5, 2, 0).
        for (int j = 0; j < 3; ++j) elt[i][j] = r[i][j] * s[j];
        elt[i][3] = f.translation[i];
        elt[3][i] = 0.0f;
    }
    elt[3][3] = 1.0f;
}

Matrix4::Matrix4(const Any& any) {
    any.verifyName("Matrix4");
    any.verifyType(Any::ARRAY);
    // Sixteen numbers in row order, matching what toAny writes.
    any.verifySize(16);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) elt[r][c] = float(any[r * 4 + c].number());
}

Any Matrix4::toAny() const {
    Any a(Any::ARRAY, "Matrix4");
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a.append(Any(elt[r][c]));
    return a;
}

const Matrix4& Matrix4::identity() {
    // Relies on the default constructor producing the identity.
    static const Matrix4 m;
    return m;
}

const Matrix4& Matrix4::zero() {
    static const Matrix4 m(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return m;
}

Matrix4 Matrix4::translation(const Vector3& v) { return {1, 0, 0, v.x, 0, 1, 0, v.y, 0, 0, 1, v.z, 0, 0, 0, 1}; }

Matrix4 Matrix4::scale(const Vector3& s) { return {s.x, 0, 0, 0, 0, s.y, 0, 0, 0, 0, s.z, 0, 0, 0, 0, 1}; }

// Maps the box to -1..1 on the three axes, looking down -z: z = -n lands on -1 and z = -f on 1.
// The factor up multiplies the whole y row, so -1 flips the picture. Opposite planes must differ,
// or the divisions fail.
Matrix4 Matrix4::orthogonalProjection(float l, float r, float b, float t, float n, float f, float up) {
    const float x = 2.0f / (r - l), y = 2.0f / (t - b), z = -2.0f / (f - n);
    const float tx = -(r + l) / (r - l), ty = -(t + b) / (t - b), tz = -(f + n) / (f - n);
    return {x, 0, 0, tx, 0, y * up, 0, ty * up, 0, 0, z, tz, 0, 0, 0, 1};
}

// The last row sets w to -z, so the later divide by w makes distant things smaller. With n = 1 and
// f = 3, c = -2 and d = -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
Matrix4 Matrix4::perspectiveProjection(float l, float r, float b, float t, float n, float f, float up) {
    const float x = 2.0f * n / (r - l), y = 2.0f * n / (t - b);
    const float a = (r + l) / (r - l), bb = (t + b) / (t - b);
    float c, d;
    // An infinite f would turn the quotients below into NaN, so their limits are used instead.
    if (std::isinf(f)) {
        c = -1.0f;
        d = -2.0f * n;
    } else {
        c = -(f + n) / (f - n);
        d = -2.0f * f * n / (f - n);
    }
    return {x, 0, a, 0, 0, y * up, bb * up, 0, 0, 0, c, d, 0, 0, -1, 0};
}

void Matrix4::setRow(int r, const Vector4& v) {
    for (int c = 0; c < 4; ++c) elt[r][c] = v[c];
}

void Matrix4::setColumn(int c, const Vector4& v) {
    for (int r = 0; r < 4; ++r) elt[r][c] = v[r];
}

bool Matrix4::operator==(const Matrix4& o) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (elt[r][c] != o.elt[r][c]) return false;
    return true;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.elt[r][c] =
                elt[r][0] * o.elt[0][c] + elt[r][1] * o.elt[1][c] + elt[r][2] * o.elt[2][c] + elt[r][3] * o.elt[3][c];
    return m;
}

Matrix4 Matrix4::operator*(float s) const {
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.elt[r][c] = elt[r][c] * s;
    return m;
}

Matrix4 Matrix4::operator+(const Matrix4& o) const {
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.elt[r][c] = elt[r][c] + o.elt[r][c];
    return m;
}

Vector4 Matrix4::operator*(const Vector4& v) const {
    Vector4 out;
    for (int r = 0; r < 4; ++r) out[r] = elt[r][0] * v.x + elt[r][1] * v.y + elt[r][2] * v.z + elt[r][3] * v.w;
    return out;
}

// The transformed w must not be zero. Under a perspective projection it is zero for points with z
// = 0, in the plane of the eye.
Vector3 Matrix4::homoMul(const Vector3& v, float w) const {
    const Vector4 r = *this * Vector4(v, w);
    return r.xyz() / r.w;
}

Matrix4 Matrix4::transpose() const {
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.elt[r][c] = elt[c][r];
    return m;
}

Matrix3 Matrix4::upper3x3() const {
    return {elt[0][0], elt[0][1], elt[0][2], elt[1][0], elt[1][1], elt[1][2], elt[2][0], elt[2][1], elt[2][2]};
}

// The last column and bottom row stay as they are, so a translation survives.
void Matrix4::setUpper3x3(const Matrix3& m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) elt[r][c] = m[r][c];
}

namespace {

// Cofactor expansion in double: the 2 x 2 minors of the top and bottom row
// pairs are shared between all 16 cofactors.
bool invert4(const float (&m)[4][4], double (&inv)[4][4], double& det) {
    // s0 to s5 are minors of rows 0 and 1, c0 to c5 those of rows 2 and 3. A product of two floats
    // is exact in double, so rounding enters only from the subtraction on.
    const double s0 = double(m[0][0]) * m[1][1] - double(m[1][0]) * m[0][1];
    const double s1 = double(m[0][0]) * m[1][2] - double(m[1][0]) * m[0][2];
    const double s2 = double(m[0][0]) * m[1][3] - double(m[1][0]) * m[0][3];
    const double s3 = double(m[0][1]) * m[1][2] - double(m[1][1]) * m[0][2];
    const double s4 = double(m[0][1]) * m[1][3] - double(m[1][1]) * m[0][3];
    const double s5 = double(m[0][2]) * m[1][3] - double(m[1][2]) * m[0][3];
    const double c5 = double(m[2][2]) * m[3][3] - double(m[3][2]) * m[2][3];
    const double c4 = double(m[2][1]) * m[3][3] - double(m[3][1]) * m[2][3];
    const double c3 = double(m[2][1]) * m[3][2] - double(m[3][1]) * m[2][2];
    const double c2 = double(m[2][0]) * m[3][3] - double(m[3][0]) * m[2][3];
    const double c1 = double(m[2][0]) * m[3][2] - double(m[3][0]) * m[2][2];
    const double c0 = double(m[2][0]) * m[3][1] - double(m[3][0]) * m[2][1];
    // Pairs each top minor with the bottom minor over the other two columns: s0 covers columns 0
    // and 1, c5 columns 2 and 3.
    det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // det is already set here, so determinant() can use it after a failure, while inv stays
    // unwritten. There is no tolerance: a scale of 1e-16 on three axes has determinant 1e-48,
    // which is zero as a float, yet it still inverts.
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double k = 1.0 / det;
    inv[0][0] = (m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * k;
    inv[0][1] = (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * k;
    inv[0][2] = (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * k;
    inv[0][3] = (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * k;
    inv[1][0] = (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * k;
    inv[1][1] = (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * k;
    inv[1][2] = (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * k;
    inv[1][3] = (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * k;
    inv[2][0] = (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * k;
    inv[2][1] = (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * k;
    inv[2][2] = (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * k;
    inv[2][3] = (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * k;
    inv[3][0] = (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * k;
    inv[3][1] = (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * k;
    inv[3][2] = (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * k;
    inv[3][3] = (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * k;
    return true;
}

} // namespace

float Matrix4::determinant() const {
    double inv[4][4], det;
    // The result may be ignored since det is assigned on both paths; inv is just scratch space.
    invert4(elt, inv, det);
    return float(det);
}

Matrix4 Matrix4::inverse() const {
    double inv[4][4], det;
    // A singular matrix yields zero, so callers must check for that rather than expect an error.
    if (!invert4(elt, inv, det)) return zero();
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.elt[r][c] = float(inv[r][c]);
    return m;
}

bool Matrix4::fuzzyEq(const Matrix4& o, float eps) const {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(std::fabs(elt[r][c] - o.elt[r][c]) <= eps)) return false;
    return true;
}

namespace {

// A column too short to divide by: |s| < 1 and some element would overflow
// when divided by s.
bool zeroScale(float s, const Vector3& v) {
    // For |s| below 1 the product cannot overflow, whereas the quotient could. With s = 0 the
    // right side is 0, so even a zero column is caught before it becomes 0 / 0.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(s) < 1.0f && std::fabs(v[i]) >= FLT_MAX * std::fabs(s)) return true;
    return false;
}

} // namespace

// Runs Gram-Schmidt on the columns and records what it removes: lengths as scale, projections as
// shear. On false, the matrix and both outputs are unchanged, as they are written at the very end.
bool Matrix4::extractAndRemoveScalingAndShear(Vector3& scl, Vector3& shr) {
    Vector3 col[3] = {upper3x3().column(0), upper3x3().column(1), upper3x3().column(2)};

    // Work on a normalised copy so large or tiny scales do not overflow.
    float maxVal = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) maxVal = std::fmax(maxVal, std::fabs(col[i][j]));
    // An all-zero block skips this division and is rejected at the first column instead.
    if (maxVal != 0.0f) {
        for (int i = 0; i < 3; ++i) {
            if (zeroScale(maxVal, col[i])) return false;
            col[i] /= maxVal;
        }
    }

    Vector3 s, h;
    s.x = col[0].length();
    if (zeroScale(s.x, col[0])) return false;
    col[0] /= s.x;

    h.x = col[0].dot(col[1]);
    col[1] -= col[0] * h.x;
    s.y = col[1].length();
    if (zeroScale(s.y, col[1])) return false;
    col[1] /= s.y;
    // Shear is kept relative to the scale of its own column. Columns (2, 0, 0), (3, 1, 0), (0, 0,
    // 1) give scale (2, 1, 1) and h.x = 3, since the second is 1 * (y + 3x).
    h.x /= s.y;

    h.y = col[0].dot(col[2]);
    col[2] -= col[0] * h.y;
    h.z = col[1].dot(col[2]);
    col[2] -= col[1] * h.z;
    s.z = col[2].length();
    if (zeroScale(s.z, col[2])) return false;
    col[2] /= s.z;
    h.y /= s.z;
    h.z /= s.z;

    // A mirrored basis: flip the axes and carry the sign in the scale.
    if (col[0].dot(col[1].cross(col[2])) < 0.0f) {
        // Negating three axes reverses handedness. Scale and axis change sign together, so their
        // products, and with them the shears, still describe the same matrix.
        for (int i = 0; i < 3; ++i) {
            s[i] = -s[i];
            col[i] = -col[i];
        }
    }

    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) elt[r][c] = col[c][r];
    // Only the scale gets maxVal back; the shears are ratios, in which it cancels.
    scl = s * maxVal;
    shr = h;
    return true;
}

// Shear has no place in the frame and is dropped, hence approximate. The extraction runs on a copy
// because it overwrites its matrix.
CoordinateFrame Matrix4::approxCoordinateFrame() const {
    CoordinateFrame f;
    Matrix4 m = *this;
    Vector3 s, shear;
    if (m.extractAndRemoveScalingAndShear(s, shear)) {
        f.rotation = m.upper3x3();
        f.scale = s;
    } else {
        // Without a usable scale the raw block is taken with unit scale, and orthonormalize below
        // has to straighten it.
        f.rotation = upper3x3();
        f.scale = Vector3(1, 1, 1);
    }
    f.translation = Vector3(elt[0][3], elt[1][3], elt[2][3]);
    f.rotation.orthonormalize();
    return f;
}

std::string Matrix4::toString() const {
    std::string s = "[";
    for (int r = 0; r < 4; ++r)
        s += format("%g, %g, %g, %g%s", elt[r][0], elt[r][1], elt[r][2], elt[r][3], r < 3 ? "; " : "]");
    return s;
}

} // namespace G3D
