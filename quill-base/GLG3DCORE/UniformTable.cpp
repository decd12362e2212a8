/*
 * Collects the values handed to a shader: a preamble and macros that become source text, uniforms
 * stored as typed components, and vertex attributes. The many setters reduce to a few paths:
 * macros are formatted as GLSL literals and end in the string form of setMacro(), while numeric
 * uniforms go through typedArg(), which stamps the GL type and empties the old value. That type
 * later decides which component member is read, so type and stored member must always agree.
 * Setting a name again replaces its earlier value. Matrices are flattened column by column in both
 * paths.
 */
#include "GLG3DCORE/UniformTable.h"
#include "G3D/Any.h"
#include "G3D/Color1.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix2.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/PhysicsFrame.h"
#include "G3D/UprightFrame.h"
#include "G3D/Vector2.h"
#include "G3D/Vector2int16.h"
#include "G3D/Vector2int32.h"
#include "G3D/Vector3.h"
#include "G3D/Vector3int16.h"
#include "G3D/Vector3int32.h"
#include "G3D/Vector4.h"
#include "G3D/Vector4int16.h"
#include "G3D/Vector4int32.h"
#include "G3D/debugAssert.h"
#include "G3D/stringutils.h"
#include "GLG3DCORE/GLSamplerObject.h"
#include "GLG3DCORE/Sampler.h"
#include "GLG3DCORE/Texture.h"
#include "GLG3DCORE/getOpenGLState.h"
#include <glad/gl.h>
#include <cmath>
#include <vector>

