/*
 * Collects the inputs of a draw in maps keyed by name. Uniform setters go through put, which
 * starts the entry afresh, so the last value set under a name wins even when its type differs.
 * Colours and coordinate frames are first turned into vectors and a 4x4 matrix and share those
 * setters. Macros become text as they are set, and macroText later joins them into one block.
 */
#include "GLG3D/Args.h"
#include "G3D/stringutils.h"

namespace G3D {

// Assigning a fresh Uniform drops what an earlier set left behind: a name that was a sampler and
// becomes a float no longer holds its texture. The reference stays good while other names are
// added, as map entries do not move.
Args::Uniform& Args::put(const std::string& name, Uniform::Type type, bool optional) {
    Uniform& u = m_uniforms[name];
    u = Uniform();
    u.type = type;
    u.optional = optional;
    return u;
}

void Args::setUniform(const std::string& name, float v, bool optional) {
    put(name, Uniform::FLOAT, optional).value[0] = v;
}

void Args::setUniform(const std::string& name, int v, bool optional) { put(name, Uniform::INT, optional).integer = v; }

void Args::setUniform(const std::string& name, bool v, bool optional) {
    put(name, Uniform::BOOL, optional).integer = v ? 1 : 0;
}

void Args::setUniform(const std::string& name, const Vector2& v, bool optional) {
    Uniform& u = put(name, Uniform::VEC2, optional);
    u.value[0] = v.x;
    u.value[1] = v.y;
}

void Args::setUniform(const std::string& name, const Vector3& v, bool optional) {
    Uniform& u = put(name, Uniform::VEC3, optional);
    u.value[0] = v.x;
    u.value[1] = v.y;
    u.value[2] = v.z;
}

void Args::setUniform(const std::string& name, const Vector4& v, bool optional) {
    Uniform& u = put(name, Uniform::VEC4, optional);
    u.value[0] = v.x;
    u.value[1] = v.y;
    u.value[2] = v.z;
    u.value[3] = v.w;
}

void Args::setUniform(const std::string& name, const Color3& v, bool optional) {
    setUniform(name, Vector3(v.r, v.g, v.b), optional);
}

void Args::setUniform(const std::string& name, const Color4& v, bool optional) {
    setUniform(name, Vector4(v.r, v.g, v.b, v.a), optional);
}

void Args::setUniform(const std::string& name, const Matrix3& v, bool optional) {
    Uniform& u = put(name, Uniform::MAT3, optional);
    // Element (r, c) goes to r * 3 + c, so row 1, column 2 lands in value[5]; the last seven
    // floats stay 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) u.value[r * 3 + c] = v[r][c];
}

void Args::setUniform(const std::string& name, const Matrix4& v, bool optional) {
    Uniform& u = put(name, Uniform::MAT4, optional);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) u.value[r * 4 + c] = v[r][c];
}

void Args::setUniform(const std::string& name, const CoordinateFrame& v, bool optional) {
    setUniform(name, v.toMatrix4(), optional);
}

void Args::setUniform(const std::string& name, const std::shared_ptr<Texture>& texture, bool optional) {
    // Returning before put leaves a texture set earlier under this name in place.
    if (!texture) return;
    put(name, Uniform::SAMPLER, optional).texture = texture;
}

const Args::Uniform* Args::uniform(const std::string& name) const {
    const auto it = m_uniforms.find(name);
    return it == m_uniforms.end() ? nullptr : &it->second;
}

void Args::setMacro(const std::string& name, const std::string& value) { m_macros[name] = value; }

void Args::setMacro(const std::string& name, int value) { m_macros[name] = format("%d", value); }

// Nine significant digits are enough to read back the same float.
void Args::setMacro(const std::string& name, float value) { m_macros[name] = format("%.9g", double(value)); }

void Args::setMacro(const std::string& name, bool value) { m_macros[name] = value ? "1" : "0"; }

// When the macro is absent, value keeps what the caller had in it.
bool Args::getMacro(const std::string& name, std::string& value) const {
    const auto it = m_macros.find(name);
    if (it == m_macros.end()) return false;
    value = it->second;
    return true;
}

std::string Args::macroText() const {
    std::string text;
    for (const auto& [name, value] : m_macros) text += "#define " + name + " " + value + "\n";
    return text;
}

void Args::setAttributeArray(const std::string& name, const AttributeArray& array, int components) {
    m_attributes[name] = Attribute{array, components};
}

void Args::setRect(const Rect2D& rect, float depth) {
    m_hasRect = true;
    m_rect = rect;
    m_rectDepth = depth;
}

// The primitive type and the preamble also stay. The old rectangle's numbers remain stored, but
// hasRect no longer reports them as in use.
void Args::clearAttributeAndIndexBindings() {
    m_attributes.clear();
    m_indices = IndexStream();
    m_numIndices = 0;
    m_hasRect = false;
}

} // namespace G3D
