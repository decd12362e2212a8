#pragma once
#include "GLG3DCORE/gltypes.h"
#include <map>
#include <memory>
#include <string>

namespace G3D::Core {

class Args;
class RenderDevice;

// GLSL stages read from data files (".vrt" vertex, ".geo" geometry, ".pix"
// pixel, ".glc" compute), compiled once per macro configuration of the
// argument sets drawn with them.
class Shader {
public:
    // One compiled and linked program, with what it declares.
    class ShaderProgram {
    public:
        class Declaration {
        public:
            GLint location = -1;
            GLenum type = 0;
            int textureUnit = -1;
        };
        GLuint glShaderProgram = 0;
        std::map<std::string, Declaration> uniformDeclarationTable;
        std::map<std::string, Declaration> attributeDeclarationTable;
        ~ShaderProgram();
    };

    // The shader whose stage files match the pattern ("GFont_render.*") in
    // the data folders, shared through a cache keyed by the pattern. Empty
    // when no vertex or pixel file is found.
    static std::shared_ptr<Shader> getShaderFromPattern(const std::string& pattern);
    // Stages given as text; for shaders made by code.
    static std::shared_ptr<Shader> fromSources(const std::string& name, const std::string& vertex,
                                               const std::string& pixel, const std::string& geometry = "");
    // Reads every live shader's files again and forgets their programs.
    static void reloadAll();

    const std::string& name() const { return m_name; }
    bool isCompute() const { return !m_source[3].empty(); }

    // The program for the argument set's macros, compiled and cached on
    // first use. Empty on failure, with the compiler log in messages.
    std::shared_ptr<ShaderProgram> compiledProgram(const Args& args, std::string& messages);
    std::shared_ptr<ShaderProgram> retrieveProgram(const Args& args, std::string& messages) {
        return compiledProgram(args, messages);
    }
    // Reports a failed compilation on the error stream; with `reload`, reads
    // the files again and retries, leaving any program made in `program`.
    void handleError(bool reload, const Args& args, const std::string& messages,
                     std::shared_ptr<ShaderProgram>& program);

    // Sets the g3d_ built-ins the program uses from the device.
    static void bindG3DArgs(const ShaderProgram& program, RenderDevice* device, const Args& args);
    // Sets the set's own uniforms; g3d_ names only with includeG3DArgs.
    static void bindUniformArgs(const ShaderProgram& program, const Args& args, bool includeG3DArgs);
    static void bindStreamArgs(const ShaderProgram& program, const Args& args, RenderDevice* device);
    static void unbindStreamArgs(const ShaderProgram& program, const Args& args, RenderDevice* device);

private:
    Shader() = default;
    void reload();

    std::string m_name;
    std::string m_pattern;
    // vertex, geometry, pixel, compute
    std::string m_source[4];
    std::string m_filename[4];
    std::map<std::string, std::shared_ptr<ShaderProgram>> m_programs;
};

} // namespace G3D::Core
