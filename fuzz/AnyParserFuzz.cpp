// The engine's text format as scene files, material files and entity tables
// are read: parse, write back, and read the value forms the engine builds
// from it.
#include "G3D/Any.h"
#include "G3D/AnyTableReader.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/PhysicsFrameSpline.h"
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace G3D;

namespace {

void readForms(const Any& a, int depth) {
    if (depth > 8) return;
    try {
        CFrame f(a);
        (void)f;
    } catch (const ParseError&) {}
    try {
        PhysicsFrameSpline s(a);
        if (s.size() > 0) (void)s.evaluate(0.5f);
    } catch (const ParseError&) {}
    try {
        Vector3 v(a);
        (void)v;
    } catch (const ParseError&) {}
    if (a.type() == Any::TABLE) {
        AnyTableReader r(a);
        for (const auto& kv : a.table()) {
            Any v;
            r.getIfPresent(kv.first, v);
            readForms(v, depth + 1);
        }
        r.verifyDone();
    } else if (a.type() == Any::ARRAY) {
        for (const Any& e : a.array()) readForms(e, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Any a;
    try {
        a = Any::parse(text, "fuzz.Any");
    } catch (const ParseError& e) {
        if (e.line < 1 || e.character < 1) abort();
        return 0;
    }
    // What we write we must read back, and the second writing is stable.
    const std::string t1 = a.unparse();
    std::string t2, t3;
    try {
        t2 = Any::parse(t1).unparse();
        t3 = Any::parse(t2).unparse();
    } catch (const ParseError&) {
        abort();
    }
    if (t2 != t3) abort();
    readForms(a, 0);
    return 0;
}