namespace G3D::Core {

namespace {

using Component = UniformTable::Arg::Component;

// The member written here must be the one kindOf() names for the argument's type, because the
// readers in Arg choose by type alone.
Component floatComponent(float v) {
    Component c{};
    c.f = v;
    return c;
}
Component intComponent(int32 v) {
    Component c{};
    c.i = v;
    return c;
}

// "name(v0, v1, ...)" with each value printed by fmt.
template <class T>
std::string call(const char* name, const T* v, int n, const char* fmt) {
    // The type of v must suit fmt, as the values pass through a printf-style call: double for
    // "%f", int for "%d".
    std::string s = std::string(name) + "(";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += format(fmt, v[i]);
    }
    return s + ")";
}

std::string floatCall(const char* name, std::initializer_list<float> v) {
    // Widens to double for "%f". That prints six decimals, so (1, 0.5) becomes "vec2(1.000000,
    // 0.500000)" and a value such as 1e-7 becomes 0.000000.
    const std::vector<double> d(v.begin(), v.end());
    return call(name, d.data(), int(d.size()), "%f");
}
std::string intCall(const char* name, std::initializer_list<int> v) {
    return call(name, v.begin(), int(v.size()), "%d");
}

// GLSL constructors and GL uniforms expect matrices column by column, while m[r][c] is addressed
// by row first, so the row index runs fastest. For [[1, 2], [3, 4]] the output is 1, 3, 2, 4.
void columns(const Matrix2& m, float* out) {
    for (int c = 0, k = 0; c < 2; ++c)
        for (int r = 0; r < 2; ++r) out[k++] = m[r][c];
}
void columns(const Matrix3& m, float* out) {
    for (int c = 0, k = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[k++] = m[r][c];
}
void columns(const Matrix4& m, float* out) {
    for (int c = 0, k = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[k++] = m[r][c];
}
// The nine rotation values come first and the translation follows as a fourth column, giving the
// 12 floats of a mat4x3. The constant bottom row of a full 4 x 4 matrix is not stored.
void columns(const CoordinateFrame& f, float* out) {
    columns(f.rotation, out);
    for (int r = 0; r < 3; ++r) out[9 + r] = f.translation[r];
}

std::string floatArrayCall(const char* name, const float* v, int n) {
    const std::vector<double> d(v, v + n);
    return call(name, d.data(), n, "%f");
}

// Which member of a component a type stores.
enum class Kind { FLOAT, DOUBLE, INT, UINT, BOOL };
// The setters and the readers both depend on this mapping. Float scalars, vectors and matrices all
// take the default, so a new non-float type needs its own case here.
Kind kindOf(GLenum type) {
    switch (type) {
        case GL_DOUBLE: return Kind::DOUBLE;
        case GL_INT:
        case GL_INT_VEC2:
        case GL_INT_VEC3:
        case GL_INT_VEC4: return Kind::INT;
        case GL_UNSIGNED_INT:
        case GL_UNSIGNED_INT_VEC2:
        case GL_UNSIGNED_INT_VEC3:
        case GL_UNSIGNED_INT_VEC4: return Kind::UINT;
        case GL_BOOL:
        case GL_BOOL_VEC2:
        case GL_BOOL_VEC3:
        case GL_BOOL_VEC4: return Kind::BOOL;
        default: return Kind::FLOAT;
    }
}

// Avoids formatting the small integers that macros often use. The caller must keep v within
// -20..20, as there is no check: -20 is entry 0 and 20 is entry 40.
const std::string& smallIntText(int v) {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (int i = -20; i <= 20; ++i) t.push_back(format("%d", i));
        return t;
    }();
    return texts[size_t(v + 20)];
}

// Numbers of an Any read as integers: refused when they cannot be one.
double integralNumber(const Any& a) {
    // Drops the fraction towards zero, so 3.9 gives 3 and -3.9 gives -3.
    const double x = std::trunc(a.number());
    // The limit lies just under the largest int64, about 9.22e18, so the cast to int64 that the
    // callers make is defined. NaN and infinity fail as well.
    a.verify(std::isfinite(x) && std::fabs(x) < 9.0e18, "Number out of range for an integer field");
    return x;
}

} // namespace

// -- Arg ---------------------------------------------------------------------

float UniformTable::Arg::floatAt(int i) const {
    if (i >= value.size()) return 0.0f;
    const Component& c = value[i];
    switch (kindOf(type)) {
        case Kind::DOUBLE: return float(c.d);
        case Kind::INT: return float(c.i);
        case Kind::UINT: return float(c.ui);
        case Kind::BOOL: return c.b ? 1.0f : 0.0f;
        default: return c.f;
    }
}

int32 UniformTable::Arg::intAt(int i) const {
    if (i >= value.size()) return 0;
    const Component& c = value[i];
    switch (kindOf(type)) {
        case Kind::INT: return c.i;
        // Unsigned values above the int32 range wrap: 4294967295 reads as -1.
        case Kind::UINT: return int32(c.ui);
        case Kind::BOOL: return c.b ? 1 : 0;
        // Converting a float that does not fit into an integer is undefined, so large values give
        // 0 instead: 2.7 becomes 2 and 3e9 becomes 0. NaN fails the comparison and gives 0 too.
        case Kind::DOUBLE: return std::fabs(c.d) < 2.0e9 ? int32(c.d) : 0;
        default: return std::fabs(c.f) < 2.0e9f ? int32(c.f) : 0;
    }
}

uint32 UniformTable::Arg::uintAt(int i) const {
    if (i >= value.size()) return 0;
    const Component& c = value[i];
    switch (kindOf(type)) {
        case Kind::UINT: return c.ui;
        // A negative integer wraps here, so -1 reads as 4294967295, whereas a negative float below
        // gives 0.
        case Kind::INT: return uint32(c.i);
        case Kind::BOOL: return c.b ? 1u : 0u;
        case Kind::DOUBLE: return c.d >= 0 && c.d < 4.0e9 ? uint32(c.d) : 0u;
        default: return c.f >= 0 && c.f < 4.0e9f ? uint32(c.f) : 0u;
    }
}

bool UniformTable::Arg::boolAt(int i) const {
    if (i >= value.size()) return false;
    const Component& c = value[i];
    switch (kindOf(type)) {
        case Kind::BOOL: return c.b;
        case Kind::INT: return c.i != 0;
        case Kind::UINT: return c.ui != 0;
        // Anything other than zero is true, including NaN, which compares unequal to 0.
        case Kind::DOUBLE: return c.d != 0.0;
        default: return c.f != 0.0f;
    }
}

// Writes the value as GLSL text according to its type. The component count passed for each type
// must match what the setters store.
std::string UniformTable::Arg::toString() const {
    const auto floats = [this](const char* name, int n) {
        std::vector<double> v;
        // Reads through floatAt(), so missing components are printed as zeros instead of running
        // past the array.
        for (int i = 0; i < n; ++i) v.push_back(double(floatAt(i)));
        return call(name, v.data(), n, "%f");
    };
    const auto ints = [this](const char* name, int n) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(intAt(i));
        return call(name, v.data(), n, "%d");
    };
    const auto bools = [this](const char* name, int n) {
        std::string s = std::string(name) + "(";
        for (int i = 0; i < n; ++i) s += std::string(i ? ", " : "") + (boolAt(i) ? "true" : " false");
        return s + ")";
    };
    switch (type) {
        case GL_TEXTURE_1D:
        case GL_TEXTURE_2D:
            return "Texture " + (texture ? texture->name() + format(": (%dx%d)", texture->width(), texture->height())
                                         : std::string("(none)"));
        case GL_INT: return format("%d", intAt(0));
        case GL_UNSIGNED_INT: return format("%u", uintAt(0));
        case GL_FLOAT: return format("%f", double(floatAt(0)));
        case GL_FLOAT_VEC2: return floats("vec2", 2);
        case GL_FLOAT_VEC3: return floats("vec3", 3);
        case GL_FLOAT_VEC4: return floats("vec4", 4);
        case GL_INT_VEC2: return ints("ivec2", 2);
        case GL_INT_VEC3: return ints("ivec3", 3);
        case GL_INT_VEC4: return ints("ivec4", 4);
        case GL_BOOL: return boolAt(0) ? "true" : " false";
        case GL_BOOL_VEC2: return bools("bvec2", 2);
        case GL_BOOL_VEC3: return bools("bvec3", 3);
        case GL_BOOL_VEC4: return bools("bvec4", 4);
        case GL_FLOAT_MAT2: return floats("mat2", 4);
        case GL_FLOAT_MAT3: return floats("mat3", 9);
        case GL_FLOAT_MAT4: return floats("mat4", 16);
        // In GLSL the first number is the columns and the second the rows, so mat2x3 has 2 x 3 = 6
        // values.
        case GL_FLOAT_MAT2x3: return floats("mat2x3", 6);
        case GL_FLOAT_MAT2x4: return floats("mat2x4", 8);
        case GL_FLOAT_MAT3x2: return floats("mat3x2", 6);
        case GL_FLOAT_MAT3x4: return floats("mat3x4", 12);
        case GL_FLOAT_MAT4x2: return floats("mat4x2", 8);
        case GL_FLOAT_MAT4x3: return floats("mat4x3", 12);
        default:
            // Types without a case above end here, so a type that should be printable needs one.
            alwaysAssertM(false, format("Macro args with GLenum type: %s unsupported", GLenumToString(type)));
            return "ERROR: Currently unsupported";
    }
}

