#pragma once
#include "G3D/Matrix3.h"
#include "G3D/Vector3.h"
#include "G3D/platform.h"

namespace G3D {

class Any;

// Rotation quaternion (x, y, z) + w; x, y, z, w in memory, 16 bytes.
class G3D_API Quat {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quat(const Matrix3& rot);
    // Quat(x, y, z, w) or a Matrix3 form.
    explicit Quat(const Any& any);
    Any toAny() const;

    static Quat fromAxisAngleRotation(const Vector3& axis, float angle);
    void toAxisAngleRotation(Vector3& axis, float& angle) const;
    Matrix3 toRotationMatrix() const;

    Vector3 imag() const { return {x, y, z}; }
    float real() const { return w; }
    float dot(const Quat& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    float magnitude() const { return std::sqrt(dot(*this)); }
    Quat unitize() const { return *this / magnitude(); }
    Quat conj() const { return {-x, -y, -z, w}; }

    Quat operator+(const Quat& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    Quat operator-(const Quat& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    Quat operator-() const { return {-x, -y, -z, -w}; }
    Quat operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    Quat operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    // Hamilton product: (a * b) applies b first.
    Quat operator*(const Quat& o) const;
    bool operator==(const Quat& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(const Quat& o) const { return !(*this == o); }

    // Spherical interpolation along the shorter arc; angles below
    // `threshold` radians fall back to a normalised lerp.
    Quat slerp(const Quat& other, float alpha, float threshold = 0.05f) const;
    Quat nlerp(const Quat& other, float alpha) const;
    bool isUnit(float eps = 1e-5f) const { return std::fabs(dot(*this) - 1.0f) <= eps; }
};

inline Quat operator*(float s, const Quat& q) { return q * s; }

static_assert(sizeof(Quat) == 16);

} // namespace G3D
