/*
 * Turns a manipulator drag into new local values for an entry. apply starts from the stored
 * translation, rotation and scale, changes those the mode concerns and flags each change; a group
 * scale or rotation also shifts the translation so the entry's pivot moves about the manipulator.
 * World displacements pass through intoParent first, because translation is stored in the parent's
 * space. displayMatrix composes such values into a world matrix.
 */
#include "StageManipRules.h"
#include "G3D/Vector4.h"
#include "StageEntry.h"

namespace StageManipRules {

namespace {

using G3D::Matrix3;
using G3D::Matrix4;
using G3D::Vector3;

Matrix4 T(const Vector3& v) { return Matrix4::translation(v); }
Matrix4 Sc(const Vector3& v) { return Matrix4::scale(v); }
Matrix4 Rm(const Matrix3& m) { return Matrix4(m, Vector3()); }

// The parent's linear part, the identity without one.
Matrix3 parentLinear(const StageEntry& e) {
    const auto p = e.parent();
    return p ? p->worldMatrix().upper3x3() : Matrix3::identity();
}

// For displacements, not positions: just the parent's linear part is inverted, so the parent's own
// translation has no effect.
Vector3 intoParent(const StageEntry& e, const Vector3& v) {
    return e.parent() ? parentLinear(e).inverse(1e-6f) * v : v;
}

// Changes `m` in place and discards the shear. Callers use `scale` and `m` only when this returns
// true.
bool removeScale(Matrix4& m, Vector3& scale) {
    Vector3 shear;
    return m.extractAndRemoveScalingAndShear(scale, shear);
}

} // namespace

Matrix3 worldRotation(const StageEntry& entry) {
    Matrix3 own;
    entry.rotation(own);
    const auto p = entry.parent();
    if (!p) return own;
    Matrix4 m = p->worldMatrix() * entry.matrix();
    Vector3 s;
    if (!removeScale(m, s)) return own;
    return m.upper3x3();
}

Vector3 worldPivot(const StageEntry& entry, bool scaleTool) {
    const Vector3 q = scaleTool ? entry.scalePivotPoint() + entry.scalePivotTranslation() +
                                      entry.rotationPivotTranslation() + entry.translation()
                                : entry.rotationPivotPoint() + entry.rotationPivotTranslation() + entry.translation();
    const auto p = entry.parent();
    return p ? (p->worldMatrix() * G3D::Vector4(q, 1.0f)).xyz() : q;
}

Result apply(const StageEntry& entry, int mode, const G3D::CoordinateFrame& S, const G3D::CoordinateFrame& C,
             bool worldSpace, bool asGroup) {
    Result r;
    r.translation = entry.translation();
    entry.rotation(r.rotation);
    r.scale = entry.scale();
    const Matrix3 S3 = S.rotation, C3 = C.rotation;
    const Matrix3 S3inv = S3.inverse(1e-6f);

    if (mode == Scale) {
        const StageEntryType type = entry.type();
        // Returns with no flag set, so changed() is false for cameras, lights and a unit scale.
        if (type == StageEntryTypeCamera || type == StageEntryTypeLight || C.scale == Vector3(1, 1, 1)) return r;
        Vector3 w = C.scale;
        if (!worldSpace && !asGroup) {
            // Component-wise: a scale of (2, 1, 1) dragged by (1.5, 1, 1) becomes (3, 1, 1).
            r.scale = r.scale * w;
            r.scaled = true;
        } else {
            if (!worldSpace) {
                Matrix4 unscaled = entry.worldMatrix();
                Vector3 ignored;
                removeScale(unscaled, ignored);
                Matrix4 m = Sc(w) * unscaled;
                Vector3 s;
                if (removeScale(m, s)) w = s;
            }
            const Vector3 t = entry.translation(), spt = entry.scalePivotTranslation(), sp = entry.scalePivotPoint();
            // The translations affect just the position part of M, which is dropped; the scale
            // extracted from the product is what is kept.
            Matrix4 M = T(t) * T(spt) * T(sp) * Sc(w) * T(-sp) * T(-t) * entry.worldMatrix();
            Vector3 s;
            if (removeScale(M, s)) {
                r.scale = s;
                r.scaled = true;
            }
        }
        if (asGroup) {
            const Vector3 P = C.translation, q = entry.worldScalePivotPoint();
            // Carries the pivot q to P + w * (q - P). With P at the origin, q = (2, 0, 0) and w =
            // (1.5, 1, 1), the shift is (3, 0, 0) - (2, 0, 0) = (1, 0, 0).
            const Vector3 V = intoParent(entry, w * (q - P) + (P - q));
            r.translation += V;
            r.translated = true;
        }
        return r;
    }

    if (mode == Rotate) {
        const Matrix3 D = S3inv * C3;
        if (!worldSpace && !asGroup) {
            r.rotation = r.rotation * D;
        } else {
            // D is measured in the axes of S. X is the entry's world rotation seen from S, and
            // X^-1 * D * X restates D in the entry's own axes, so for pure rotations the world
            // result is C3 * S3inv times the old one.
            const Matrix3 X = S3inv * worldRotation(entry);
            r.rotation = r.rotation * X.inverse(1e-6f) * D * X;
        }
        r.rotated = true;
        if (asGroup) {
            const Vector3 P = S.translation, q = entry.worldRotationPivotPoint();
            // A quarter turn about Z at P = 0 takes q = (1, 0, 0) to (0, 1, 0), a shift of (-1, 1,
            // 0).
            const Vector3 N = intoParent(entry, (C3 * S3inv) * (q - P) + (P - q));
            r.translation += N;
            r.translated = true;
        }
        return r;
    }

    if (mode == Translate) {
        if (!worldSpace && !asGroup) {
            const Vector3 d = (S.inverse() * C).translation;
            // The inverse transpose of a pure rotation is the rotation itself, so d is turned from
            // the entry's axes into the parent's.
            r.translation += r.rotation.inverse(1e-6f).transpose() * d;
        } else {
            r.translation += intoParent(entry, C.translation - S.translation);
        }
        r.translated = true;
    }
    return r;
}

Matrix4 displayMatrix(const StageEntry& entry, const Vector3& t, const Matrix3& R, const Vector3& s) {
    const Vector3 rpt = entry.rotationPivotTranslation(), rp = entry.rotationPivotPoint();
    const Vector3 spt = entry.scalePivotTranslation(), sp = entry.scalePivotPoint();
    // Read from the right: scale about the scale pivot, shift by spt, rotate about the rotation
    // pivot, then shift by rpt and t. Changing this order moves the displayed entry.
    Matrix4 M = T(t) * T(rpt) * T(rp) * Rm(R) * T(-rp) * T(spt) * T(sp) * Sc(s) * T(-sp);
    if (const auto p = entry.parent()) M = p->worldMatrix() * M;
    return M;
}

} // namespace StageManipRules
