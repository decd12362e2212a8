#include "G3D/Quat.h"
#include "G3D/Any.h"
#include <algorithm>
#include <cmath>

namespace G3D {

Quat::Quat(const Matrix3& m) {
    // Shoemake: pick the largest of w, x, y, z to divide by.
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        w = 0.25f * s;
        x = (m[2][1] - m[1][2]) / s;
        y = (m[0][2] - m[2][0]) / s;
        z = (m[1][0] - m[0][1]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        w = (m[2][1] - m[1][2]) / s;
        x = 0.25f * s;
        y = (m[0][1] + m[1][0]) / s;
        z = (m[0][2] + m[2][0]) / s;
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        w = (m[0][2] - m[2][0]) / s;
        x = (m[0][1] + m[1][0]) / s;
        y = 0.25f * s;
        z = (m[1][2] + m[2][1]) / s;
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        w = (m[1][0] - m[0][1]) / s;
        x = (m[0][2] + m[2][0]) / s;
        y = (m[1][2] + m[2][1]) / s;
        z = 0.25f * s;
    }
}

Quat::Quat(const Any& any) {
    if (any.name() == "Quat") {
        any.verifyType(Any::ARRAY);
        any.verifySize(4);
        x = float(any[0].number());
        y = float(any[1].number());
        z = float(any[2].number());
        w = float(any[3].number());
    } else {
        *this = Quat(Matrix3(any));
    }
}

Any Quat::toAny() const {
    Any a(Any::ARRAY, "Quat");
    a.append(Any(x), Any(y), Any(z));
    a.append(Any(w));
    return a;
}

Quat Quat::fromAxisAngleRotation(const Vector3& axis, float angle) {
    const Vector3 u = axis.direction() * std::sin(angle * 0.5f);
    return {u.x, u.y, u.z, std::cos(angle * 0.5f)};
}

void Quat::toAxisAngleRotation(Vector3& axis, float& angle) const {
    Quat q = *this;
    if (q.w < 0.0f) q = -q;
    const float len = q.imag().length();
    if (len < 1e-7f) {
        axis = Vector3::unitX();
        angle = 0.0f;
        return;
    }
    axis = q.imag() / len;
    angle = 2.0f * std::atan2(len, q.w);
}

Matrix3 Quat::toRotationMatrix() const {
    // Normalising here keeps stored, unnormalised frames usable.
    const float n = dot(*this);
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xs = x * s, ys = y * s, zs = z * s;
    const float wx = w * xs, wy = w * ys, wz = w * zs;
    const float xx = x * xs, xy = x * ys, xz = x * zs;
    const float yy = y * ys, yz = y * zs, zz = z * zs;
    return {1.0f - (yy + zz), xy - wz, xz + wy, xy + wz, 1.0f - (xx + zz), yz - wx, xz - wy, yz + wx, 1.0f - (xx + yy)};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Quat Quat::nlerp(const Quat& other, float alpha) const {
    const Quat r = *this * (1.0f - alpha) + other * alpha;
    return r.unitize();
}

Quat Quat::slerp(const Quat& other, float alpha, float threshold) const {
    Quat q1 = other;
    float cosPhi = dot(q1);
    if (cosPhi < 0.0f) {
        // q and -q are the same rotation; go the short way round.
        q1 = -q1;
        cosPhi = -cosPhi;
    }
    const float phi = std::acos(std::min(cosPhi, 1.0f));
    if (phi >= threshold) {
        const float s0 = std::sin((1.0f - alpha) * phi), s1 = std::sin(alpha * phi);
        return (*this * s0 + q1 * s1) / std::sin(phi);
    }
    return nlerp(q1, alpha);
}

} // namespace G3D