// -- construction ------------------------------------------------------------

UniformTable::UniformTable(const Any& any) {
    any.verifyType(Any::TABLE);
    for (const auto& [key, v] : any.table()) {
        switch (v.type()) {
            // Inside the switch, continue moves on to the next entry of the table; break leads to
            // the handling of named containers below.
            case Any::BOOLEAN: setUniform(key, v.boolean()); continue;
            // A bare number is always a float, even when written as 3. An integer uniform has to
            // be spelled int(3), since GL does not accept a float for it.
            case Any::NUMBER: setUniform(key, float(v.number())); continue;
            // Strings become macros, not uniforms, so their text is placed in the shader source.
            case Any::STRING: setMacro(key, v.string()); continue;
            case Any::ARRAY:
            case Any::TABLE: break;
            default: v.verify(false, "Unsupported value type in UniformTable");
        }
        const std::string& name = v.name();
        v.verify(!name.empty(), "Must be a named Any container (did you forget to say \"Color3\" or something like "
                                "that?)");
        // The scalar names must match exactly, while the vector, matrix and frame names below are
        // compared by prefix and without regard to case.
        if (name == "float") {
            setUniform(key, float(v[0].number()));
        } else if (name == "double") {
            setUniform(key, v[0].number());
        } else if (name == "int" || name == "int32") {
            // Goes through int64 because a direct cast from double to int is undefined outside the
            // range of int. Values beyond 32 bits wrap, so 4294967295 is stored as -1.
            setUniform(key, int(int64(integralNumber(v[0]))));
        } else if (name == "uint" || name == "uint32") {
            // The signed step makes negative input well defined: -1 becomes 4294967295.
            setUniform(key, uint32(uint64(int64(integralNumber(v[0])))));
        } else {
            const std::string lower = toLower(name);
            if (beginsWith(lower, "color3")) {
                setUniform(key, Color3(v));
            } else if (beginsWith(lower, "color4")) {
                setUniform(key, Color4(v));
            } else if (beginsWith(lower, "vector2")) {
                setUniform(key, Vector2(v));
            } else if (beginsWith(lower, "vector3")) {
                setUniform(key, Vector3(v));
            } else if (beginsWith(lower, "vector4")) {
                setUniform(key, Vector4(v));
            } else if (beginsWith(lower, "matrix3")) {
                setUniform(key, Matrix3(v));
            } else if (beginsWith(lower, "matrix4")) {
                setUniform(key, Matrix4(v));
            } else if (beginsWith(lower, "cframe")) {
                setUniform(key, CoordinateFrame(v));
            } else if (beginsWith(lower, "physicsframe")) {
                // The other frame types are reduced to a CoordinateFrame, so all three arrive in
                // the shader as a mat4x3.
                setUniform(key, PhysicsFrame(v).toCoordinateFrame());
            } else if (beginsWith(lower, "uprightframe")) {
                setUniform(key, UprightFrame(v).toCoordinateFrame());
            } else {
                v.verify(false, "Unsupported value type name in UniformTable");
            }
        }
    }
}

