#include "G3D/Color3.h"
#include "G3D/Any.h"
#include "G3D/stringutils.h"

namespace G3D {

Color3::Color3(const Any& any) {
    static const char* const keys[] = {"r", "g", "b"};
    float* v = &r;
    if (any.type() == Any::TABLE) {
        for (const auto& kv : any.table()) {
            int i = 0;
            while (i < 3 && kv.first != keys[i]) ++i;
            any.verify(i < 3, "Illegal key in Color3: " + kv.first);
            v[i] = float(kv.second.number());
        }
        return;
    }
    // The radiometric names are colours too; case does not matter.
    const std::string name = toLower(any.name());
    bool known = false;
    for (const char* prefix : {"color3", "power3", "radiance3", "biradiance3", "radiosity3"})
        known = known || beginsWith(name, prefix);
    any.verify(known, "Expected Color3(...), found \"" + any.name() + "\"");
    any.verifyType(Any::ARRAY);
    any.verifySize(3);
    for (int i = 0; i < 3; ++i) v[i] = float(any[i].number());
}

Any Color3::toAny(const std::string& name) const {
    const float* v = &r;
    Any a(Any::ARRAY, name);
    for (int i = 0; i < 3; ++i) a.append(Any(v[i]));
    return a;
}

} // namespace G3D
