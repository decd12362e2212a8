#pragma once
#include "G3D/Vector2.h"
#include <algorithm>
#include <limits>

namespace G3D {

// Axis-aligned rectangle. In pixel use x1 and y1 lie one past the last
// covered pixel. The empty rectangle is (+inf, +inf)-(-inf, -inf), so adding
// points and merging rectangles are plain min/max.
class Rect2D {
    Vector2 lo{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector2 hi{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

public:
    Rect2D() = default;
    Rect2D(const Vector2& low, const Vector2& high) : lo(low), hi(high) {}

    static Rect2D empty() { return Rect2D(); }
    static Rect2D inf() {
        const float i = std::numeric_limits<float>::infinity();
        return Rect2D(Vector2(-i, -i), Vector2(i, i));
    }
    static Rect2D xywh(float x, float y, float w, float h) { return Rect2D({x, y}, {x + w, y + h}); }
    static Rect2D xywh(const Vector2& p, const Vector2& s) { return xywh(p.x, p.y, s.x, s.y); }
    static Rect2D xyxy(float x0, float y0, float x1, float y1) { return Rect2D({x0, y0}, {x1, y1}); }
    static Rect2D xyxy(const Vector2& a, const Vector2& b) { return Rect2D(a, b); }

    float x0() const { return lo.x; }
    float y0() const { return lo.y; }
    float x1() const { return hi.x; }
    float y1() const { return hi.y; }
    Vector2 x0y0() const { return lo; }
    Vector2 x1y1() const { return hi; }
    Vector2 x1y0() const { return {hi.x, lo.y}; }
    Vector2 x0y1() const { return {lo.x, hi.y}; }
    float width() const { return hi.x - lo.x; }
    float height() const { return hi.y - lo.y; }
    Vector2 wh() const { return {width(), height()}; }
    Vector2 center() const { return (lo + hi) * 0.5f; }
    float area() const { return isEmpty() ? 0.0f : width() * height(); }

    bool isEmpty() const { return lo.x > hi.x || lo.y > hi.y; }
    bool isFinite() const { return lo.isFinite() && hi.isFinite(); }

    // Edges included.
    bool contains(const Vector2& p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
    bool contains(const Rect2D& r) const {
        return r.lo.x >= lo.x && r.lo.y >= lo.y && r.hi.x <= hi.x && r.hi.y <= hi.y;
    }
    bool intersects(const Rect2D& r) const {
        return !isEmpty() && !r.isEmpty() && lo.x < r.hi.x && r.lo.x < hi.x && lo.y < r.hi.y && r.lo.y < hi.y;
    }
    Rect2D intersect(const Rect2D& r) const {
        Rect2D out(lo.max(r.lo), hi.min(r.hi));
        return out.isEmpty() ? Rect2D() : out;
    }
    Rect2D merge(const Rect2D& r) const {
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        return Rect2D(lo.min(r.lo), hi.max(r.hi));
    }
    void add(const Vector2& p) {
        lo = lo.min(p);
        hi = hi.max(p);
    }
    Rect2D expand(float d) const { return Rect2D(lo - Vector2(d, d), hi + Vector2(d, d)); }
    Rect2D floor() const { return Rect2D(lo.floor(), hi.floor()); }
    Rect2D operator+(const Vector2& v) const { return Rect2D(lo + v, hi + v); }
    Rect2D operator-(const Vector2& v) const { return Rect2D(lo - v, hi - v); }
    Rect2D operator*(float s) const { return Rect2D(lo * s, hi * s); }
    bool operator==(const Rect2D& r) const { return lo == r.lo && hi == r.hi; }
    bool operator!=(const Rect2D& r) const { return !(*this == r); }
};

} // namespace G3D