// Merges another table into this one; on a clash of names the other table wins. The prefix goes on
// macros and uniforms, while the preamble and the attribute names are taken over as they are.
void UniformTable::append(const UniformTable& other, const std::string& prefix) {
    m_preamble += other.m_preamble;
    for (int i = 0; i < other.m_macroArgs.size(); ++i) {
        // Goes through setMacro() so that an existing macro is replaced and not defined twice.
        setMacro(prefix + other.m_macroArgs[i].name, other.m_macroArgs[i].value);
    }
    for (const auto& [name, arg] : other.m_uniformArgs) m_uniformArgs[prefix + name] = arg;
    for (const auto& [name, attribute] : other.m_attributeArgs) m_attributeArgs[name] = attribute;
}

// -- macros ------------------------------------------------------------------

void UniformTable::setMacro(const std::string& name, const std::string& value) {
    for (int i = 0; i < m_macroArgs.size(); ++i) {
        if (m_macroArgs[i].name == name) {
            m_macroArgs[i].value = value;
            return;
        }
    }
    m_macroArgs.append(MacroArg{name, value});
}

void UniformTable::setMacro(const std::string& name, int value) {
    // The range test must match the cached range in smallIntText().
    setMacro(name, value >= -20 && value <= 20 ? smallIntText(value) : format("%d", value));
}
void UniformTable::setMacro(const std::string& name, uint32 value) {
    // Small values share the int path and its cache. Larger ones need "%u", because "%d" would
    // print those above 2147483647 as negative.
    if (value <= 20) {
        setMacro(name, int(value));
    } else {
        setMacro(name, format("%u", value));
    }
}
void UniformTable::setMacro(const std::string& name, float value) { setMacro(name, format("%f", double(value))); }
void UniformTable::setMacro(const std::string& name, double value) { setMacro(name, format("%f", value)); }
void UniformTable::setMacro(const std::string& name, const Color1& v) { setMacro(name, format("%f", double(v.value))); }
void UniformTable::setMacro(const std::string& name, const Vector2& v) {
    setMacro(name, floatCall("vec2", {v.x, v.y}));
}
void UniformTable::setMacro(const std::string& name, const Vector3& v) {
    setMacro(name, floatCall("vec3", {v.x, v.y, v.z}));
}
void UniformTable::setMacro(const std::string& name, const Color3& v) {
    setMacro(name, floatCall("vec3", {v.r, v.g, v.b}));
}
void UniformTable::setMacro(const std::string& name, const Vector4& v) {
    setMacro(name, floatCall("vec4", {v.x, v.y, v.z, v.w}));
}
void UniformTable::setMacro(const std::string& name, const Color4& v) {
    setMacro(name, floatCall("vec4", {v.r, v.g, v.b, v.a}));
}
void UniformTable::setMacro(const std::string& name, const Vector2int32& v) {
    setMacro(name, intCall("ivec2", {v.x, v.y}));
}
void UniformTable::setMacro(const std::string& name, const Vector2int16& v) {
    setMacro(name, intCall("ivec2", {v.x, v.y}));
}
void UniformTable::setMacro(const std::string& name, const Vector3int32& v) {
    setMacro(name, intCall("ivec3", {v.x, v.y, v.z}));
}
void UniformTable::setMacro(const std::string& name, const Vector3int16& v) {
    setMacro(name, intCall("ivec3", {v.x, v.y, v.z}));
}
void UniformTable::setMacro(const std::string& name, const Vector4int16& v) {
    setMacro(name, intCall("ivec4", {v.x, v.y, v.z, v.w}));
}
void UniformTable::setMacro(const std::string& name, const Matrix2& m) {
    float v[4];
    // columns() fills exactly as many floats as the array holds, so the array size, the overload
    // and the count passed on must change together. The same applies to the other matrix macros
    // and uniforms.
    columns(m, v);
    setMacro(name, floatArrayCall("mat2", v, 4));
}
void UniformTable::setMacro(const std::string& name, const Matrix3& m) {
    float v[9];
    columns(m, v);
    setMacro(name, floatArrayCall("mat3", v, 9));
}
void UniformTable::setMacro(const std::string& name, const Matrix4& m) {
    float v[16];
    columns(m, v);
    setMacro(name, floatArrayCall("mat4", v, 16));
}
void UniformTable::setMacro(const std::string& name, const CoordinateFrame& f) {
    float v[12];
    columns(f, v);
    // GLSL's mat4x3 has four columns of three rows, which is the order columns() produces for a
    // frame.
    setMacro(name, floatArrayCall("mat4x3", v, 12));
}

