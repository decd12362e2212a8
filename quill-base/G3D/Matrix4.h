#pragma once
#include "G3D/Matrix3.h"
#include "G3D/Vector4.h"
#include "G3D/platform.h"

namespace G3D {

class Any;
class CoordinateFrame;

// 4 x 4 matrix, row-major storage, acting on column vectors.
class G3D_API Matrix4 {
    float elt[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

public:
    constexpr Matrix4() = default;
    constexpr Matrix4(float r0c0, float r0c1, float r0c2, float r0c3, float r1c0, float r1c1, float r1c2, float r1c3,
                      float r2c0, float r2c1, float r2c2, float r2c3, float r3c0, float r3c1, float r3c2, float r3c3)
        : elt{{r0c0, r0c1, r0c2, r0c3}, {r1c0, r1c1, r1c2, r1c3}, {r2c0, r2c1, r2c2, r2c3}, {r3c0, r3c1, r3c2, r3c3}} {}
    Matrix4(const Matrix3& upper3x3, const Vector3& lastColumn);
    // T(translation) * R(rotation) * S(scale).
    Matrix4(const CoordinateFrame& frame);
    explicit Matrix4(const Any& any);
    Any toAny() const;

    static const Matrix4& identity();
    static const Matrix4& zero();
    static Matrix4 translation(const Vector3& v);
    static Matrix4 translation(float x, float y, float z) { return translation(Vector3(x, y, z)); }
    static Matrix4 scale(const Vector3& s);
    static Matrix4 scale(float x, float y, float z) { return scale(Vector3(x, y, z)); }
    static Matrix4 scale(float s) { return scale(s, s, s); }
    // glOrtho with y multiplied by upDirection (-1: y grows downwards, as in
    // 2D; 1: y grows upwards, as in 3D).
    static Matrix4 orthogonalProjection(float left, float right, float bottom, float top, float nearval, float farval,
                                        float upDirection = -1.0f);
    // glFrustum with y multiplied by upDirection; an infinite far plane is
    // allowed.
    static Matrix4 perspectiveProjection(float left, float right, float bottom, float top, float nearval, float farval,
                                         float upDirection = -1.0f);

    float* operator[](int r) { return elt[r]; }
    const float* operator[](int r) const { return elt[r]; }
    Vector4 row(int r) const { return {elt[r][0], elt[r][1], elt[r][2], elt[r][3]}; }
    Vector4 column(int c) const { return {elt[0][c], elt[1][c], elt[2][c], elt[3][c]}; }
    void setRow(int r, const Vector4& v);
    void setColumn(int c, const Vector4& v);

    bool operator==(const Matrix4& o) const;
    bool operator!=(const Matrix4& o) const { return !(*this == o); }
    Matrix4 operator*(const Matrix4& o) const;
    Matrix4 operator*(float s) const;
    Matrix4 operator+(const Matrix4& o) const;
    Vector4 operator*(const Vector4& v) const;
    // The point (v, 1), divided by w.
    Vector3 homoMul(const Vector3& v, float w) const;

    Matrix4 transpose() const;
    Matrix3 upper3x3() const;
    void setUpper3x3(const Matrix3& m);
    float determinant() const;
    // The zero matrix when the matrix is singular.
    Matrix4 inverse() const;
    bool fuzzyEq(const Matrix4& o, float eps = 1e-5f) const;

    // Removes scale and shear from the upper 3 x 3 (columns are the axes),
    // leaving a rotation there. Returns false, with the matrix unchanged,
    // when an axis has (nearly) zero length.
    bool extractAndRemoveScalingAndShear(Vector3& scale, Vector3& shear);
    // Rotation, translation and per-axis scale; the shear is dropped.
    CoordinateFrame approxCoordinateFrame() const;

    std::string toString() const;
};

} // namespace G3D
