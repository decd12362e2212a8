#include "G3D/UprightFrame.h"
#include "G3D/Any.h"
#include "G3D/AnyTableReader.h"
#include "G3D/Matrix3.h"

namespace G3D {

UprightFrame::UprightFrame(const Any& any) {
    any.verifyName("UprightFrame");
    AnyTableReader r(any);
    r.getIfPresent("translation", translation);
    r.getIfPresent("yaw", yaw);
    r.getIfPresent("pitch", pitch);
    r.verifyDone();
}

Any UprightFrame::toAny() const {
    Any a(Any::TABLE, "UprightFrame");
    a["translation"] = translation.toAny();
    a["yaw"] = yaw;
    a["pitch"] = pitch;
    return a;
}

CoordinateFrame UprightFrame::toCoordinateFrame() const {
    const Matrix3 r = Matrix3::fromAxisAngle(Vector3(0, 1, 0), yaw) * Matrix3::fromAxisAngle(Vector3(1, 0, 0), pitch);
    return CoordinateFrame(r, translation);
}

} // namespace G3D