// When the name is not found, value is left as it was, so the caller must look at the result.
bool UniformTable::getMacro(const std::string& name, std::string& value) const {
    for (int i = 0; i < m_macroArgs.size(); ++i) {
        if (m_macroArgs[i].name == name) {
            value = m_macroArgs[i].value;
            return true;
        }
    }
    return false;
}

// Emits the preamble first, so that directives in it precede the macros, then one line per macro,
// such as "#define N 4".
std::string UniformTable::preambleAndMacroString() const {
    std::string s = m_preamble + "\n";
    for (int i = 0; i < m_macroArgs.size(); ++i) {
        const MacroArg& m = m_macroArgs[i];
        if (i > 0 && m_macroArgs[i - 1].name == m.name) continue;
        s += "#define " + m.name + " " + m.value + "\n";
    }
    return s;
}

// -- uniforms ----------------------------------------------------------------

UniformTable::Arg& UniformTable::typedArg(const std::string& name, GLenum type, bool optional) {
    // Creates the entry if the name is new and otherwise reuses it.
    Arg& a = m_uniformArgs[name];
    a.type = type;
    a.optional = optional;
    // The setters append their components, so without this a second call would leave the old
    // values in front of the new ones.
    a.value.clear();
    return a;
}

// Gives the GLSL name of an array element: "lights" with index 2 becomes "lights[2]". Each element
// is thus an entry of its own in the uniform map.
std::string UniformTable::elementName(const std::string& name, int index) { return name + format("[%d]", index); }

namespace {

void putFloats(UniformTable::Arg& a, const float* v, int n) {
    for (int i = 0; i < n; ++i) a.value.append(floatComponent(v[i]));
}
void putInts(UniformTable::Arg& a, std::initializer_list<int32> v) {
    for (int32 x : v) a.value.append(intComponent(x));
}

} // namespace

