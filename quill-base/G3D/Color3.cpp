#include "G3D/Color3.h"
#include "G3D/Any.h"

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
    any.verify(any.name() == "Color3", "Expected Color3(...), found \"" + any.name() + "\"");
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
