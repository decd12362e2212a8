#include "G3D/Vector3.h"
#include "G3D/Any.h"

namespace G3D {

Vector3::Vector3(const Any& any) {
    static const char* const keys[] = {"x", "y", "z"};
    float* v = &x;
    if (any.type() == Any::TABLE) {
        for (const auto& kv : any.table()) {
            int i = 0;
            while (i < 3 && kv.first != keys[i]) ++i;
            any.verify(i < 3, "Illegal key in Vector3: " + kv.first);
            v[i] = float(kv.second.number());
        }
        return;
    }
    any.verify(any.name() == "Vector3" || any.name() == "Point3",
               "Expected Vector3(...), found \"" + any.name() + "\"");
    any.verifyType(Any::ARRAY);
    any.verifySize(3);
    for (int i = 0; i < 3; ++i) v[i] = float(any[i].number());
}

Any Vector3::toAny(const std::string& name) const {
    const float* v = &x;
    Any a(Any::ARRAY, name);
    for (int i = 0; i < 3; ++i) a.append(Any(v[i]));
    return a;
}

} // namespace G3D
