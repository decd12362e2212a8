#include "G3D/PhysicsFrameSpline.h"
#include "G3D/Any.h"

namespace G3D {

namespace {

const char* extrapolationName(SplineExtrapolationMode m) {
    switch (m) {
        case SplineExtrapolationMode::CLAMP: return "CLAMP";
        case SplineExtrapolationMode::CYCLIC: return "CYCLIC";
        default: return "LINEAR";
    }
}

} // namespace

PhysicsFrameSpline::PhysicsFrameSpline(const Any& any) {
    if (any.type() != Any::TABLE || (any.name() != "PFrameSpline" && any.name() != "PhysicsFrameSpline")) {
        // A single frame: a spline that stands still.
        append(PhysicsFrame(any));
        return;
    }
    bool haveTime = false;
    for (const auto& kv : any.table()) {
        const std::string& k = kv.first;
        const Any& v = kv.second;
        if (k == "control") {
            v.verifyType(Any::ARRAY);
            control.clear();
            for (const Any& c : v.array()) control.append(PhysicsFrame(c));
        } else if (k == "time") {
            v.verifyType(Any::ARRAY);
            time.clear();
            for (const Any& t : v.array()) time.append(float(t.number()));
            haveTime = true;
        } else if (k == "cyclic") {
            setCyclic(v.boolean());
        } else if (k == "finalInterval") {
            finalInterval = float(v.number());
        } else if (k == "extrapolationMode") {
            const std::string& m = v.string();
            if (m == "LINEAR")
                extrapolationMode = SplineExtrapolationMode::LINEAR;
            else if (m == "CLAMP")
                extrapolationMode = SplineExtrapolationMode::CLAMP;
            else if (m == "CYCLIC")
                extrapolationMode = SplineExtrapolationMode::CYCLIC;
            else
                v.verify(false, "Unknown extrapolation mode: " + m);
        } else if (k == "interpolationMode") {
            const std::string& m = v.string();
            if (m == "LINEAR")
                interpolationMode = SplineInterpolationMode::LINEAR;
            else if (m == "CUBIC")
                interpolationMode = SplineInterpolationMode::CUBIC;
            else
                v.verify(false, "Unknown interpolation mode: " + m);
        } else {
            any.verify(false, "Illegal key in PFrameSpline: " + k);
        }
    }
    if (!haveTime) {
        time.clear();
        for (int i = 0; i < control.size(); ++i) time.append(float(i));
    }
    any.verify(time.size() == control.size(), "PFrameSpline: control and time differ in length");
}

Any PhysicsFrameSpline::toAny(const std::string& name) const {
    Any a(Any::TABLE, name);
    Any c(Any::ARRAY);
    for (const PhysicsFrame& f : control) c.append(f.toAny());
    Any t(Any::ARRAY);
    for (float v : time) t.append(Any(v));
    a["control"] = c;
    a["time"] = t;
    a["finalInterval"] = Any(finalInterval);
    a["extrapolationMode"] = Any(extrapolationName(extrapolationMode));
    a["interpolationMode"] = Any(interpolationMode == SplineInterpolationMode::CUBIC ? "CUBIC" : "LINEAR");
    return a;
}

bool PhysicsFrameSpline::operator==(const PhysicsFrameSpline& o) const {
    return control == o.control && time == o.time && finalInterval == o.finalInterval &&
           extrapolationMode == o.extrapolationMode && interpolationMode == o.interpolationMode;
}

PhysicsFrame PhysicsFrameSpline::correct(const PhysicsFrame& v) const {
    PhysicsFrame f = v;
    const float m = f.rotation.magnitude();
    if (m > 0.0f) f.rotation = f.rotation / m;
    return f;
}

void PhysicsFrameSpline::ensureShortestPath(PhysicsFrame* p, int n) const {
    // q and -q are one rotation; flip so neighbours blend the short way.
    for (int i = 1; i < n; ++i)
        if (p[i - 1].rotation.dot(p[i].rotation) < 0.0f) p[i].rotation = -p[i].rotation;
}

} // namespace G3D
