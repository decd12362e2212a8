#include "G3D/Color4.h"
#include "G3D/Any.h"
#include "G3D/stringutils.h"

namespace G3D {

Color4::Color4(const Any& any) {
    static const char* const keys[] = {"r", "g", "b", "a"};
    float* v = &r;
    if (any.type() == Any::TABLE) {
        for (const auto& kv : any.table()) {
            int i = 0;
            while (i < 4 && kv.first != keys[i]) ++i;
            any.verify(i < 4, "Illegal key in Color4: " + kv.first);
            v[i] = float(kv.second.number());
        }
        return;
    }
    any.verify(beginsWith(toLower(any.name()), "color4"), "Expected Color4(...), found \"" + any.name() + "\"");
    any.verifyType(Any::ARRAY);
    any.verifySize(4);
    for (int i = 0; i < 4; ++i) v[i] = float(any[i].number());
}

Any Color4::toAny(const std::string& name) const {
    const float* v = &r;
    Any a(Any::ARRAY, name);
    for (int i = 0; i < 4; ++i) a.append(Any(v[i]));
    return a;
}

} // namespace G3D
