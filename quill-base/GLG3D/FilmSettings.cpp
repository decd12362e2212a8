#include "GLG3D/FilmSettings.h"
#include "G3D/AnyTableReader.h"

namespace G3D {

namespace {
void makeToneCurve(Spline<float>& s) {
    s = Spline<float>();
    s.interpolationMode = SplineInterpolationMode::CUBIC;
    s.extrapolationMode = SplineExtrapolationMode::LINEAR;
    s.finalInterval = -1.0f;
}

// Spline { time = (...); control = (...) }; the modes are fixed for a tone curve.
Any curveToAny(const Spline<float>& s) {
    Any a(Any::TABLE, "Spline");
    Any times(Any::ARRAY), controls(Any::ARRAY);
    for (float t : s.time) times.append(t);
    for (float c : s.control) controls.append(c);
    a["time"] = times;
    a["control"] = controls;
    return a;
}

Spline<float> curveFromAny(const Any& a) {
    a.verifyName("Spline");
    AnyTableReader r(a);
    Any times, controls;
    r.get("time", times);
    r.get("control", controls);
    r.verifyDone();
    times.verifyType(Any::ARRAY);
    controls.verifyType(Any::ARRAY);
    controls.verifySize(times.size());
    Spline<float> s;
    makeToneCurve(s);
    for (int i = 0; i < times.size(); ++i) s.append(float(times[i].number()), float(controls[i].number()));
    return s;
}
} // namespace

FilmSettings::FilmSettings() {
    makeToneCurve(m_toneCurve);
    // Identity: output equals input.
    m_toneCurve.append(0.0f, 0.0f);
    m_toneCurve.append(1.0f, 1.0f);
}

FilmSettings::FilmSettings(const Any& a) : FilmSettings() {
    a.verifyName("FilmSettings");
    AnyTableReader r(a);
    r.getIfPresent("bloomStrength", m_bloomStrength);
    r.getIfPresent("sensitivity", m_sensitivity);
    r.getIfPresent("vignetteTopStrength", m_vignetteTopStrength);
    r.getIfPresent("vignetteBottomStrength", m_vignetteBottomStrength);
    r.getIfPresent("gamma", m_gamma);
    Any curve;
    if (r.getIfPresent("toneCurve", curve)) m_toneCurve = curveFromAny(curve);
    r.verifyDone();
}

Any FilmSettings::toAny() const {
    Any a(Any::TABLE, "FilmSettings");
    a["bloomStrength"] = m_bloomStrength;
    a["sensitivity"] = m_sensitivity;
    a["vignetteTopStrength"] = m_vignetteTopStrength;
    a["vignetteBottomStrength"] = m_vignetteBottomStrength;
    a["gamma"] = m_gamma;
    a["toneCurve"] = curveToAny(m_toneCurve);
    return a;
}

} // namespace G3D
