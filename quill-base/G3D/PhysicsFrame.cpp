#include "G3D/PhysicsFrame.h"
#include "G3D/Any.h"

namespace G3D {

PhysicsFrame::PhysicsFrame(const Any& any) {
    if (any.type() == Any::TABLE && (any.name() == "PFrame" || any.name() == "PhysicsFrame")) {
        for (const auto& kv : any.table()) {
            if (kv.first == "rotation")
                rotation = Quat(kv.second);
            else if (kv.first == "translation")
                translation = Vector3(kv.second);
            else
                any.verify(false, "Illegal key in PhysicsFrame: " + kv.first);
        }
        return;
    }
    *this = PhysicsFrame(CoordinateFrame(any));
}

Any PhysicsFrame::toAny() const { return toCoordinateFrame().toAny(); }

} // namespace G3D
