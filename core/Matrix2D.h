#pragma once
#include "QuillCoreExport.h"
#include "G3D/Matrix2.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include <string>

namespace G3D {

class Any;
class BinaryInput;
class BinaryOutput;

// 3 x 3 row-major single-precision matrix for 2-D transforms. Points are
// column vectors (x, y, 1): the translation is (m02, m12) and A * B applies
// B first. SquareToQuad alone returns the transposed (row-vector) layout.
class QUILLCORE_API Matrix2D {
    float elt[3][3];

public:
    Matrix2D();
    Matrix2D(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22);
    explicit Matrix2D(const float* values);
    explicit Matrix2D(const double* values);
    Matrix2D(const Matrix2& linear, const Vector2& t);
    // Reads the form written by toAny(); anything else throws G3D's ParseError.
    explicit Matrix2D(const Any& any);

    Matrix2D(const Matrix2D&) = default;
    Matrix2D(Matrix2D&&) = default;
    Matrix2D& operator=(const Matrix2D&) = default;
    Matrix2D& operator=(Matrix2D&&) = default;

    static const Matrix2D& identity();
    static const Matrix2D& zero();
    static Matrix2D diagonal(float a, float b, float c);
    static Matrix2D scale(float sx, float sy);
    static Matrix2D scale(const Vector2& s);
    static Matrix2D scale(float s);
    static Matrix2D translation(float tx, float ty);
    static Matrix2D translation(const Vector2& t);
    static Matrix2D rotate(float radians);
    static Matrix2D shear(float k);
    // Projective map of the unit square's corners (0,0), (1,0), (1,1), (0,1)
    // onto (x0,y0)..(x3,y3), for row vectors (u, v, 1) * M; transpose() it
    // for the column convention of the rest of the class.
    static Matrix2D SquareToQuad(const float& x0, const float& y0, const float& x1, const float& y1, const float& x2,
                                 const float& y2, const float& x3, const float& y3);

    float* operator[](int r) { return elt[r]; }
    const float* operator[](int r) const { return elt[r]; }
    Vector3& row(int r) { return *reinterpret_cast<Vector3*>(elt[r]); }
    const Vector3& row(int r) const { return *reinterpret_cast<const Vector3*>(elt[r]); }
    operator float*() { return &elt[0][0]; }
    operator const float*() const { return &elt[0][0]; }
    void setRow(int r, const Vector3& v);
    void setColumn(int c, const Vector3& v);
    Vector3 column(int c) const;
    Matrix2 upper2x2() const;
    void translate(Vector2& out) const;

    Matrix2D operator*(const Matrix2D& b) const;
    Matrix2D operator*(float s) const;
    Matrix2D operator+(const Matrix2D& b) const;
    Matrix2D transpose() const;
    Vector3 operator*(const Vector3& v) const;
    // Projective transform: divides by w, which is not guarded against 0.
    Vector2 operator*(const Vector2& p) const;
    void multiplyAffine(Vector2& p) const;

    bool operator==(const Matrix2D& o) const;
    bool operator!=(const Matrix2D& o) const { return !(*this == o); }

    // False when |det| <= tolerance; `result` then holds the undivided adjugate.
    bool inverse(Matrix2D& result, float tolerance) const;
    Matrix2D inverse(float tolerance) const;
    // Reads the linear part as rotation * shear * scale, leaves the rotation
    // in place and returns the scale and shear. False on a zero or
    // degenerate column (the matrix may then be partly changed).
    bool extractAndRemoveScalingAndShear(Vector2& scale, float& shear);
    void rotation(float& radians) const;

    std::string toString() const;
    void serialize(BinaryOutput& b) const;
    void deserialize(BinaryInput& b);
    Any toAny() const;
};

static_assert(sizeof(Matrix2D) == 36);

} // namespace G3D