void UniformTable::setUniform(const std::string& name, bool v, bool optional) {
    // A bool is stored in its own member, since GL_BOOL makes the readers look at c.b.
    Component c{};
    c.b = v;
    typedArg(name, GL_BOOL, optional).value.append(c);
}
void UniformTable::setUniform(const std::string& name, int v, bool optional) {
    putInts(typedArg(name, GL_INT, optional), {v});
}
void UniformTable::setUniform(const std::string& name, uint32 v, bool optional) {
    Component c{};
    c.ui = v;
    typedArg(name, GL_UNSIGNED_INT, optional).value.append(c);
}
void UniformTable::setUniform(const std::string& name, double v, bool optional) {
    Component c{};
    c.d = v;
    typedArg(name, GL_DOUBLE, optional).value.append(c);
}
void UniformTable::setUniform(const std::string& name, float v, bool optional) {
    putFloats(typedArg(name, GL_FLOAT, optional), &v, 1);
}
void UniformTable::setUniform(const std::string& name, const Color1& v, bool optional) {
    // Color1 has a single channel, so it is stored as a plain float.
    putFloats(typedArg(name, GL_FLOAT, optional), &v.value, 1);
}
void UniformTable::setUniform(const std::string& name, const Vector2& v, bool optional) {
    const float f[2] = {v.x, v.y};
    putFloats(typedArg(name, GL_FLOAT_VEC2, optional), f, 2);
}
void UniformTable::setUniform(const std::string& name, const Vector3& v, bool optional) {
    const float f[3] = {v.x, v.y, v.z};
    putFloats(typedArg(name, GL_FLOAT_VEC3, optional), f, 3);
}
void UniformTable::setUniform(const std::string& name, const Color3& v, bool optional) {
    const float f[3] = {v.r, v.g, v.b};
    putFloats(typedArg(name, GL_FLOAT_VEC3, optional), f, 3);
}
void UniformTable::setUniform(const std::string& name, const Vector4& v, bool optional) {
    const float f[4] = {v.x, v.y, v.z, v.w};
    putFloats(typedArg(name, GL_FLOAT_VEC4, optional), f, 4);
}
void UniformTable::setUniform(const std::string& name, const Color4& v, bool optional) {
    const float f[4] = {v.r, v.g, v.b, v.a};
    putFloats(typedArg(name, GL_FLOAT_VEC4, optional), f, 4);
}
void UniformTable::setUniform(const std::string& name, const Matrix2& m, bool optional) {
    float f[4];
    columns(m, f);
    putFloats(typedArg(name, GL_FLOAT_MAT2, optional), f, 4);
}
void UniformTable::setUniform(const std::string& name, const Matrix3& m, bool optional) {
    float f[9];
    columns(m, f);
    putFloats(typedArg(name, GL_FLOAT_MAT3, optional), f, 9);
}
void UniformTable::setUniform(const std::string& name, const Matrix4& m, bool optional) {
    float f[16];
    columns(m, f);
    putFloats(typedArg(name, GL_FLOAT_MAT4, optional), f, 16);
}
void UniformTable::setUniform(const std::string& name, const CoordinateFrame& cf, bool optional) {
    float f[12];
    columns(cf, f);
    // The GL type is mat4x3, so the shader has to declare the uniform that way and not as a mat4.
    putFloats(typedArg(name, GL_FLOAT_MAT4x3, optional), f, 12);
}
void UniformTable::setUniform(const std::string& name, const Vector2int32& v, bool optional) {
    putInts(typedArg(name, GL_INT_VEC2, optional), {v.x, v.y});
}
void UniformTable::setUniform(const std::string& name, const Vector2int16& v, bool optional) {
    // The 16-bit vectors are widened to int32 and share the ivec types.
    putInts(typedArg(name, GL_INT_VEC2, optional), {v.x, v.y});
}
void UniformTable::setUniform(const std::string& name, const Vector3int32& v, bool optional) {
    putInts(typedArg(name, GL_INT_VEC3, optional), {v.x, v.y, v.z});
}
void UniformTable::setUniform(const std::string& name, const Vector3int16& v, bool optional) {
    putInts(typedArg(name, GL_INT_VEC3, optional), {v.x, v.y, v.z});
}
void UniformTable::setUniform(const std::string& name, const Vector4int16& v, bool optional) {
    putInts(typedArg(name, GL_INT_VEC4, optional), {v.x, v.y, v.z, v.w});
}

