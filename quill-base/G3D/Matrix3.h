#pragma once
#include "G3D/Vector3.h"
#include "G3D/platform.h"
#include <string>

namespace G3D {

class Any;
class Quat;

// 3 x 3 matrix, row-major storage, acting on column vectors. Rotations are
// right-handed.
class G3D_API Matrix3 {
    float elt[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

public:
    constexpr Matrix3() = default;
    constexpr Matrix3(float e00, float e01, float e02, float e10, float e11, float e12, float e20, float e21, float e22)
        : elt{{e00, e01, e02}, {e10, e11, e12}, {e20, e21, e22}} {}
    explicit Matrix3(const Quat& q);
    // Matrix3(9 numbers) or Matrix3::identity().
    explicit Matrix3(const Any& any);
    Any toAny() const;

    static const Matrix3& identity();
    static const Matrix3& zero();
    static Matrix3 fromColumns(const Vector3& c0, const Vector3& c1, const Vector3& c2);
    static Matrix3 fromRows(const Vector3& r0, const Vector3& r1, const Vector3& r2);
    static Matrix3 fromDiagonal(const Vector3& d);

    float* operator[](int r) { return elt[r]; }
    const float* operator[](int r) const { return elt[r]; }
    Vector3 row(int r) const { return {elt[r][0], elt[r][1], elt[r][2]}; }
    Vector3 column(int c) const { return {elt[0][c], elt[1][c], elt[2][c]}; }
    void setRow(int r, const Vector3& v);
    void setColumn(int c, const Vector3& v);

    bool operator==(const Matrix3& o) const;
    bool operator!=(const Matrix3& o) const { return !(*this == o); }
    Matrix3 operator+(const Matrix3& o) const;
    Matrix3 operator-(const Matrix3& o) const;
    Matrix3 operator*(const Matrix3& o) const;
    Matrix3 operator*(float s) const;
    Matrix3 operator-() const { return *this * -1.0f; }
    Vector3 operator*(const Vector3& v) const {
        return {elt[0][0] * v.x + elt[0][1] * v.y + elt[0][2] * v.z,
                elt[1][0] * v.x + elt[1][1] * v.y + elt[1][2] * v.z,
                elt[2][0] * v.x + elt[2][1] * v.y + elt[2][2] * v.z};
    }
    Matrix3& operator*=(const Matrix3& o) { return *this = *this * o; }

    Matrix3 transpose() const;
    float determinant() const;
    // False and `out` untouched when |det| <= tolerance.
    bool inverse(Matrix3& out, float tolerance = 1e-6f) const;
    // The zero matrix when |det| <= tolerance.
    Matrix3 inverse(float tolerance = 1e-6f) const;
    // Gram-Schmidt on the columns, in order.
    void orthonormalize();
    bool isOrthonormal(float eps = 1e-4f) const;
    bool fuzzyEq(const Matrix3& o, float eps = 1e-5f) const;

    // Rodrigues rotation; fromAxisAngle normalises the axis first.
    static Matrix3 fromAxisAngle(const Vector3& axis, float radians);
    static Matrix3 fromUnitAxisAngle(const Vector3& unitAxis, float radians);
    void toAxisAngle(Vector3& axis, float& radians) const;

    // fromEulerAnglesABC(a, b, c) = R_A(a) * R_B(b) * R_C(c). toEulerAnglesABC
    // is its inverse; it returns false in the gimbal-locked case, where the
    // third angle is set to 0.
    static Matrix3 fromEulerAnglesXYZ(float x, float y, float z);
    static Matrix3 fromEulerAnglesXZY(float x, float z, float y);
    static Matrix3 fromEulerAnglesYXZ(float y, float x, float z);
    static Matrix3 fromEulerAnglesYZX(float y, float z, float x);
    static Matrix3 fromEulerAnglesZXY(float z, float x, float y);
    static Matrix3 fromEulerAnglesZYX(float z, float y, float x);
    bool toEulerAnglesXYZ(float& x, float& y, float& z) const;
    bool toEulerAnglesXZY(float& x, float& z, float& y) const;
    bool toEulerAnglesYXZ(float& y, float& x, float& z) const;
    bool toEulerAnglesYZX(float& y, float& z, float& x) const;
    bool toEulerAnglesZXY(float& z, float& x, float& y) const;
    bool toEulerAnglesZYX(float& z, float& y, float& x) const;

    // Shortest rotation taking direction `from` onto `to`.
    static Matrix3 fromFromTo(const Vector3& from, const Vector3& to);
    // Turns the frame looking along `from` with +Y up into the one looking
    // along `to` with `up` up, adding no roll.
    static Matrix3 fromFromToWithUp(const Vector3& from, const Vector3& to, const Vector3& up);

    std::string toString() const;
};

inline Vector3 operator*(const Vector3& v, const Matrix3& m) {
    return {v.dot(m.column(0)), v.dot(m.column(1)), v.dot(m.column(2))};
}

} // namespace G3D
