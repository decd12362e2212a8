#pragma once
#include "G3D/Array.h"
#include <cmath>

namespace G3D {

enum class SplineExtrapolationMode { LINEAR, CLAMP, CYCLIC };
enum class SplineInterpolationMode { LINEAR, CUBIC };

// Controls at increasing times. Cubic evaluation is a Catmull-Rom spline with
// tangents scaled to uneven time steps; outside the controls a non-cyclic
// spline goes on linearly (or holds its ends with CLAMP). T needs +, - and
// * float.
template <class T>
class Spline {
public:
    Array<T> control;
    Array<float> time;
    // Time from the last control back to the first on a cyclic spline; a
    // negative value means the average of the other intervals.
    float finalInterval = -1.0f;
    SplineExtrapolationMode extrapolationMode = SplineExtrapolationMode::LINEAR;
    SplineInterpolationMode interpolationMode = SplineInterpolationMode::CUBIC;

    virtual ~Spline() = default;

    bool cyclic() const { return extrapolationMode == SplineExtrapolationMode::CYCLIC; }
    void setCyclic(bool c) {
        extrapolationMode = c ? SplineExtrapolationMode::CYCLIC : SplineExtrapolationMode::LINEAR;
    }
    int size() const { return control.size(); }
    void clear() {
        control.clear();
        time.clear();
    }
    void append(float t, const T& c) {
        time.append(t);
        control.append(c);
    }
    // One time step after the last control (or at 0).
    void append(const T& c) {
        const int n = time.size();
        const float t = n == 0 ? 0.0f : n == 1 ? time[0] + 1.0f : time[n - 1] + (time[n - 1] - time[n - 2]);
        append(t, c);
    }

    float getFinalInterval() const {
        if (finalInterval >= 0.0f) return finalInterval;
        const int n = time.size();
        return n < 2 ? 1.0f : (time[n - 1] - time[0]) / float(n - 1);
    }
    float duration() const {
        const int n = time.size();
        return n == 0 ? 0.0f : time[n - 1] - time[0] + (cyclic() ? getFinalInterval() : 0.0f);
    }

    // Control i for any integer i: wrapped on a cyclic spline, extended
    // linearly from the ends otherwise.
    void getControl(int i, float& t, T& c) const {
        const int n = control.size();
        if (cyclic()) {
            const float period = duration();
            // Whole laps in integers: a float quotient of a large index
            // rounds, and the control index would leave 0..n-1.
            const int wraps = i >= 0 ? i / n : -((n - 1 - i) / n);
            const int k = i - wraps * n;
            t = time[k] + period * float(wraps);
            c = control[k];
        } else if (i < 0) {
            if (n == 1) {
                t = time[0] + float(i);
                c = control[0];
            } else {
                const float dt = time[1] - time[0];
                const T dc = control[1] - control[0];
                t = time[0] + dt * float(i);
                c = control[0] + dc * float(i);
            }
        } else if (i >= n) {
            if (n == 1) {
                t = time[0] + float(i);
                c = control[0];
            } else {
                const float dt = time[n - 1] - time[n - 2];
                const T dc = control[n - 1] - control[n - 2];
                t = time[n - 1] + dt * float(i - n + 1);
                c = control[n - 1] + dc * float(i - n + 1);
            }
        } else {
            t = time[i];
            c = control[i];
        }
    }

    // The segment holding s: s lies between control i and i + 1, u in [0, 1).
    void computeIndex(float s, int& i, float& u) const {
        const int n = control.size();
        if (cyclic()) {
            const float period = duration();
            // A period of zero (times that stand still) holds the first
            // lap; a time far outside is held to as many laps as fit.
            const float lapLimit = float((1 << 29) / n);
            const float wraps = period > 0.0f ? clampSteps(std::floor((s - time[0]) / period), lapLimit) : 0.0f;
            const float local = s - wraps * period;
            int k = 0;
            while (k + 1 < n && time[k + 1] <= local) ++k;
            float t0, t1;
            T c;
            getControl(k, t0, c);
            getControl(k + 1, t1, c);
            i = k + int(wraps) * n;
            u = t1 > t0 ? (local - t0) / (t1 - t0) : 0.0f;
            return;
        }
        if (s < time[0]) {
            const float dt = n > 1 ? time[1] - time[0] : 1.0f;
            const float f = dt > 0.0f ? clampSteps((s - time[0]) / dt, float(1 << 29)) : 0.0f;
            i = int(std::floor(f));
            u = f - float(i);
            return;
        }
        if (s >= time[n - 1]) {
            const float dt = n > 1 ? time[n - 1] - time[n - 2] : 1.0f;
            const float f = dt > 0.0f ? clampSteps((s - time[n - 1]) / dt, float(1 << 29)) : 0.0f;
            i = n - 1 + int(std::floor(f));
            u = f - std::floor(f);
            return;
        }
        int k = 0;
        while (k + 1 < n && time[k + 1] <= s) ++k;
        i = k;
        u = (s - time[k]) / (time[k + 1] - time[k]);
    }

    // Steps from an end counted in floats: held inside +-limit so they fit an
    // index, and NaN (from an infinite time) taken as none.
    static float clampSteps(float f, float limit) {
        if (!(f == f)) return 0.0f;
        return f < -limit ? -limit : f > limit ? limit : f;
    }

    // Catmull-Rom tangent scale over uneven steps; zero where the
    // neighbours share one time.
    static float tangentScale(float dt, float span) { return span > 0.0f ? dt / span : 0.0f; }

    T evaluate(float s) const {
        const int n = control.size();
        if (n == 0) return T();
        if (n == 1) return correct(control[0]);
        if (extrapolationMode == SplineExtrapolationMode::CLAMP) {
            if (s <= time[0]) return correct(control[0]);
            if (s >= time[n - 1]) return correct(control[n - 1]);
        }
        int i;
        float u;
        computeIndex(s, i, u);
        T p[4];
        float t[4];
        for (int k = 0; k < 4; ++k) getControl(i - 1 + k, t[k], p[k]);
        ensureShortestPath(p, 4);
        if (interpolationMode == SplineInterpolationMode::LINEAR) return correct(p[1] + (p[2] - p[1]) * u);
        // Hermite form with Catmull-Rom tangents over uneven steps.
        const float dt = t[2] - t[1];
        const T m1 = (p[2] - p[0]) * tangentScale(dt, t[2] - t[0]);
        const T m2 = (p[3] - p[1]) * tangentScale(dt, t[3] - t[1]);
        const float u2 = u * u, u3 = u2 * u;
        const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
        return correct(p[1] * h00 + m1 * h10 + p[2] * h01 + m2 * h11);
    }

protected:
    // Hooks for controls that need fixing up, such as rotations.
    virtual T correct(const T& v) const { return v; }
    virtual void ensureShortestPath(T*, int) const {}
};

} // namespace G3D
