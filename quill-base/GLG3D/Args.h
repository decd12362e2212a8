#pragma once
#include "G3D/Color3.h"
#include "G3D/Color4.h"
#include "G3D/CoordinateFrame.h"
#include "G3D/Matrix3.h"
#include "G3D/Matrix4.h"
#include "G3D/Rect2D.h"
#include "G3D/Vector2.h"
#include "G3D/Vector3.h"
#include "G3D/Vector4.h"
#include "GLG3D/AttributeArray.h"
#include "GLG3D/IndexStream.h"
#include "GLG3D/PrimitiveType.h"
#include "GLG3D/glg3dExport.h"
#include <map>
#include <memory>
#include <string>

namespace G3D {

class Texture;

// Everything one draw with a stage shader needs: uniforms by name
// (textures become samplers), macros that select the program, vertex
// arrays by attribute name, an index stream or a vertex count, or a 2D
// rectangle that covers pixels. Held by value; RenderDevice::apply draws it.
class GLG3D_API Args {
public:
    class GLG3D_API Uniform {
    public:
        enum Type { FLOAT, INT, BOOL, VEC2, VEC3, VEC4, MAT3, MAT4, SAMPLER };
        Type type = FLOAT;
        // Matrices row-major.
        float value[16] = {};
        int integer = 0;
        std::shared_ptr<Texture> texture;
        bool optional = false;
    };

    class GLG3D_API Attribute {
    public:
        AttributeArray array;
        // Floats per element; 0 takes the element size over four.
        int components = 0;
    };

    void setUniform(const std::string& name, float v, bool optional = false);
    void setUniform(const std::string& name, int v, bool optional = false);
    void setUniform(const std::string& name, bool v, bool optional = false);
    void setUniform(const std::string& name, const Vector2& v, bool optional = false);
    void setUniform(const std::string& name, const Vector3& v, bool optional = false);
    void setUniform(const std::string& name, const Vector4& v, bool optional = false);
    void setUniform(const std::string& name, const Color3& v, bool optional = false);
    void setUniform(const std::string& name, const Color4& v, bool optional = false);
    void setUniform(const std::string& name, const Matrix3& v, bool optional = false);
    void setUniform(const std::string& name, const Matrix4& v, bool optional = false);
    void setUniform(const std::string& name, const CoordinateFrame& v, bool optional = false);
    // A sampler of the texture's own target; a null texture is skipped.
    void setUniform(const std::string& name, const std::shared_ptr<Texture>& texture, bool optional = false);
    bool hasUniform(const std::string& name) const { return m_uniforms.count(name) != 0; }
    const Uniform* uniform(const std::string& name) const;
    const std::map<std::string, Uniform>& uniforms() const { return m_uniforms; }

    void setMacro(const std::string& name, const std::string& value);
    void setMacro(const std::string& name, int value);
    void setMacro(const std::string& name, float value);
    void setMacro(const std::string& name, bool value);
    bool getMacro(const std::string& name, std::string& value) const;
    // "#define NAME value" lines in name order: the programs are cached by it.
    std::string macroText() const;

    // Text added ahead of every stage, after the version line.
    void appendToPreamble(const std::string& text) { m_preamble += text; }
    const std::string& preamble() const { return m_preamble; }

    void setAttributeArray(const std::string& name, const AttributeArray& array, int components = 0);
    const std::map<std::string, Attribute>& attributeArrays() const { return m_attributes; }
    void setIndexStream(const IndexStream& indices) { m_indices = indices; }
    const IndexStream& indexStream() const { return m_indices; }
    void setPrimitiveType(PrimitiveType p) { m_primitive = p; }
    PrimitiveType primitiveType() const { return m_primitive; }
    // Draws this many vertices of the arrays when there is no index stream.
    void setNumIndices(int n) { m_numIndices = n; }
    int numIndices() const { return m_numIndices; }

    // One quad over `rect` (pixels of the 2D mode) at `depth`, with
    // "g3d_Vertex" and "g3d_TexCoord0"; texture coordinates run from
    // (0, 1) at the rectangle's top left to (1, 0) at its bottom right, so
    // a texture drawn by GL shows upright.
    void setRect(const Rect2D& rect, float depth = 0.0f);
    bool hasRect() const { return m_hasRect; }
    const Rect2D& rect() const { return m_rect; }
    float rectDepth() const { return m_rectDepth; }

    // Forgets the arrays, indices, count and rectangle; keeps uniforms and macros.
    void clearAttributeAndIndexBindings();

private:
    Uniform& put(const std::string& name, Uniform::Type type, bool optional);

    std::map<std::string, Uniform> m_uniforms;
    std::map<std::string, std::string> m_macros;
    std::string m_preamble;
    std::map<std::string, Attribute> m_attributes;
    IndexStream m_indices;
    PrimitiveType m_primitive = PrimitiveType::TRIANGLES;
    int m_numIndices = 0;
    bool m_hasRect = false;
    Rect2D m_rect;
    float m_rectDepth = 0.0f;
};

} // namespace G3D
