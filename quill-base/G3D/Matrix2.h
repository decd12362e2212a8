/*
 * Small value type for linear maps of the plane, with products, transpose and determinant written
 * out by element.
 */
#pragma once
#include "G3D/Vector2.h"

namespace G3D {

// 2 x 2 matrix, row-major, column vectors.
class Matrix2 {
    float elt[2][2] = {{1, 0}, {0, 1}};

public:
    constexpr Matrix2() = default;
    constexpr Matrix2(float e00, float e01, float e10, float e11) : elt{{e00, e01}, {e10, e11}} {}

    static const Matrix2& identity() {
        static const Matrix2 m(1, 0, 0, 1);
        return m;
    }

    // Returns a pointer to the row, so m[r][c] reaches an element; neither index is checked
    // against 0 and 1.
    float* operator[](int r) { return elt[r]; }
    const float* operator[](int r) const { return elt[r]; }

    // The product is built in a separate matrix, so m = m * m works.
    Matrix2 operator*(const Matrix2& b) const {
        Matrix2 m;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) m.elt[r][c] = elt[r][0] * b.elt[0][c] + elt[r][1] * b.elt[1][c];
        return m;
    }
    Vector2 operator*(const Vector2& v) const {
        return {elt[0][0] * v.x + elt[0][1] * v.y, elt[1][0] * v.x + elt[1][1] * v.y};
    }
    float determinant() const { return elt[0][0] * elt[1][1] - elt[0][1] * elt[1][0]; }
    Matrix2 transpose() const { return {elt[0][0], elt[1][0], elt[0][1], elt[1][1]}; }
    // Compares exactly, so results that differ by rounding are unequal.
    bool operator==(const Matrix2& o) const {
        return elt[0][0] == o.elt[0][0] && elt[0][1] == o.elt[0][1] && elt[1][0] == o.elt[1][0] &&
               elt[1][1] == o.elt[1][1];
    }
};

} // namespace G3D
