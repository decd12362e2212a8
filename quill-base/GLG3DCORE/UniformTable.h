#pragma once
#include "G3D/Table.h"
#include "GLG3DCORE/Sampler.h"
#include "GLG3DCORE/gltypes.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace G3D {
class Color3;
class Color4;
class Vector2;
class Vector3;
class Vector4;
class Matrix3;
class Matrix4;
class CoordinateFrame;
} // namespace G3D

namespace G3D::Core {

class Texture;
class GLSamplerObject;

// Named uniform values and macros of one draw.
class UniformTable {
public:
    // One uniform: its GL type and value (floats row by row for matrices).
    class Arg {
    public:
        GLenum type = 0;
        std::vector<float> floats;
        std::vector<int> ints;
        std::shared_ptr<Texture> texture;
        std::shared_ptr<GLSamplerObject> sampler;
        bool optional = false;
    };

    virtual ~UniformTable() = default;

    void setMacro(const std::string& name, int value);
    void setMacro(const std::string& name, const std::string& value);
    void setMacro(const std::string& name, bool value) { setMacro(name, int(value)); }
    // "#define NAME VALUE" lines in name order.
    std::string macroString() const;
    const std::map<std::string, std::string>& macros() const { return m_macros; }

    void setUniform(const std::string& name, bool v, bool optional = false);
    void setUniform(const std::string& name, int v, bool optional = false);
    void setUniform(const std::string& name, float v, bool optional = false);
    void setUniform(const std::string& name, double v, bool optional = false) { setUniform(name, float(v), optional); }
    void setUniform(const std::string& name, const Vector2& v, bool optional = false);
    void setUniform(const std::string& name, const Vector3& v, bool optional = false);
    void setUniform(const std::string& name, const Vector4& v, bool optional = false);
    void setUniform(const std::string& name, const Color3& v, bool optional = false);
    void setUniform(const std::string& name, const Color4& v, bool optional = false);
    void setUniform(const std::string& name, const Matrix3& v, bool optional = false);
    void setUniform(const std::string& name, const Matrix4& v, bool optional = false);
    // A 4 x 3 matrix: rotation and translation.
    void setUniform(const std::string& name, const CoordinateFrame& v, bool optional = false);
    // A sampler argument: the texture read through a GL sampler object made
    // from `sampler`. A mip-mapping sampler on a texture without mip-maps is
    // a programming error.
    void setUniform(const std::string& name, const std::shared_ptr<Texture>& texture, const Sampler& sampler,
                    bool optional = false);

    const Arg* uniform(const std::string& name) const;
    const std::map<std::string, Arg>& uniforms() const { return m_uniforms; }
    void removeUniform(const std::string& name) { m_uniforms.erase(name); }

protected:
    Arg& arg(const std::string& name, GLenum type, bool optional);
    std::map<std::string, Arg> m_uniforms;
    std::map<std::string, std::string> m_macros;
};

} // namespace G3D::Core
