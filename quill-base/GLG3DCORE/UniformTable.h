#pragma once
#include "G3D/Table.h"
#include "G3D/platform.h"
#include "GLG3DCORE/AttributeArray.h"
#include "GLG3DCORE/SmallArray.h"
#include "GLG3DCORE/gltypes.h"
#include <memory>
#include <string>

namespace G3D {
class Any;
class Color1;
class Color3;
class Color4;
class Vector2;
class Vector3;
class Vector4;
class Vector2int16;
class Vector2int32;
class Vector3int16;
class Vector3int32;
class Vector4int16;
class Vector4int32;
class Matrix2;
class Matrix3;
class Matrix4;
class CoordinateFrame;
} // namespace G3D

namespace G3D::Core {

class Texture;
class Sampler;
class GLSamplerObject;

// Everything a shader needs besides its text, by name: a preamble, macro
// definitions, uniform values (textures with their samplers, elements of
// uniform arrays as "name[i]") and attribute arrays.
class UniformTable {
public:
    class MacroArg {
    public:
        std::string name;
        // What follows the name in its #define line.
        std::string value;
    };

    class Arg {
    public:
        // One 64-bit slot; which member holds the value follows from type.
        union Component {
            float f;
            int32 i;
            uint32 ui;
            bool b;
            double d;
        };

        // A GLSL type as a GL enumerant; for a texture, its GL target.
        GLenum type = 0;
        std::shared_ptr<Texture> texture;
        std::shared_ptr<GLSamplerObject> sampler;
        // In the order GL takes them: matrices column by column.
        SmallArray<Component, 4> value;
        bool optional = false;
        // The element of a uniform array; -1 otherwise.
        int index = -1;

        // Component i converted to what a declaration of another type reads;
        // 0 past the last component.
        float floatAt(int i) const;
        int32 intAt(int i) const;
        uint32 uintAt(int i) const;
        bool boolAt(int i) const;
        // The value as GLSL literal text.
        std::string toString() const;
    };

    class GPUAttribute {
    public:
        AttributeArray attributeArray;
        // 0 per vertex, n: one element per n instances.
        int divisor = 0;
    };

    // Thrown by uniform() for a name that was never set.
    class UnboundArgument {
    public:
        std::string name;
        explicit UnboundArgument(const std::string& n) : name(n) {}
    };

    UniformTable() = default;
    // Uniforms and macros from a table: booleans and numbers become bool and
    // float uniforms, strings macros, named containers ("float", "int",
    // "Color3", "Matrix4", "CFrame" ...) typed uniforms. Faults throw
    // ParseError.
    explicit UniformTable(const Any& any);
    virtual ~UniformTable() = default;

    // Merges another table: preamble appended, macros and uniforms under
    // prefix + name, attribute arrays under their own names.
    void append(const UniformTable& other, const std::string& prefix = "");
    void appendToPreamble(const std::string& text) { m_preamble += text; }
    const std::string& preamble() const { return m_preamble; }

    // Macros keep the position of their first setting.
    void setMacro(const std::string& name, const std::string& value);
    void setMacro(const std::string& name, const char* value) { setMacro(name, std::string(value)); }
    void setMacro(const std::string& name) { setMacro(name, 1); }
    void setMacro(const std::string& name, int value);
    void setMacro(const std::string& name, uint32 value);
    void setMacro(const std::string& name, float value);
    void setMacro(const std::string& name, double value);
    void setMacro(const std::string& name, const Color1& value);
    void setMacro(const std::string& name, const Vector2& value);
    void setMacro(const std::string& name, const Vector3& value);
    void setMacro(const std::string& name, const Color3& value);
    void setMacro(const std::string& name, const Vector4& value);
    void setMacro(const std::string& name, const Color4& value);
    void setMacro(const std::string& name, const Vector2int32& value);
    void setMacro(const std::string& name, const Vector2int16& value);
    void setMacro(const std::string& name, const Vector3int32& value);
    void setMacro(const std::string& name, const Vector3int16& value);
    void setMacro(const std::string& name, const Vector4int16& value);
    void setMacro(const std::string& name, const Matrix2& value);
    void setMacro(const std::string& name, const Matrix3& value);
    void setMacro(const std::string& name, const Matrix4& value);
    void setMacro(const std::string& name, const CoordinateFrame& value);
    bool getMacro(const std::string& name, std::string& value) const;
    const SmallArray<MacroArg, 12>& macroArgs() const { return m_macroArgs; }
    // The preamble, a line feed, then one "#define NAME VALUE" line per
    // macro: what a shader puts ahead of its text, and the key of the
    // compiled program variant.
    std::string preambleAndMacroString() const;

    void setUniform(const std::string& name, bool value, bool optional = false);
    void setUniform(const std::string& name, int value, bool optional = false);
    void setUniform(const std::string& name, uint32 value, bool optional = false);
    void setUniform(const std::string& name, double value, bool optional = false);
    void setUniform(const std::string& name, float value, bool optional = false);
    void setUniform(const std::string& name, const Color1& value, bool optional = false);
    void setUniform(const std::string& name, const Vector2& value, bool optional = false);
    void setUniform(const std::string& name, const Vector3& value, bool optional = false);
    void setUniform(const std::string& name, const Color3& value, bool optional = false);
    void setUniform(const std::string& name, const Vector4& value, bool optional = false);
    void setUniform(const std::string& name, const Color4& value, bool optional = false);
    void setUniform(const std::string& name, const Matrix2& value, bool optional = false);
    void setUniform(const std::string& name, const Matrix3& value, bool optional = false);
    void setUniform(const std::string& name, const Matrix4& value, bool optional = false);
    // mat4x3: the three rotation columns, then the translation.
    void setUniform(const std::string& name, const CoordinateFrame& value, bool optional = false);
    void setUniform(const std::string& name, const Vector2int32& value, bool optional = false);
    void setUniform(const std::string& name, const Vector2int16& value, bool optional = false);
    void setUniform(const std::string& name, const Vector3int32& value, bool optional = false);
    void setUniform(const std::string& name, const Vector3int16& value, bool optional = false);
    void setUniform(const std::string& name, const Vector4int16& value, bool optional = false);
    // A texture read through the shared sampler object of `sampler`. A
    // mipmapping sampler on a texture without mipmaps is reported.
    void setUniform(const std::string& name, const std::shared_ptr<Texture>& texture, const Sampler& sampler);

    // The element name[index].
    void setArrayUniform(const std::string& name, int index, int value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, float value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, const Color1& value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, const Vector2& value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, const Vector3& value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, const Color3& value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, const Vector4& value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, const Color4& value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, const Vector2int32& value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, const Vector3int32& value, bool optional = false);
    void setArrayUniform(const std::string& name, int index, const Vector4int32& value, bool optional = false);

    // Throws UnboundArgument for a name that was never set.
    const Arg& uniform(const std::string& name) const;
    const Table<std::string, Arg>& uniformArgs() const { return m_uniformArgs; }

    void setAttributeArray(const std::string& name, const AttributeArray& array, int divisor = 0);
    const Table<std::string, GPUAttribute>& attributeArgs() const { return m_attributeArgs; }

protected:
    // The argument of that name, made when missing, with its type and flag
    // set and its components emptied.
    Arg& typedArg(const std::string& name, GLenum type, bool optional);
    static std::string elementName(const std::string& name, int index);

    std::string m_preamble;
    SmallArray<MacroArg, 12> m_macroArgs;
    Table<std::string, Arg> m_uniformArgs;
    Table<std::string, GPUAttribute> m_attributeArgs;
};

} // namespace G3D::Core
