#include "GLG3DCORE/UniformTable.h"
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "G3D/Vector4.h"
#include "G3D/debugAssert.h"
#include "GLG3DCORE/GLSamplerObject.h"
#include "GLG3DCORE/Texture.h"
#include <glad/gl.h>

namespace G3D::Core {

UniformTable::Arg& UniformTable::arg(const std::string& name, GLenum type, bool optional) {
    Arg& a = m_uniforms[name];
    a = Arg();
    a.type = type;
    a.optional = optional;
    return a;
}

void UniformTable::setMacro(const std::string& name, int value) { m_macros[name] = std::to_string(value); }
void UniformTable::setMacro(const std::string& name, const std::string& value) { m_macros[name] = value; }

std::string UniformTable::macroString() const {
    std::string s;
    for (const auto& [name, value] : m_macros) s += "#define " + name + " " + value + "\n";
    return s;
}

void UniformTable::setUniform(const std::string& name, bool v, bool optional) {
    arg(name, GL_BOOL, optional).ints = {v ? 1 : 0};
}
void UniformTable::setUniform(const std::string& name, int v, bool optional) { arg(name, GL_INT, optional).ints = {v}; }
void UniformTable::setUniform(const std::string& name, float v, bool optional) {
    arg(name, GL_FLOAT, optional).floats = {v};
}
void UniformTable::setUniform(const std::string& name, const Vector2& v, bool optional) {
    arg(name, GL_FLOAT_VEC2, optional).floats = {v.x, v.y};
}
void UniformTable::setUniform(const std::string& name, const Vector3& v, bool optional) {
    arg(name, GL_FLOAT_VEC3, optional).floats = {v.x, v.y, v.z};
}
void UniformTable::setUniform(const std::string& name, const Vector4& v, bool optional) {
    arg(name, GL_FLOAT_VEC4, optional).floats = {v.x, v.y, v.z, v.w};
}
void UniformTable::setUniform(const std::string& name, const Color3& v, bool optional) {
    arg(name, GL_FLOAT_VEC3, optional).floats = {v.r, v.g, v.b};
}
void UniformTable::setUniform(const std::string& name, const Color4& v, bool optional) {
    arg(name, GL_FLOAT_VEC4, optional).floats = {v.r, v.g, v.b, v.a};
}
void UniformTable::setUniform(const std::string& name, const Matrix3& m, bool optional) {
    Arg& a = arg(name, GL_FLOAT_MAT3, optional);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a.floats.push_back(m[r][c]);
}
void UniformTable::setUniform(const std::string& name, const Matrix4& m, bool optional) {
    Arg& a = arg(name, GL_FLOAT_MAT4, optional);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a.floats.push_back(m[r][c]);
}
void UniformTable::setUniform(const std::string& name, const CoordinateFrame& f, bool optional) {
    Arg& a = arg(name, GL_FLOAT_MAT4x3, optional);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) a.floats.push_back(f.rotation[r][c]);
        a.floats.push_back(f.translation[r]);
    }
}

void UniformTable::setUniform(const std::string& name, const std::shared_ptr<Texture>& texture, const Sampler& sampler,
                              bool optional) {
    if (texture && requiresMipMaps(sampler.interpolateMode) && !texture->hasMipMaps()) {
        _internal::handleAssertFailure("!sampler.interpolateMode.requiresMipMaps() || val->hasMipMaps()",
                                       "Sampler needs mip-maps that texture \"" + texture->name() + "\" lacks",
                                       __FILE__, __LINE__);
    }
    Arg& a = arg(name, texture ? texture->openGLTextureTarget() : GL_TEXTURE_2D, optional);
    a.texture = texture;
    a.sampler = GLSamplerObject::create(sampler);
}

const UniformTable::Arg* UniformTable::uniform(const std::string& name) const {
    const auto it = m_uniforms.find(name);
    return it == m_uniforms.end() ? nullptr : &it->second;
}

} // namespace G3D::Core
