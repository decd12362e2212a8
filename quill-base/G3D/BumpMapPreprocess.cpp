#include "G3D/BumpMapPreprocess.h"
#include "G3D/Any.h"
#include "G3D/AnyTableReader.h"

namespace G3D {

BumpMapPreprocess::BumpMapPreprocess(const Any& any) {
    any.verifyNameBeginsWith("BumpMapPreprocess");
    AnyTableReader r(any);
    r.getIfPresent("lowPassFilter", lowPassFilter);
    r.getIfPresent("zExtentPixels", zExtentPixels);
    r.getIfPresent("scaleZByNz", scaleZByNz);
    r.verifyDone();
}

Any BumpMapPreprocess::toAny() const {
    Any a(Any::TABLE, "BumpMapPreprocess");
    a["lowPassFilter"] = lowPassFilter;
    a["zExtentPixels"] = zExtentPixels;
    a["scaleZByNz"] = scaleZByNz;
    return a;
}

} // namespace G3D
