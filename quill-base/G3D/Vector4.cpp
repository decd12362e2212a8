#include "G3D/Vector4.h"
#include "G3D/Any.h"

namespace G3D {

Vector4::Vector4(const Any& any) {
    static const char* const keys[] = {"x", "y", "z", "w"};
    float* v = &x;
    if (any.type() == Any::TABLE) {
        for (const auto& kv : any.table()) {
            int i = 0;
            while (i < 4 && kv.first != keys[i]) ++i;
            any.verify(i < 4, "Illegal key in Vector4: " + kv.first);
            v[i] = float(kv.second.number());
        }
        return;
    }
    any.verify(any.name() == "Vector4", "Expected Vector4(...), found \"" + any.name() + "\"");
    any.verifyType(Any::ARRAY);
    any.verifySize(4);
    for (int i = 0; i < 4; ++i) v[i] = float(any[i].number());
}

Any Vector4::toAny(const std::string& name) const {
    const float* v = &x;
    Any a(Any::ARRAY, name);
    for (int i = 0; i < 4; ++i) a.append(Any(v[i]));
    return a;
}

} // namespace G3D
