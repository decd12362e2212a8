#pragma once
#include "G3D/Any.h"
#include "G3D/Spline.h"
#include "GLG3D/glg3dExport.h"

namespace G3D {

// How a camera's image is exposed and tone mapped.
class GLG3D_API FilmSettings {
public:
    FilmSettings();
    explicit FilmSettings(const Any& a);
    Any toAny() const;

    float bloomStrength() const { return m_bloomStrength; }
    void setBloomStrength(float s) { m_bloomStrength = s; }
    float sensitivity() const { return m_sensitivity; }
    void setSensitivity(float s) { m_sensitivity = s; }
    float vignetteTopStrength() const { return m_vignetteTopStrength; }
    void setVignetteTopStrength(float s) { m_vignetteTopStrength = s; }
    float vignetteBottomStrength() const { return m_vignetteBottomStrength; }
    void setVignetteBottomStrength(float s) { m_vignetteBottomStrength = s; }
    float gamma() const { return m_gamma; }
    void setGamma(float g) { m_gamma = g; }

    // Input to output brightness: cubic, extrapolated linearly, not cyclic.
    const Spline<float>& toneCurve() const { return m_toneCurve; }
    Spline<float>& toneCurve() { return m_toneCurve; }
    void setToneCurve(const Spline<float>& s) { m_toneCurve = s; }

private:
    float m_bloomStrength = 0.0f;
    float m_sensitivity = 1.0f;
    float m_vignetteTopStrength = 0.0f;
    float m_vignetteBottomStrength = 0.0f;
    float m_gamma = 2.0f;
    Spline<float> m_toneCurve;
};

} // namespace G3D
