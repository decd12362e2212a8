/*
 * Builds, combines, inverts, decomposes and stores 3 x 3 float transforms, working throughout on
 * one row-major array. The arithmetic operators return new matrices, while setters, deserialize
 * and the scale extraction change the object in place. Points go either through the Vector3
 * product followed by a division by w, or through multiplyAffine, which skips the bottom row.
 * Extracting scale and shear leaves perpendicular unit columns, the state in which rotation()
 * reads a true angle. The binary and Any forms each have a writer and a reader that must agree on
 * the same nine-element row order.
 */
#include "Matrix2D.h"
#include "G3D/Any.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/stringutils.h"
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace G3D {

Matrix2D::Matrix2D() : elt{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}} {}

Matrix2D::Matrix2D(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    : elt{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

// Needs nine readable floats in row order, since the size copied is that of the whole array.
Matrix2D::Matrix2D(const float* v) { std::memcpy(elt, v, sizeof(elt)); }

Matrix2D::Matrix2D(const double* v) {
    // Row is i / 3 and column i % 3, so value 5 lands in elt[1][2]; the other nine-element loops
    // index the same way.
    for (int i = 0; i < 9; ++i) elt[i / 3][i % 3] = float(v[i]);
}

Matrix2D::Matrix2D(const Matrix2& l, const Vector2& t)
    : elt{{l[0][0], l[0][1], t.x}, {l[1][0], l[1][1], t.y}, {0, 0, 1}} {}

Matrix2D::Matrix2D(const Any& any) {
    // Name, kind and length are checked before an element is read, so a mismatch throws before any
    // conversion.
    any.verifyName("Matrix2D");
    any.verifyType(Any::ARRAY);
    any.verifySize(9);
    for (int i = 0; i < 9; ++i) elt[i / 3][i % 3] = float(any[i].number());
}

const Matrix2D& Matrix2D::identity() {
    static const Matrix2D m(1, 0, 0, 0, 1, 0, 0, 0, 1);
    return m;
}

const Matrix2D& Matrix2D::zero() {
    static const Matrix2D m;
    return m;
}

Matrix2D Matrix2D::diagonal(float a, float b, float c) { return {a, 0, 0, 0, b, 0, 0, 0, c}; }
Matrix2D Matrix2D::scale(float sx, float sy) { return {sx, 0, 0, 0, sy, 0, 0, 0, 1}; }
Matrix2D Matrix2D::scale(const Vector2& s) { return scale(s.x, s.y); }
Matrix2D Matrix2D::scale(float s) { return scale(s, s); }
Matrix2D Matrix2D::translation(float tx, float ty) { return {1, 0, tx, 0, 1, ty, 0, 0, 1}; }
Matrix2D Matrix2D::translation(const Vector2& t) { return translation(t.x, t.y); }
// Adds k * y to x: shear(0.5) moves (2, 4) to (4, 4).
Matrix2D Matrix2D::shear(float k) { return {1, k, 0, 0, 1, 0, 0, 0, 1}; }

// With y up, a positive angle turns points clockwise: a quarter turn sends (1, 0) to (0, -1).
Matrix2D Matrix2D::rotate(float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c, s, 0, -s, c, 0, 0, 0, 1};
}

Matrix2D Matrix2D::SquareToQuad(const float& x0, const float& y0, const float& x1, const float& y1, const float& x2,
                                const float& y2, const float& x3, const float& y3) {
    const float sx = x0 - x1 + x2 - x3;
    const float sy = y0 - y1 + y2 - y3;
    float a, b, c, d, e, f, g, h;
    // Both sums are zero exactly when the corners form a parallelogram, where an affine map
    // suffices and w stays 1.
    if (sx == 0.0f && sy == 0.0f) {
        a = x1 - x0;
        b = x2 - x1;
        c = x0;
        d = y1 - y0;
        e = y2 - y1;
        f = y0;
        g = h = 0.0f;
    } else {
        const float dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        // Cross product of the two edges meeting at corner 2. It is zero when corners 1, 2 and 3
        // lie on one line, and the caller then gets the identity with no other signal.
        const float den = dx1 * dy2 - dx2 * dy1;
        if (den == 0.0f) return identity();
        g = (sx * dy2 - dx2 * sy) / den;
        h = (dx1 * sy - sx * dy1) / den;
        // The g * x1 term cancels the later division: at (1, 0), w is 1 + g and x is x1 * (1 + g).
        // For corners (0,0), (2,0), (1,1), (0,1), g = 0 and h = 1, so (1, 1) gives (2, 2, 2),
        // which divides to (1, 1).
        a = x1 - x0 + g * x1;
        b = x3 - x0 + h * x3;
        c = x0;
        d = y1 - y0 + g * y1;
        e = y3 - y0 + h * y3;
        f = y0;
    }
    return {a, d, g, b, e, h, c, f, 1};
}

void Matrix2D::setRow(int r, const Vector3& v) {
    elt[r][0] = v.x;
    elt[r][1] = v.y;
    elt[r][2] = v.z;
}

void Matrix2D::setColumn(int c, const Vector3& v) {
    elt[0][c] = v.x;
    elt[1][c] = v.y;
    elt[2][c] = v.z;
}

Vector3 Matrix2D::column(int c) const { return {elt[0][c], elt[1][c], elt[2][c]}; }

Matrix2 Matrix2D::upper2x2() const { return {elt[0][0], elt[0][1], elt[1][0], elt[1][1]}; }

// Copies the translation column out; the matrix itself does not move.
void Matrix2D::translate(Vector2& out) const { out = Vector2(elt[0][2], elt[1][2]); }

Matrix2D Matrix2D::operator*(const Matrix2D& b) const {
    Matrix2D m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.elt[r][c] = elt[r][0] * b.elt[0][c] + elt[r][1] * b.elt[1][c] + elt[r][2] * b.elt[2][c];
    return m;
}

Matrix2D Matrix2D::operator*(float s) const {
    Matrix2D m(*this);
    for (auto& row : m.elt)
        for (float& v : row) v *= s;
    return m;
}

Matrix2D Matrix2D::operator+(const Matrix2D& b) const {
    Matrix2D m(*this);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.elt[r][c] += b.elt[r][c];
    return m;
}

Matrix2D Matrix2D::transpose() const {
    return {elt[0][0], elt[1][0], elt[2][0], elt[0][1], elt[1][1], elt[2][1], elt[0][2], elt[1][2], elt[2][2]};
}

Vector3 Matrix2D::operator*(const Vector3& v) const {
    return {elt[0][0] * v.x + elt[0][1] * v.y + elt[0][2] * v.z, elt[1][0] * v.x + elt[1][1] * v.y + elt[1][2] * v.z,
            elt[2][0] * v.x + elt[2][1] * v.y + elt[2][2] * v.z};
}

Vector2 Matrix2D::operator*(const Vector2& p) const {
    const Vector3 h = *this * Vector3(p.x, p.y, 1.0f);
    return {h.x / h.z, h.y / h.z};
}

// Matches the projective product only while the bottom row is (0, 0, 1). Both coordinates are
// computed before p is assigned, so y still uses the old x.
void Matrix2D::multiplyAffine(Vector2& p) const {
    p = Vector2(elt[0][0] * p.x + elt[0][1] * p.y + elt[0][2], elt[1][0] * p.x + elt[1][1] * p.y + elt[1][2]);
}

bool Matrix2D::operator==(const Matrix2D& o) const {
    // The same bytes are equal, NaNs included; otherwise the values decide
    // (+0 equals -0).
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    if (std::memcmp(elt, o.elt, sizeof(elt)) == 0) return true;
    // Reached once some bit differs, so a NaN at any compared position makes the matrices unequal
    // even if both hold the same NaN there.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (elt[r][c] != o.elt[r][c]) return false;
    return true;
}

// Fills `result` with the adjugate, then divides by the determinant. `result` must be a different
// object from this one, because source elements are still read after the first writes. The
// tolerance is absolute: scale(0.01) has determinant 0.0001 and is rejected at tolerance 0.001.
bool Matrix2D::inverse(Matrix2D& result, float tolerance) const {
    const auto& m = elt;
    float(&r)[3][3] = result.elt;
    r[0][0] = m[1][1] * m[2][2] - m[2][1] * m[1][2];
    r[0][1] = m[2][1] * m[0][2] - m[2][2] * m[0][1];
    r[0][2] = m[1][2] * m[0][1] - m[1][1] * m[0][2];
    r[1][0] = m[1][2] * m[2][0] - m[2][2] * m[1][0];
    r[1][1] = m[0][0] * m[2][2] - m[2][0] * m[0][2];
    r[1][2] = m[1][0] * m[0][2] - m[1][2] * m[0][0];
    r[2][0] = m[2][1] * m[1][0] - m[1][1] * m[2][0];
    r[2][1] = m[2][0] * m[0][1] - m[2][1] * m[0][0];
    r[2][2] = m[1][1] * m[0][0] - m[1][0] * m[0][1];
    // Expands along the first row, reusing the cofactors in the adjugate's first column, so it
    // must run before the division below.
    const float det = m[0][0] * r[0][0] + m[0][1] * r[1][0] + m[0][2] * r[2][0];
    if (std::fabs(det) <= tolerance) return false;
    const float inv = 1.0f / det;
    for (auto& row : r)
        for (float& v : row) v *= inv;
    return true;
}

Matrix2D Matrix2D::inverse(float tolerance) const {
    Matrix2D result = zero();
    // The success flag is dropped here, so a singular matrix yields the undivided adjugate;
    // callers that must tell the cases apart need the two-argument form.
    inverse(result, tolerance);
    return result;
}

namespace {

// Dividing `v` by `s` would overflow a float.
bool scaleTooSmall(float s, const Vector2& v) {
    const float big = std::numeric_limits<float>::max();
    // Only |s| < 1 can enlarge a value, and testing that first keeps big * |s| finite. For s = 0
    // the limit is 0, which every ordinary value reaches, so zero lengths are refused too.
    for (int i = 0; i < 2; ++i)
        if (std::fabs(s) < 1.0f && std::fabs(v[i]) >= big * std::fabs(s)) return true;
    return false;
}

} // namespace

bool Matrix2D::extractAndRemoveScalingAndShear(Vector2& scl, float& shr) {
    Vector2 c0(elt[0][0], elt[1][0]);
    Vector2 c1(elt[0][1], elt[1][1]);

    // Normalising by the largest element first keeps tiny and huge matrices
    // away from underflow and overflow in the lengths below.
    float maxVal = 0.0f;
    for (float v : {c0.x, c0.y, c1.x, c1.y}) maxVal = std::fmax(maxVal, std::fabs(v));
    if (maxVal != 0.0f) {
        if (scaleTooSmall(maxVal, c0)) return false;
        c0 /= maxVal;
        if (scaleTooSmall(maxVal, c1)) return false;
        c1 /= maxVal;
    }

    // An all-zero linear part skips the normalising and is refused here, as its length is 0.
    scl.x = c0.length();
    if (scaleTooSmall(scl.x, c0)) return false;
    c0 /= scl.x;

    // Gram-Schmidt step: the part of c1 along c0 becomes the shear, and what remains is
    // perpendicular to c0.
    shr = c0.dot(c1);
    c1 -= c0 * shr;

    scl.y = c1.length();
    if (scaleTooSmall(scl.y, c1)) return false;
    c1 /= scl.y;
    // Makes shear relative to the y scale, so the maxVal factor cancels out of it. Columns (2, 0)
    // and (3, 4) have maxVal 4 and give shear 0.75 and, in the end, scale (2, 4); 4 * (0.75, 1)
    // rebuilds (3, 4).
    shr /= scl.y;

    // A negative cross product means a reflection. Flipping c1, the y scale and the shear together
    // leaves their product unchanged and moves the mirror into scl.y, so the matrix keeps a proper
    // rotation.
    if (c0.x * c1.y - c1.x * c0.y < 0.0f) {
        c1 = -c1;
        scl.y = -scl.y;
        shr = -shr;
    }

    // Elements are written only after the last check, so a false return leaves them untouched,
    // though scl and shr may already be set. Translation and bottom row are never altered.
    elt[0][0] = c0.x;
    elt[1][0] = c0.y;
    elt[0][1] = c1.x;
    elt[1][1] = c1.y;
    scl *= maxVal;
    return true;
}

void Matrix2D::rotation(float& radians) const {
    const Vector2 c0 = Vector2(elt[0][0], elt[1][0]).direction();
    const Vector2 c1 = Vector2(elt[0][1], elt[1][1]).direction();
    // Takes the cosine from the first column and the sine from the second, so it needs
    // perpendicular columns without reflection: shear(1) would read as about -0.62. The sign is
    // opposite to rotate(): rotate(0.5) reads back as -0.5.
    radians = -std::atan2(c1.x, c0.x);
}

std::string Matrix2D::toString() const {
    // %g keeps six significant digits, so this text suits display rather than an exact round trip.
    return format("(%g, %g, %g,  %g, %g, %g,  %g, %g, %g)", elt[0][0], elt[0][1], elt[0][2], elt[1][0], elt[1][1],
                  elt[1][2], elt[2][0], elt[2][1], elt[2][2]);
}

void Matrix2D::serialize(BinaryOutput& b) const {
    // Bit patterns as integers so NaN payloads survive untouched.
    for (int i = 0; i < 9; ++i) b.writeUInt32(std::bit_cast<uint32>(elt[i / 3][i % 3]));
}

void Matrix2D::deserialize(BinaryInput& b) {
    // Must read in the order serialize() writes, nine 32-bit words row by row.
    for (int i = 0; i < 9; ++i) elt[i / 3][i % 3] = std::bit_cast<float>(b.readUInt32());
}

Any Matrix2D::toAny() const {
    Any a(Any::ARRAY, "Matrix2D");
    for (int i = 0; i < 9; ++i) a.append(elt[i / 3][i % 3]);
    return a;
}

} // namespace G3D
