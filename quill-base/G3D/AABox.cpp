#include "G3D/AABox.h"
#include "G3D/Any.h"

namespace G3D {

const AABox& AABox::empty() {
    static const AABox b;
    return b;
}

const AABox& AABox::inf() {
    static const AABox b(-Vector3::inf(), Vector3::inf());
    return b;
}

const AABox& AABox::zero() {
    static const AABox b(Vector3::zero());
    return b;
}

AABox::AABox(const Any& any) {
    any.verifyName("AABox", "AABox::empty");
    if (any.name() == "AABox::empty") return;
    any.verifyType(Any::ARRAY);
    any.verifySize(1, 2);
    const Vector3 a(any[0]);
    *this = any.size() == 1 ? AABox(a) : AABox(a, Vector3(any[1]));
}

Any AABox::toAny() const {
    if (isEmpty()) return Any(Any::ARRAY, "AABox::empty");
    Any a(Any::ARRAY, "AABox");
    a.append(lo.toAny("Point3"), hi.toAny("Point3"));
    return a;
}

bool AABox::culledBy(const Array<Plane>& planes) const {
    if (isEmpty()) return true;
    for (const Plane& p : planes) {
        const Vector3& n = p.normal();
        const Vector3 far(n.x >= 0 ? hi.x : lo.x, n.y >= 0 ? hi.y : lo.y, n.z >= 0 ? hi.z : lo.z);
        if (!p.halfSpaceContains(far)) return true;
    }
    return false;
}

} // namespace G3D
