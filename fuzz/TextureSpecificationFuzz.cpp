// The text forms of the canvas layer's value records: texture
// specifications with their encodings, preprocessing and visualization
// settings, and uniform tables. What reads must write a text that reads
// back to an equal value. (Samplers need a GL context to read and are left
// out.)
#include "G3D/Any.h"
#include "G3D/BinaryInput.h"
#include "G3D/BinaryOutput.h"
#include "G3D/FileNotFound.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/UniformTable.h"
#include <cstdint>
#include <cstdlib>
#include <string>

using G3D::Any;
using G3D::Core::Texture;
using G3D::Core::UniformTable;

namespace {

template <class T>
void roundTrip(const Any& a) {
    try {
        const T value(a);
        // NaN fields never equal themselves; nothing to compare then.
        if (!(value == value)) return;
        const T back(Any::parse(value.toAny().unparse()));
        if (!(back == value)) std::abort();
    } catch (const G3D::ParseError&) {
    } catch (const G3D::FileNotFound&) {}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Any a;
    try {
        a = Any::parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const G3D::ParseError&) {
        return 0;
    }
    roundTrip<Texture::Encoding>(a);
    roundTrip<Texture::Preprocess>(a);
    roundTrip<Texture::Visualization>(a);
    roundTrip<Texture::Specification>(a);
    try {
        const Texture::Specification s(a);
        G3D::BinaryOutput out;
        s.serialize(out);
        G3D::BinaryInput in(out.getCArray(), out.size(), G3D::G3D_LITTLE_ENDIAN);
        Texture::Specification back;
        back.deserialize(in);
        if (s == s && !(back == s)) std::abort();
    } catch (const G3D::ParseError&) {
    } catch (const G3D::FileNotFound&) {}
    try {
        const UniformTable t(a);
        for (const auto& [name, arg] : t.uniformArgs()) (void)arg.toString();
        (void)t.preambleAndMacroString();
    } catch (const G3D::ParseError&) {}
    return 0;
}