void UniformTable::setUniform(const std::string& name, const std::shared_ptr<Texture>& texture,
                              const Sampler& sampler) {
    // Sampling with a mipmap filter from a texture that lacks the levels makes it incomplete in
    // GL, so the mismatch is reported here, where the uniform's name and sampler are still known.
    if (texture && requiresMipMaps(sampler.interpolateMode) && !texture->hasMipMaps()) {
        _internal::handleAssertFailure("!sampler.interpolateMode.requiresMipMaps() || val->hasMipMaps()",
                                       "Tried to bind a Texture without mipmaps using a Sampler that requires them",
                                       __FILE__, __LINE__);
    }
    Arg& a = m_uniformArgs[name];
    // A null texture is accepted and recorded as a 2D texture, which gives the entry a valid type;
    // toString() prints it as "(none)".
    a.type = texture ? texture->openGLTextureTarget() : GLenum(GL_TEXTURE_2D);
    a.texture = texture;
    a.sampler = GLSamplerObject::create(sampler);
    // Texture arguments are always required, as this setter has no optional parameter.
    a.optional = false;
}

void UniformTable::setArrayUniform(const std::string& name, int index, int v, bool optional) {
    setUniform(elementName(name, index), v, optional);
    // The plain setter has no notion of an index, so it is recorded afterwards on the entry just
    // created.
    m_uniformArgs[elementName(name, index)].index = index;
}

// Each array form stores through the plain setter, then records the index.
#define ARRAY_UNIFORM(T)                                                                                               \
    void UniformTable::setArrayUniform(const std::string& name, int index, const T& v, bool optional) {                \
        const std::string key = elementName(name, index);                                                              \
        setUniform(key, v, optional);                                                                                  \
        m_uniformArgs[key].index = index;                                                                              \
    }
// The types listed here have a plain setUniform() overload that the macro body can call.
ARRAY_UNIFORM(Color1)
ARRAY_UNIFORM(Vector2)
ARRAY_UNIFORM(Vector3)
ARRAY_UNIFORM(Color3)
ARRAY_UNIFORM(Vector4)
ARRAY_UNIFORM(Color4)
ARRAY_UNIFORM(Vector2int32)
ARRAY_UNIFORM(Vector3int32)
#undef ARRAY_UNIFORM

void UniformTable::setArrayUniform(const std::string& name, int index, float v, bool optional) {
    const std::string key = elementName(name, index);
    setUniform(key, v, optional);
    m_uniformArgs[key].index = index;
}

void UniformTable::setArrayUniform(const std::string& name, int index, const Vector4int32& v, bool optional) {
    const std::string key = elementName(name, index);
    // Stores its components directly through typedArg() and putInts() instead of calling a plain
    // setter.
    putInts(typedArg(key, GL_INT_VEC4, optional), {v.x, v.y, v.z, v.w});
    m_uniformArgs[key].index = index;
}

const UniformTable::Arg& UniformTable::uniform(const std::string& name) const {
    // Uses find() because operator[] would insert an empty entry, and a missing name has to be
    // reported by the exception.
    const auto it = m_uniformArgs.find(name);
    if (it == m_uniformArgs.end()) throw UnboundArgument(name);
    return it->second;
}

// -- attributes --------------------------------------------------------------

void UniformTable::setAttributeArray(const std::string& name, const AttributeArray& array, int divisor) {
    // As in GL, a divisor of 0 advances the attribute per vertex, and n > 0 advances it once every
    // n instances.
    alwaysAssertM(divisor >= 0, "divisor cannot be negative");
    GPUAttribute& a = m_attributeArgs[name];
    a.attributeArray = array;
    a.divisor = divisor;
}

} // namespace G3D::Core
