#pragma once
#include "G3D/Array.h"
#include "G3D/Plane.h"
#include "G3D/Sphere.h"
#include "G3D/Vector3.h"
#include "G3D/platform.h"
#include <limits>

namespace G3D {

class Any;

// Axis-aligned box. The empty box is (+inf)-(-inf), so merging with it
// changes nothing.
class G3D_API AABox {
    Vector3 lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
               std::numeric_limits<float>::infinity()};
    Vector3 hi{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
               -std::numeric_limits<float>::infinity()};

public:
    AABox() = default;
    explicit AABox(const Vector3& p) : lo(p), hi(p) {}
    // Corners in any order.
    AABox(const Vector3& a, const Vector3& b) : lo(a.min(b)), hi(a.max(b)) {}
    explicit AABox(const Any& any);
    Any toAny() const;

    static const AABox& empty();
    static const AABox& inf();
    static const AABox& zero();

    const Vector3& low() const { return lo; }
    const Vector3& high() const { return hi; }
    bool isEmpty() const { return lo.x > hi.x || lo.y > hi.y || lo.z > hi.z; }
    bool isFinite() const { return lo.isFinite() && hi.isFinite(); }
    Vector3 center() const { return (lo + hi) * 0.5f; }
    Vector3 extent() const { return isEmpty() ? Vector3() : hi - lo; }
    float volume() const {
        const Vector3 e = extent();
        return e.x * e.y * e.z;
    }
    float area() const {
        const Vector3 e = extent();
        return 2.0f * (e.x * e.y + e.y * e.z + e.z * e.x);
    }
    // Corner i: bit 0 picks high x, bit 1 high y, bit 2 high z.
    Vector3 corner(int i) const { return {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z}; }

    void merge(const AABox& o) {
        lo = lo.min(o.lo);
        hi = hi.max(o.hi);
    }
    void merge(const Vector3& p) {
        lo = lo.min(p);
        hi = hi.max(p);
    }
    AABox intersect(const AABox& o) const {
        AABox r;
        r.lo = lo.max(o.lo);
        r.hi = hi.min(o.hi);
        return r.isEmpty() ? AABox() : r;
    }
    bool contains(const Vector3& p) const {
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    bool contains(const AABox& o) const { return !o.isEmpty() && contains(o.lo) && contains(o.hi); }
    bool intersects(const AABox& o) const {
        return !isEmpty() && !o.isEmpty() && lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y &&
               lo.z <= o.hi.z && o.lo.z <= hi.z;
    }
    // True when the box lies entirely outside one of the planes (planes
    // face inwards); testing the one corner furthest along each normal.
    bool culledBy(const Array<Plane>& planes) const;
    bool culledByFast(const Array<Plane>& planes) const { return culledBy(planes); }
    void getBounds(Sphere& s) const { s = Sphere(center(), extent().length() * 0.5f); }

    bool operator==(const AABox& o) const { return (isEmpty() && o.isEmpty()) || (lo == o.lo && hi == o.hi); }
    bool operator!=(const AABox& o) const { return !(*this == o); }
    std::string toString() const { return "AABox(" + lo.toString() + ", " + hi.toString() + ")"; }
};

} // namespace G3D
