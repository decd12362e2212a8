#include "G3D/Vector2.h"
#include "G3D/Any.h"

namespace G3D {

Vector2::Vector2(const Any& any) {
    static const char* const keys[] = {"x", "y"};
    float* v = &x;
    if (any.type() == Any::TABLE) {
        for (const auto& kv : any.table()) {
            int i = 0;
            while (i < 2 && kv.first != keys[i]) ++i;
            any.verify(i < 2, "Illegal key in Vector2: " + kv.first);
            v[i] = float(kv.second.number());
        }
        return;
    }
    any.verify(any.name() == "Vector2" || any.name() == "Point2",
               "Expected Vector2(...), found \"" + any.name() + "\"");
    any.verifyType(Any::ARRAY);
    any.verifySize(2);
    for (int i = 0; i < 2; ++i) v[i] = float(any[i].number());
}

Any Vector2::toAny(const std::string& name) const {
    const float* v = &x;
    Any a(Any::ARRAY, name);
    for (int i = 0; i < 2; ++i) a.append(Any(v[i]));
    return a;
}

} // namespace G3D
