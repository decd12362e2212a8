#pragma once
#include "G3D/PhysicsFrame.h"
#include "G3D/Spline.h"
#include "G3D/platform.h"

namespace G3D {

class Any;

class G3D_API PhysicsFrameSpline : public Spline<PhysicsFrame> {
public:
    PhysicsFrameSpline() = default;
    // PFrameSpline { control = (...); time = (...); finalInterval = f;
    // extrapolationMode = "CYCLIC"; interpolationMode = "CUBIC" }, the same
    // named PhysicsFrameSpline, or a single CFrame/Point3.
    explicit PhysicsFrameSpline(const Any& any);
    Any toAny(const std::string& name = "PFrameSpline") const;

    bool operator==(const PhysicsFrameSpline& o) const;

protected:
    PhysicsFrame correct(const PhysicsFrame& v) const override;
    void ensureShortestPath(PhysicsFrame* p, int n) const override;
};

} // namespace G3D
